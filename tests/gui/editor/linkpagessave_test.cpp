// The Lyrics, URL links and User defined pages through the main window's extended tag
// editor and its save pass: the frames of the file as written, read back by a small
// parser of our own and, frame by frame, by python3-mutagen.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "../tools/toolsfixture.h"
#include "extendedtageditorform.h"
#include "frameslyricsframe.h"
#include "framesstandardframe.h"
#include "framesurllinkframe.h"
#include "framesuserdefinedframe.h"
#include "textlisteditor.h"

namespace {

using namespace toolstest;
using app::TExtendedTagEditorForm;
using Bytes = mp3::Bytes;

const Bytes kAudio = mp3::Frames(3);

// Concatenates the parts as raw bytes. Callers pass string_views with explicit lengths, such as
// std::string_view("\0Song", 5), because a view built from a bare literal stops at its first NUL
// and would drop the rest of the frame.
Bytes Raw(std::initializer_list<std::string_view> parts) {
  Bytes out;
  for (std::string_view part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Copies each char as one byte with no encoding byte in front. That suits URL link payloads as
// they are; for TIT2 the caller prepends the NUL encoding byte itself.
Bytes Latin1(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An ID3v2 tag of the frames given as identifier and payload, in that order.
Bytes Tag(const std::vector<std::pair<std::string, Bytes>>& frames, int major = 3) {
  Bytes body;
  for (const auto& [id, payload] : frames) {
    // A frame's header size counts only its payload, not the 10-byte frame header.
    const uint32_t size = uint32_t(payload.size());
    body.insert(body.end(), id.begin(), id.end());
    // A 2.4 frame size is synchsafe, seven bits per byte: a 300-byte payload is written 0,0,2,44
    // because 300 = 2*128+44. In 2.3 it is plain big-endian: 0,0,1,44.
    if (major == 4)
      body.insert(body.end(), {uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127), uint8_t(size >> 7 & 127),
                               uint8_t(size & 127)});
    else
      body.insert(body.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
    // Two zero flag bytes, so no frame is compressed, encrypted or grouped.
    body.insert(body.end(), {0, 0});
    body.insert(body.end(), payload.begin(), payload.end());
  }
  // Zero padding after the last frame. FramesOf stops at the first frame id that starts with a
  // zero byte, so the padding ends the frame list.
  body.resize(body.size() + 64, 0);
  // The header's tag size covers the frames and the padding but not the 10-byte header. It is
  // always synchsafe, whatever the version.
  const uint32_t size = uint32_t(body.size());
  // "ID3", major version, revision 0, flags 0, then the four synchsafe size bytes.
  Bytes tag = {'I', 'D', '3', uint8_t(major), 0, 0, uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127),
               uint8_t(size >> 7 & 127), uint8_t(size & 127)};
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

// The frames of the file's ID3v2 tag (2.3 or 2.4, no extended header), in file order.
std::vector<std::pair<std::string, Bytes>> FramesOf(const Bytes& file) {
  std::vector<std::pair<std::string, Bytes>> frames;
  // Returns no frames for a file too short for a header or without the "ID3" mark.
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return frames;
  const int major = file[3];
  // The end of the tag is the 10-byte header plus the synchsafe size, so the frames of a tag built
  // by Tag end where its padding ends.
  const size_t end = 10 + (size_t(file[6]) << 21 | size_t(file[7]) << 14 | size_t(file[8]) << 7 | size_t(file[9]));
  size_t at = 10;
  // Reads frames while a whole 10-byte frame header fits before the end and the id does not start
  // with a padding zero.
  while (at + 10 <= end && file[at] != 0) {
    const std::string id(file.begin() + std::ptrdiff_t(at), file.begin() + std::ptrdiff_t(at + 4));
    // Decodes the frame size by the tag's major version, as Tag wrote it: synchsafe for 4,
    // big-endian otherwise.
    const size_t size = major == 4 ? (size_t(file[at + 4]) << 21 | size_t(file[at + 5]) << 14 |
                                      size_t(file[at + 6]) << 7 | size_t(file[at + 7]))
                                   : (size_t(file[at + 4]) << 24 | size_t(file[at + 5]) << 16 |
                                      size_t(file[at + 6]) << 8 | size_t(file[at + 7]));
    frames.emplace_back(id, Bytes(file.begin() + std::ptrdiff_t(at + 10), file.begin() + std::ptrdiff_t(at + 10 + size)));
    // Steps over the frame header and its payload to the next frame.
    at += 10 + size;
  }
  return frames;
}

// The payloads of every frame with this id, in file order; empty when there is none.
std::vector<Bytes> PayloadsOf(const std::vector<std::pair<std::string, Bytes>>& frames, const std::string& id) {
  std::vector<Bytes> out;
  for (const auto& [frame, payload] : frames)
    if (frame == id) out.push_back(payload);
  return out;
}

// Prefers the system python3 when it exists, otherwise leaves the lookup to PATH.
QString Interpreter() {
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStringLiteral("python3");
}

// True only when importing mutagen.id3 ends normally with exit code 0 within 30 seconds. The
// mutagen checks skip on false instead of failing.
bool HaveMutagen() {
  QProcess python;
  python.start(Interpreter(), {QStringLiteral("-c"), QStringLiteral("import mutagen.id3")});
  return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

// Every frame of the file as mutagen reads it, in tag order: [id, fields...] with the
// fields of its kind (a link: its URL; WXXX: description, URL; TXXX: description, text;
// USLT: language, description, text; text frames: their text).
std::optional<QJsonArray> MutagenFrames(const std::string& path) {
  // translate=False keeps the frames as mutagen read them instead of updating them to 2.4. A text
  // frame's several strings are joined with "/", and frames with no text get only their id.
  static const char* script = R"(
import json, sys
from mutagen.id3 import ID3
tag = ID3(sys.argv[1], translate=False)
out = []
for frame in tag.values():
    fid = frame.FrameID
    if fid == "WXXX":
        out.append([fid, frame.desc, frame.url])
    elif fid.startswith("W"):
        out.append([fid, frame.url])
    elif fid == "TXXX":
        out.append([fid, frame.desc, "/".join(str(t) for t in frame.text)])
    elif fid == "USLT":
        out.append([fid, frame.lang, frame.desc, frame.text])
    elif hasattr(frame, "text"):
        out.append([fid, "/".join(str(t) for t in frame.text)])
    else:
        out.append([fid])
print(json.dumps(out))
)";
  // Returns nullopt if the script times out, crashes or exits non-zero. Output that is not a JSON
  // array comes back as an empty array.
  QProcess python;
  python.start(Interpreter(), {QStringLiteral("-c"), QString::fromLatin1(script), Q(path)});
  if (!python.waitForFinished(30000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0)
    return std::nullopt;
  return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// Fixture over the tools test base: it opens the main form, edits one file in the extended tag
// editor and parses the saved file with FramesOf.
class LinkPagesSave : public TToolsTest {
 protected:
  // Turns off the confirmation before saving, so a save raises no question box that EditAndSave
  // would count as a failure.
  app::TMainForm& OpenQuiet() {
    app::TMainForm& form = Open();
    form.ChangeSettings([&](app::TMainSettings& s) { s.ConfirmSavingTags = false; });
    return form;
  }
  // Opens the extended editor on row `row`, lets `edit` change it and saves.
  void EditAndSave(int row, const std::function<void(TExtendedTagEditorForm&)>& edit) {
    // The row must be selected before the action runs, as the editor opens on the selected file.
    Select({row});
    Run<TExtendedTagEditorForm>("aExtendedTagsEdit", [&](TExtendedTagEditorForm& form) {
      form.show();
      edit(form);
      // Saving happens inside the callback, while the editor still holds the edits made by `edit`.
      form.btSave->click();
    });
    // Any message box during the edit or save is a failure; the first box's text is printed to
    // show why.
    EXPECT_TRUE(Dialogs->Boxes.empty()) << (Dialogs->Boxes.empty() ? "" : Dialogs->Boxes[0].Text.toStdString());
  }
  // Reads the file back from the music folder and splits its tag into frames.
  std::vector<std::pair<std::string, Bytes>> Frames(const std::string& name) const {
    return FramesOf(testutil::ReadFile(MusicFile(name)));
  }
};

TEST_F(LinkPagesSave, ThreeArtistPagesKeepTheirOrderThroughASaveWithTheBoxTicked) {
  // Not in alphabetical order: a list sorted anywhere on the way would show.
  const std::vector<std::string> artists = {"http://c.example.com", "http://a.example.com", "http://b.example.com"};
  // Three WOAR frames in the order c, a, b behind a Latin-1 title (encoding byte 0).
  Put("a.mp3", mp3::Cat({Tag({{"TIT2", Latin1(std::string(1, '\0') + "Song")},
                              {"WOAR", Latin1(artists[0])},
                              {"WOAR", Latin1(artists[1])},
                              {"WOAR", Latin1(artists[2])}}),
                         kAudio}));
  OpenQuiet();
  EditAndSave(0, [&](TExtendedTagEditorForm& form) {
    app::TFramesUrlLinkFrame* page = form.FramesUrlLink;
    // Existing WOAR frames tick the artist box when the editor opens.
    ASSERT_TRUE(page->cbxOfficialArtist->isChecked());
    ASSERT_EQ(page->lvOfficialArtist->topLevelItemCount(), 3);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(page->lvOfficialArtist->topLevelItem(row)->text(0), Q(artists[size_t(row)]));
    // Changes only the title, so the save has something to write while the artist list is
    // untouched.
    form.FramesStandard->edTitle->setText(QStringLiteral("Changed"));
  });
  std::vector<Bytes> expected;
  for (const std::string& url : artists) expected.push_back(Latin1(url));
  // The three artist URLs come back byte for byte and in their first order.
  EXPECT_EQ(PayloadsOf(Frames("a.mp3"), "WOAR"), expected);
  // A fourth goes after them.
  EditAndSave(0, [&](TExtendedTagEditorForm& form) {
    app::TFramesUrlLinkFrame* page = form.FramesUrlLink;
    // With no row selected, the typed URL is added as a fourth row rather than tied to an existing
    // one.
    page->lvOfficialArtist->clearSelection();
    page->edOfficialArtist->setText(QStringLiteral("http://0.example.com"));
    page->btAddOfficialArtist->click();
  });
  // "0" sorts before a, b and c, so it would move to the front if anything sorted the list.
  expected.push_back(Latin1("http://0.example.com"));
  EXPECT_EQ(PayloadsOf(Frames("a.mp3"), "WOAR"), expected);
}

TEST_F(LinkPagesSave, DeletingTheLastRowWithTheBoxTickedRemovesEveryFrameOfThatKind) {
  // One kind of frame and the edit that empties its list.
  struct TCase {
    const char* Id;
    std::function<void(TExtendedTagEditorForm&)> DeleteAll;
  };
  // Selects every row and deletes them, and checks the list is empty before the save.
  const auto deleteAll = [](QTreeWidget* list, QToolButton* button) {
    list->selectAll();
    button->click();
    EXPECT_EQ(list->topLevelItemCount(), 0);
  };
  // Each case's list holds every frame of its id; the TXXX list holds both TXXX frames, so both
  // must go.
  const std::vector<TCase> cases = {
      {"WOAR",
       [&](TExtendedTagEditorForm& f) { deleteAll(f.FramesUrlLink->lvOfficialArtist, f.FramesUrlLink->btDeleteOfficialArtist); }},
      {"WCOM",
       [&](TExtendedTagEditorForm& f) {
         deleteAll(f.FramesUrlLink->lvCommercialInformation, f.FramesUrlLink->btDeleteCommercialInformation);
       }},
      {"WXXX", [&](TExtendedTagEditorForm& f) { deleteAll(f.FramesUserDefined->lvUserUrlList, f.FramesUserDefined->btDeleteUrl); }},
      {"TXXX",
       [&](TExtendedTagEditorForm& f) { deleteAll(f.FramesUserDefined->lvUserTextList, f.FramesUserDefined->btDeleteText); }},
      {"USLT",
       [&](TExtendedTagEditorForm& f) {
         deleteAll(f.FramesLyrics->Lyrics->lvList, f.FramesLyrics->Lyrics->btDelete);
       }},
  };
  // Builds the same file afresh on each call, so every case starts from identical bytes and the
  // expected frames can be rebuilt after the save.
  const auto file = [] {
    // Each payload starts with an encoding byte 0. The WXXX, TXXX and USLT fields after it are
    // NUL-separated, and USLT also carries its three-letter language in front of the description.
    return mp3::Cat({Tag({{"TIT2", Raw({std::string_view("\0Song", 5)})},
                          {"WOAR", Latin1("http://artist.example.com")},
                          {"WCOM", Latin1("http://shop.example.com")},
                          {"WXXX", Raw({std::string_view("\0home\0http://home.example.com", 30)})},
                          {"TXXX", Raw({std::string_view("\0KEY\0value", 10)})},
                          {"TXXX", Raw({std::string_view("\0OTHER\0value", 12)})},
                          {"USLT", Raw({std::string_view("\0engverse\0la la", 15)})}}),
                     kAudio});
  };
  // One file per case: case i edits row i and reads back i.mp3.
  for (size_t i = 0; i < cases.size(); ++i) Put(std::to_string(i) + ".mp3", file());
  OpenQuiet();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Id);
    EditAndSave(int(i), cases[i].DeleteAll);
    const auto frames = Frames(std::to_string(i) + ".mp3");
    // After the save, not one frame of the emptied kind is left.
    EXPECT_TRUE(PayloadsOf(frames, cases[i].Id).empty());
    // The rest stays as it was.
    const auto before = FramesOf(file());
    std::vector<std::pair<std::string, Bytes>> others;
    for (const auto& frame : before)
      if (frame.first != cases[i].Id) others.push_back(frame);
    // Any change to another frame's bytes or position fails here.
    EXPECT_EQ(frames, others);
  }
}

TEST_F(LinkPagesSave, NonLatinUserTextsSurviveBothKeptAndTyped) {
  // A 2.4 tag with a UTF-8 user text, and one typed in Cyrillic and Chinese.
  const Bytes kept = Raw({std::string_view("\x03", 1), "Ключ", std::string_view("\0", 1), "Значение 値"});
  // The tag is 2.4 (major 4), since UTF-8 text needs it.
  Put("a.mp3", mp3::Cat({Tag({{"TIT2", Raw({std::string_view("\x03Song", 5)})}, {"TXXX", kept}}, 4), kAudio}));
  app::TMainForm& main = OpenQuiet();
  // Saves as 2.4 as well, so the typed frame can also be written as UTF-8 text.
  main.ChangeSettings([&](app::TMainSettings& s) { s.VersionToSave = tags::ive2_4; });
  EditAndSave(0, [](TExtendedTagEditorForm& form) {
    app::TFramesUserDefinedFrame* page = form.FramesUserDefined;
    ASSERT_EQ(page->lvUserTextList->topLevelItemCount(), 1);
    EXPECT_EQ(page->lvUserTextList->topLevelItem(0)->text(0), "Ключ");
    EXPECT_EQ(page->lvUserTextList->topLevelItem(0)->text(1), "Значение 値");
    // Clears the selection so Add appends a second user text instead of acting on the kept one.
    page->lvUserTextList->clearSelection();
    page->edUserTextDescription->setText(QStringLiteral("Описание"));
    page->edUserText->setText(QStringLiteral("Текст 文字"));
    page->btAddText->click();
  });
  const std::vector<Bytes> texts = PayloadsOf(Frames("a.mp3"), "TXXX");
  // The kept frame comes first, then the typed one.
  ASSERT_EQ(texts.size(), 2u);
  // The frame read stays byte for byte.
  EXPECT_EQ(texts[0], kept);
  // The byte checks above run without mutagen; only the read-back needs it.
  if (!HaveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  const std::optional<QJsonArray> frames = MutagenFrames(MusicFile("a.mp3"));
  ASSERT_TRUE(frames);
  QStringList users;
  // Collects "description=text" for every TXXX frame in tag order.
  for (const QJsonValue& frame : *frames)
    if (frame.toArray()[0].toString() == "TXXX")
      users << frame.toArray()[1].toString() + u'=' + frame.toArray()[2].toString();
  EXPECT_EQ(users, (QStringList{"Ключ=Значение 値", "Описание=Текст 文字"}));
}

// ---- Every field of the three pages, read back by mutagen.

TEST_F(LinkPagesSave, EveryFieldOfTheLyricsURLAndUserPagesIsWrittenAndReadBackByMutagen) {
  // This test reads everything through mutagen, so it skips as a whole without it.
  if (!HaveMutagen()) GTEST_SKIP() << "python3-mutagen is not installed";
  // The same edits are saved once as 2.3 and once as 2.4.
  for (const int version : {tags::ive2_3, tags::ive2_4}) {
    SCOPED_TRACE(version);
    // Each pass starts from a fresh 2.3 file with one old lyrics, artist link and user text to be
    // replaced.
    Put("a.mp3", mp3::Cat({Tag({{"TIT2", Raw({std::string_view("\0Song", 5)})},
                                {"USLT", Raw({std::string_view("\0engold\0old lyrics", 18)})},
                                {"WOAR", Latin1("http://old.example.com")},
                                {"TXXX", Raw({std::string_view("\0OLD\0old", 8)})}}),
                           kAudio}));
    app::TMainForm& main = OpenQuiet();
    // Setting the version after OpenQuiet still applies to the save that follows.
    main.ChangeSettings([&](app::TMainSettings& s) { s.VersionToSave = version; });
    EditAndSave(0, [](TExtendedTagEditorForm& form) {
      app::TTextListEditor* lyrics = form.FramesLyrics->Lyrics;
      // Deletes the selected row, the first one, which holds the file's old lyrics.
      lyrics->btDelete->click();
      // Chooses the language by its code's index in the editor's table, then fills in the fields
      // and adds the row.
      const auto addLyrics = [lyrics](const char* code, const QString& description, const QString& text) {
        lyrics->edLanguage->setCurrentIndex(lyrics->Languages().CodeToIndex(code));
        lyrics->edDescription->setText(description);
        lyrics->edText->setPlainText(text);
        lyrics->btAdd->click();
      };
      addLyrics("deu", QStringLiteral("Strophe"), QStringLiteral("Erste Zeile ẞ\nZweite Zeile"));
      addLyrics("jpn", QStringLiteral("歌詞"), QStringLiteral("さくら さくら"));

      app::TFramesUrlLinkFrame* u = form.FramesUrlLink;
      u->edOfficialAudioFile->setText(QStringLiteral("http://example.com/file.mp3"));
      u->edOfficialAudioSource->setText(QStringLiteral("http://example.com/source"));
      // The Cyrillic host is expected back from mutagen percent-encoded as UTF-8, as the WORS line
      // below shows.
      u->edOfficialRadioStation->setText(QStringLiteral("http://радио.example.com/"));
      u->edOfficialPublisher->setText(QStringLiteral("http://example.com/publisher"));
      u->edPayment->setText(QStringLiteral("http://example.com/pay?a=1&b=ü"));
      u->edCopyrightInformation->setText(QStringLiteral("http://example.com/copyright"));
      // The old artist URL is removed so that only the two typed ones remain.
      u->lvOfficialArtist->selectAll();
      u->btDeleteOfficialArtist->click();
      // Added as 2 then 1, so a sorted list would show up as a wrong order.
      for (const char* url : {"http://example.com/artist/2", "http://example.com/artist/1"}) {
        u->edOfficialArtist->setText(QString::fromLatin1(url));
        u->btAddOfficialArtist->click();
      }
      u->edCommercialInformation->setText(QStringLiteral("http://shop.example.com/"));
      u->btAddCommercialInformation->click();

      app::TFramesUserDefinedFrame* d = form.FramesUserDefined;
      d->edUserUrlDescription->setText(QStringLiteral("Heimat ẞ"));
      d->edUserUrl->setText(QStringLiteral("http://home.example.com/"));
      d->btAddUrl->click();
      // The second user URL has an empty description; mutagen reports it as an empty field, giving
      // "WXXX||...".
      d->edUserUrlDescription->clear();
      d->edUserUrl->setText(QStringLiteral("http://nodescription.example.com/"));
      d->btAddUrl->click();
      // The old TXXX is removed, so only the two typed user texts remain.
      d->lvUserTextList->selectAll();
      d->btDeleteText->click();
      d->edUserTextDescription->setText(QStringLiteral("Ключ"));
      d->edUserText->setText(QStringLiteral("Значение"));
      d->btAddText->click();
      d->edUserTextDescription->setText(QStringLiteral("CATALOG"));
      d->edUserText->setText(QStringLiteral("12345"));
      d->btAddText->click();
    });
    const std::optional<QJsonArray> frames = MutagenFrames(MusicFile("a.mp3"));
    ASSERT_TRUE(frames);
    QStringList got;
    for (const QJsonValue& frame : *frames) {
      QStringList fields;
      for (const QJsonValue& field : frame.toArray()) fields << field.toString();
      // Joins each frame's fields with '|' into one line for comparing.
      got << fields.join(u'|');
    }
    // The title as it was; then the fields in the order a save adds frames the file
    // lacks: lyrics, the six links, the artist and commercial pages, user URLs and texts.
    const QStringList expected = {
        "TIT2|Song",
        "USLT|deu|Strophe|Erste Zeile ẞ\nZweite Zeile",
        "USLT|jpn|歌詞|さくら さくら",
        "WOAF|http://example.com/file.mp3",
        "WOAS|http://example.com/source",
        "WORS|http://%D1%80%D0%B0%D0%B4%D0%B8%D0%BE.example.com/",
        "WPUB|http://example.com/publisher",
        "WPAY|http://example.com/pay?a=1&b=ü",
        "WCOP|http://example.com/copyright",
        "WOAR|http://example.com/artist/2",
        "WOAR|http://example.com/artist/1",
        "WCOM|http://shop.example.com/",
        "WXXX|Heimat ẞ|http://home.example.com/",
        "WXXX||http://nodescription.example.com/",
        "TXXX|Ключ|Значение",
        "TXXX|CATALOG|12345",
    };
    // The across-kind check uses sorted copies; the per-kind check below uses `got` as read.
    QStringList sortedGot = got, sortedExpected = expected;
    // Frames of one kind keep their order; across kinds the tag's order is the engine's.
    for (const char* id : {"USLT", "WOAR", "WXXX", "TXXX"}) {
      QStringList a, b;
      for (const QString& f : got)
        if (f.startsWith(QLatin1String(id))) a << f;
      for (const QString& f : expected)
        if (f.startsWith(QLatin1String(id))) b << f;
      EXPECT_EQ(a, b) << id;
    }
    // Sorting both sides checks that the same frames are present without fixing their order across
    // kinds; a failure prints the frames in tag order.
    sortedGot.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedGot, sortedExpected) << got.join(u'\n').toStdString();
    // Closes the main form so the next pass opens the rewritten file afresh through OpenQuiet.
    Form.reset();
  }
}

}  // namespace
