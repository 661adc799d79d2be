/*
 * Helpers behind every save: they fill the editor's values from a file's tags, change the case of
 * tag texts, read and restore a file's modification time, turn texts into ID3v1 bytes by the
 * V1Text setting, read an ID3v1 track number, and build a new ID3v1 tag from the ID3v2 one.
 * FillValuesFromID3v2 sets every field and FillValuesFromID3v1 only fills those still empty, so
 * running the ID3v2 fill first lets its values win. The panel's saves (SaveFileTags,
 * SaveCheckedTags) end in SaveEdit by way of PanelEdit, so one write path serves them all. A time
 * kept across a save must be set on the copy a rewrite batch holds back, not on the file the path
 * still names.
 */
#include "tagsave.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <tuple>

#include <QLocale>
#include <QScopeGuard>

#include "langcatalogue.h"
#include "langresource.h"

#include "extendedwrite.h"
#include "filerewrite.h"
#include "frametable.h"
#include "readcache.h"
#include "tagerror.h"
#include "tagedit.h"
#include "tagsavesteps.h"
#include "textcodec.h"

namespace app {

using namespace savesteps;

namespace {

using tags::TTextFrameProperty;

// ID3v1 and Lyrics3 texts are told by the tag's code page.
QString FromPage(const tags::TID3v1Tag& tag, const std::string& bytes) { return Wide(tag.ToText(bytes)); }

// Changes the case of one text, storing it only when it changed and the tag can hold it.
template <class TGet, class TSet>
void ChangeText(int caseLetters, const QString& mask, uint8_t encoding, TGet get, TSet set) {
  // An empty text is left alone, and a changed text the tag's encoding cannot hold is not stored,
  // so the frame keeps its old case rather than losing letters.
  const std::u16string before = get();
  if (before.empty()) return;
  const std::u16string after = U16(ChangeCaseLetters(Wide(before), caseLetters, mask));
  if (after != before && tags::CanEncode(after, encoding)) set(after);
}

// The text with its case changed, or as it was when the page cannot hold the changed
// letters (a letter whose other case lies outside the page).
std::string ChangeAnsi(const tags::TID3v1Tag& tag, const std::string& text, int caseLetters, const QString& mask) {
  // ToBytes gives no value when the code page lacks a letter of the changed text; value_or then
  // returns the original bytes unchanged.
  return tag.ToBytes(U16(ChangeCaseLetters(FromPage(tag, text), caseLetters, mask))).value_or(text);
}

}  // namespace

// Splits at the first slash only: "07/12" gives "07" and "12", "7" gives "7" and an empty total,
// "1/2/3" gives "1" and "2/3".
void SplitAtSlash(const QString& text, QString& number, QString& total) {
  const qsizetype slash = text.indexOf(u'/');
  if (slash < 0) {
    number = text;
    total.clear();
  } else {
    number = text.left(slash);
    total = text.mid(slash + 1);
  }
}

// The inverse of SplitAtSlash: an empty total gives the number alone ("7"), otherwise "7/12"; an
// empty number with a total gives "/12".
QString JoinWithSlash(const QString& number, const QString& total) {
  return total.isEmpty() ? number : number + u'/' + total;
}

// Every field is overwritten, even with an empty text, and the memos take the first comment's and
// the first lyrics' content, the same item MemoIntoFirstComment writes back into.
void FillValuesFromID3v2(tags::TID3v2Tag& tag, TEditorValues& values) {
  const tags::TID3v2TextFrames& text = tag.TextFrames();
  SplitAtSlash(Wide(text.Track()), values.Track, values.TrackTotal);
  SplitAtSlash(Wide(text.Disk()), values.Disk, values.DiskTotal);
  values.Title = Wide(text.Title());
  values.Artist = Wide(text.Artist());
  values.Album = Wide(text.Album());
  values.Year = Wide(ShownYear(tag).Text);
  values.BPM = Wide(text.BPM());
  values.Genre = Wide(text.Genre());

  values.Comments = ReadLanguageTexts<TID3Comments>(tag.Comments());
  values.CommentMemo = values.Comments.empty() ? QString() : values.Comments.front().Content;

  values.Composer = Wide(text.Composer());
  values.Copyright = Wide(text.Copyright());
  values.EncodedBy = Wide(text.EncodedBy());
  values.Publisher = Wide(text.Publisher());
  values.RemixedBy = Wide(text.RemixArtist());
  values.Subtitle = Wide(text.Subtitle());
  values.TrackLength = Wide(text.LengthTrack());
  values.ISRC = Wide(text.ISRC());
  values.Lyricist = Wide(text.Lyricist());

  values.Lyrics = ReadLanguageTexts<TID3Lyrics>(tag.UnsychronizedLyrics());
  values.LyricsMemo = values.Lyrics.empty() ? QString() : values.Lyrics.front().Content;

  // A picture frame without image bytes has nothing to show or to save.
  values.Pictures.clear();
  for (int i = 0; i < tag.Pictures().ItemCount(); ++i) {
    TID3Pictures picture = ReadPicture(tag.Pictures(), i);
    if (!picture.PictureData.isEmpty()) values.Pictures.push_back(std::move(picture));
  }
}

// Only fields still empty are filled; ID3v1 track 0 stands for no track and leaves Track empty.
void FillValuesFromID3v1(const tags::TID3v1Tag& tag, TEditorValues& values) {
  const auto fill = [](QString& value, const QString& from) {
    if (value.isEmpty()) value = from;
  };
  if (values.Track.isEmpty() && tag.Track() != 0) values.Track = QString::number(tag.Track());
  fill(values.Title, FromPage(tag, tag.Title()));
  fill(values.Artist, FromPage(tag, tag.Artist()));
  fill(values.Album, FromPage(tag, tag.Album()));
  fill(values.Year, FromPage(tag, tag.Year()));
  fill(values.Genre, Wide(tag.GenreAsString()));
  fill(values.CommentMemo, FromPage(tag, tag.Comment()));
}

// Case 1 lowers, 2 raises, 3 capitalises the first letter, 4 each word; 0 or any other number
// returns the text unchanged. Lower and upper follow the current locale.
QString ChangeCaseLetters(const QString& text, int caseLetters, const QString& mask) {
  switch (caseLetters) {
    case 1: return QLocale().toLower(text);
    case 2: return QLocale().toUpper(text);
    case 3: return CapitalizeFirst(text);
    case 4: return CapitalizeWords(text, mask);
    default: return text;
  }
}

// The whole text is lowered first, so "hELLO wORLD" becomes "Hello world"; only the first code
// point is raised.
QString CapitalizeFirst(const QString& text) {
  const QList<uint> chars = QLocale().toLower(text).toUcs4();
  if (chars.isEmpty()) return {};
  QList<uint> out = chars;
  out[0] = QChar::toUpper(char32_t(out[0]));
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

// Each character of the mask is a delimiter, a space when the mask is empty; with mask " -",
// "jean-PAUL sartre" becomes "Jean-Paul Sartre". Runs of delimiters just keep wordStart set.
QString CapitalizeWords(const QString& text, const QString& mask) {
  // Whole code points, so that a letter outside the basic plane is upper-cased as one.
  const QList<uint> delimiters = (mask.isEmpty() ? QStringLiteral(" ") : mask).toUcs4();
  QList<uint> chars = QLocale().toLower(text).toUcs4();
  bool wordStart = true;
  for (uint& c : chars) {
    if (delimiters.contains(c)) {
      wordStart = true;
    } else {
      if (wordStart) c = QChar::toUpper(char32_t(c));
      wordStart = false;
    }
  }
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), chars.size());
}

// Without EditLyrics the Lyrics3 fields are not touched; ID3v1 fields are set even when unchanged,
// as ChangeAnsi returns their bytes as they were.
void ID3v1ChangeCase(tags::TID3v1Tag& tag, int caseLetters, const QString& mask) {
  if (caseLetters <= 0) return;
  tag.SetTitle(ChangeAnsi(tag, tag.Title(), caseLetters, mask));
  tag.SetArtist(ChangeAnsi(tag, tag.Artist(), caseLetters, mask));
  tag.SetAlbum(ChangeAnsi(tag, tag.Album(), caseLetters, mask));
  tag.SetComment(ChangeAnsi(tag, tag.Comment(), caseLetters, mask));
  if (!tag.EditLyrics()) return;
  tags::TLyrics3v2Tag& lyrics = tag.Lyrics();
  // A field is only set when it is there: setting creates an empty field otherwise.
  const auto change = [&](std::string (tags::TLyrics3v2Tag::*get)() const,
                          void (tags::TLyrics3v2Tag::*set)(std::string_view)) {
    const std::string before = (lyrics.*get)();
    const std::string after = ChangeAnsi(tag, before, caseLetters, mask);
    if (after != before) (lyrics.*set)(after);
  };
  change(&tags::TLyrics3v2Tag::TrackTitle, &tags::TLyrics3v2Tag::SetTrackTitle);
  change(&tags::TLyrics3v2Tag::ArtistName, &tags::TLyrics3v2Tag::SetArtistName);
  change(&tags::TLyrics3v2Tag::AlbumName, &tags::TLyrics3v2Tag::SetAlbumName);
  change(&tags::TLyrics3v2Tag::Information, &tags::TLyrics3v2Tag::SetInformation);
  change(&tags::TLyrics3v2Tag::LyricsText, &tags::TLyrics3v2Tag::SetLyricsText);
}

// Every new text is checked against the encoding the tag holds, so a case change never forces a
// different encoding; a nonpositive caseLetters changes nothing.
void ID3v2ChangeCase(tags::TID3v2Tag& tag, int caseLetters, const QString& mask) {
  if (caseLetters <= 0) return;
  const uint8_t encoding = uint8_t(tag.Encoding());
  tags::TID3v2TextFrames& text = tag.TextFrames();
  const auto property = [&](const char* name) {
    const TTextFrameProperty& p = Property(name);
    ChangeText(caseLetters, mask, encoding, [&] { return text.Get(p); },
               [&](const std::u16string& v) { text.Set(p, v); });
  };
  const auto languageTexts = [&](tags::TID3v2LanguageText& items) {
    for (int i = 0; i < items.ItemCount(); ++i) {
      std::string language;
      std::u16string description, content;
      // Find fills language, description and content of item i; the changed pair is written back
      // with Add at the same index i, keeping its language.
      items.Find(language, description, content, i);
      // A comment without text keeps its description as it is: the engine would take
      // the empty text for a deletion.
      if (content.empty()) continue;
      const std::u16string newDescription = U16(ChangeCaseLetters(Wide(description), caseLetters, mask));
      const std::u16string newContent = U16(ChangeCaseLetters(Wide(content), caseLetters, mask));
      if ((newDescription != description || newContent != content) && tags::CanEncode(newDescription, encoding) &&
          tags::CanEncode(newContent, encoding))
        items.Add(language, newDescription, newContent, i);
    }
  };
  for (const char* name : {"Title", "Artist", "Album", "Genre"}) property(name);
  languageTexts(tag.Comments());
  for (const char* name : {"Composer", "Copyright", "EncodedBy", "Publisher"}) property(name);
  tags::TID3v2UserURL& urls = tag.UserURL();
  // SetItemIndex selects the item that Description and SetDescription act on, so it must come
  // before each pair of calls.
  for (int i = 0; i < urls.ItemCount(); ++i) {
    urls.SetItemIndex(i);
    ChangeText(caseLetters, mask, encoding, [&] { return urls.Description(); },
               [&](const std::u16string& v) { urls.SetDescription(v); });
  }
  tags::TID3v2UserText& userText = tag.UserText();
  for (int i = 0; i < userText.ItemCount(); ++i) {
    userText.SetItemIndex(i);
    ChangeText(caseLetters, mask, encoding, [&] { return userText.Description(); },
               [&](const std::u16string& v) { userText.SetDescription(v); });
    ChangeText(caseLetters, mask, encoding, [&] { return userText.Text(); },
               [&](const std::u16string& v) { userText.SetText(v); });
  }
  for (const char* name : {"OriginalArtist", "OriginalAlbum", "OriginalLyricist", "OriginalFileName", "RemixArtist",
                           "ContentGroup", "Subtitle", "Lyricist"})
    property(name);
  languageTexts(tag.UnsychronizedLyrics());
  tags::TID3v2Pictures& pictures = tag.Pictures();
  for (int i = 0; i < pictures.ItemCount(); ++i) {
    pictures.SetItemIndex(i);
    ChangeText(caseLetters, mask, encoding, [&] { return pictures.Description(); },
               [&](const std::u16string& v) { pictures.SetDescription(v); });
  }
}

// No value when stat fails, such as for a missing file; the time is the modification time in
// seconds and nanoseconds.
std::optional<TFileTime> ReadFileTime(const QString& fileName) {
  struct stat st {};
  if (::stat(NativePath(fileName).c_str(), &st) != 0) return std::nullopt;
  return TFileTime{int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
}

void RestoreFileTime(const QString& fileName, const TFileTime& time) {
  std::string path = NativePath(fileName);
  // While the file's new content waits in a batch, the original is what the path still
  // names, and the rename to come puts the copy in its place with the copy's time: the
  // kept time goes on the copy, which is flushed after this and keeps it.
  if (const tags::TRewriteBatch* batch = tags::ActiveRewriteBatch(); batch && batch->Waiting() > 0) {
    try {
      const std::string copy = batch->WaitingCopy(tags::SystemFileSystem().ResolveLinks(path));
      if (!copy.empty()) path = copy;
    } catch (const tags::EFileError&) {
      // A file that cannot be found is not waiting; setting its time says why.
    }
  }
  // Flags 0 follow a symbolic link, so the time goes on the file it points to, the same file
  // ResolveLinks looked up in the batch.
  timespec times[2]{};
  times[0].tv_nsec = UTIME_OMIT;  // the access time is the system's business
  times[1].tv_sec = time_t(time.Seconds);
  times[1].tv_nsec = long(time.Nanoseconds);
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw tags::EFileError("set the time of", path, errno);
}

// An exact conversion first; otherwise the text approximated for the page, and an empty string
// when even that cannot be converted.
std::string ID3v1LossyBytes(const tags::TID3v1Tag& tag, std::u16string_view text) {
  if (std::optional<std::string> bytes = tag.ToBytes(text)) return std::move(*bytes);
  return tag.ToBytes(ApproximateForCodePage(text, tag.CodePage())).value_or(std::string());
}

// Under Keep no value comes back and the caller leaves the field as it was; under Refuse a text
// with a letter the page lacks throws; under Approximate the field is recorded in Approximated
// once, however many times it is written.
std::optional<std::string> TTagWriter::ID3v1Text(const char* field, std::u16string_view text, const char* holder) {
  const tags::TID3v1Tag& tag = ID3v1Tag;
  if (std::optional<std::string> bytes = tag.ToBytes(text)) return bytes;
  switch (Settings.V1Text) {
    case TV1Text::Keep: return std::nullopt;
    case TV1Text::Refuse: RefuseUnencodable(tag, field, text, holder); break;
    case TV1Text::Approximate: break;
  }
  if (std::find(Approximated.begin(), Approximated.end(), field) == Approximated.end())
    Approximated.emplace_back(field);
  return ID3v1LossyBytes(tag, text);
}

static QString PageName(tags::TCodePage page) {
  const std::string_view name = tags::CodePageName(page);
  return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

// Returns quietly when every character is in the page; otherwise throws invalid_argument naming
// the field, its holder, the page and the first character the page lacks.
void RefuseUnencodable(const tags::TID3v1Tag& tag, const std::string& field, std::u16string_view text,
                       const char* holder) {
  const size_t at = tags::FirstUnencodable(text, tag.CodePage());
  if (at == std::u16string_view::npos) return;
  throw std::invalid_argument(LanguageFormat(kMessageTextNotHeldInPage,
                                             {QString::fromStdString(field), QString::fromUtf8(holder),
                                              PageName(tag.CodePage()),
                                              QString(QChar(text[at]))})
                                  .toStdString());
}

// "07/12" gives 7, "+7" and "0007" give 7, "" and "/12" give 0; "+", "7a" and "256" throw.
// Checking value > 255 before each digit stops a long string of digits from overflowing: "99999"
// is refused at its fourth digit.
uint8_t ID3v1TrackNumber(const QString& text) {
  // The number before a total ("07/12"), in the dress numbers come in from file names
  // and other writers: leading zeros ("0007") and a plus sign ("+7").
  const qsizetype slash = text.indexOf(u'/');
  QStringView number = slash < 0 ? QStringView(text) : QStringView(text).left(slash);
  if (number.isEmpty()) return 0;
  if (number.front() == u'+') number = number.mid(1);
  int value = number.isEmpty() ? -1 : 0;
  for (QChar c : number) {
    if (c < u'0' || c > u'9' || value > 255) {
      value = -1;
      break;
    }
    value = value * 10 + (c.unicode() - u'0');
  }
  if (value < 0 || value > 255)
    throw std::invalid_argument(LanguageFormat(kMessageNotInteger, {text}).toStdString());
  return uint8_t(value);
}

// Both tags share the one file system, so what one writes the other reads through the same rewrite
// machinery.
TTagWriter::TTagWriter(tags::TFileSystem* fileSystem) : ID3v2Tag(fileSystem), ID3v1Tag(fileSystem) {
  ID3v2Tag.SetName("ID3v2Tag");
  ID3v1Tag.SetName("ID3v1Tag");
}


void TTagWriter::SaveFileTags(const QString& fileName, const TEditorValues& values) { Save(fileName, values, nullptr); }

// No checks means every write-this-field box is ticked, so SaveFileTags writes every field.
void TTagWriter::Save(const QString& fileName, const TEditorValues& values, const TEditorChecks* checks) {
  TEditorChecks all;
  all.fill(true);
  SaveEdit(fileName, PanelEdit(values, checks ? *checks : all));
}

// A field counts as emptied when it is ticked and all it holds is blank or whitespace: Track only
// when its total is blank too, the comment only when the memo is blank and the comment list is
// empty. The array must follow TEditorField's order; the static_assert checks only the count.
std::vector<TEditorField> EmptiedFields(const TEditorValues& values, const TEditorChecks& checks) {
  const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
  const bool empty[] = {
      blank(values.Track) && blank(values.TrackTotal),
      blank(values.Disk) && blank(values.DiskTotal),
      blank(values.Title),
      blank(values.Artist),
      blank(values.Album),
      blank(values.Year),
      blank(values.BPM),
      blank(values.Genre),
      blank(values.CommentMemo) && values.Comments.empty(),
      blank(values.Composer),
      blank(values.Copyright),
      blank(values.EncodedBy),
      blank(values.Publisher),
      blank(values.RemixedBy),
      blank(values.Subtitle),
      blank(values.TrackLength),
      blank(values.ISRC),
      blank(values.Lyricist),
      blank(values.LyricsMemo) && values.Lyrics.empty(),
      values.Pictures.empty(),
  };
  static_assert(std::size(empty) == std::tuple_size_v<TEditorChecks>, "one entry per write-this-field box");
  std::vector<TEditorField> fields;
  for (size_t i = 0; i < checks.size(); ++i)
    if (checks[i] && empty[i]) fields.push_back(TEditorField(i));
  return fields;
}

void TTagWriter::SaveCheckedTags(const QString& fileName, const TEditorValues& values, const TEditorChecks& checks) {
  Save(fileName, values, &checks);
}

// The comment is the first comment frame's text; with no comment frame it stays empty.
void TTagWriter::FillNewID3v1(tags::TID3v2Tag& source) {
  tags::TID3v1Tag& tag = ID3v1Tag;
  const tags::TID3v2TextFrames& text = source.TextFrames();
  std::u16string comment;
  if (source.Comments().ItemCount() > 0) {
    std::string language;
    std::u16string description;
    source.Comments().Find(language, description, comment, 0);
  }
  const struct {
    const char* Name;
    std::u16string Value;
    void (tags::TID3v1Tag::*Set)(std::string);
  } texts[] = {
      {"Title", text.Title(), &tags::TID3v1Tag::SetTitle},
      {"Artist", text.Artist(), &tags::TID3v1Tag::SetArtist},
      {"Album", text.Album(), &tags::TID3v1Tag::SetAlbum},
      // The year as the list shows it, of which ID3v1 holds four characters.
      {"Year", ShownYear(source).Text.substr(0, 4), &tags::TID3v1Tag::SetYear},
      {"Comment", comment, &tags::TID3v1Tag::SetComment},
  };
  // These are the file's values, not what the user saved: one the code page cannot hold
  // is approximated, or left out of the new tag (where the settings refuse or keep such
  // text) rather than refusing a save that did not touch it. The ID3v2 tag keeps it whole.
  for (const auto& t : texts) {
    const bool holds = tags::FirstUnencodable(t.Value, tag.CodePage()) == std::u16string_view::npos;
    // Each branch gets bytes from ID3v1Text: a text the page holds converts exactly, and under
    // Approximate the lossy path always returns a string.
    if (holds || Settings.V1Text == TV1Text::Approximate) (tag.*t.Set)(*ID3v1Text(t.Name, t.Value));
    else (tag.*t.Set)(std::string());
  }
  // A track text that is not a number from 0 to 255 gives track 0 instead of refusing the save.
  uint8_t track = 0;
  try {
    track = ID3v1TrackNumber(Wide(text.Track()).trimmed());
  } catch (const std::invalid_argument&) {
    // Not a number ID3v1 holds: no track, as Synchronize gives it.
  }
  tag.SetTrack(track);
  // None, unless the text names one the table has.
  tag.SetGenre(255);
  // An empty genre keeps the 255 just set.
  if (const std::u16string genre = text.Genre(); !genre.empty()) tag.SetGenreAsString(genre);
}

// Only content examined as something other than MPEG audio throws; anything else is let through to
// the save.
void RefuseOtherContent(tags::TFileSystem& fileSystem, const std::string& path) {
  if (tags::ExamineFileContent(fileSystem, path) == tags::fcOther)
    throw tags::ETagError(LanguageFormat(kMessageNotMpeg, {QString::fromLocal8Bit(path)}).toLocal8Bit().toStdString());
}

}  // namespace app
