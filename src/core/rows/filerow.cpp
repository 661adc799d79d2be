/*
 * Builds the file list's rows and puts them in order. RecordRow fills the name, size and date
 * cells from a folder-search record. ReadFileRow then reads the file through a TFileReader's
 * ID3v2, ID3v1 and MPEG audio components in that order, closing each after its step and sending
 * every report into that file's message list. ID3RefreshInformation opens all three at once to
 * refresh one row, and can run a caller's step before they close; the components share the
 * reader's Cache, which is released after each file. Sorting builds one TSortKeys per column,
 * holding text copies or numeric keys by the column's sort method, and ApplyOrder moves rows into
 * a computed order. The rest formats dates, durations and sizes and keeps the size and time
 * totals.
 */
#include "filerow.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include <QFile>
#include <QLocale>

#include "genretext.h"
#include "tagerror.h"
#include "textcodec.h"
#include "batchrunner.h"
#include "langcatalogue.h"
#include "langresource.h"

namespace app {

namespace {

QString Wide(const std::u16string& text) { return QString::fromStdU16String(text); }

QStringList ReadWarningsOf(const tags::TID3v2Tag& tag) {
  QStringList texts;
  for (const std::string& text : tag.ReadWarnings()) texts << QString::fromStdString(text);
  return texts;
}
// Byte text, such as the user URL, is widened by tags::AnsiToWide and then copied into a QString.
QString Ansi(const std::string& bytes) { return QString::fromStdU16String(tags::AnsiToWide(bytes)); }

// The engine's reports go into the message list of the file being read instead of a box
// or stderr: a scan of thousands of files must not stop at each one.
tags::TTagErrorHandler IntoMessages(std::vector<TScanMessage>& messages, const QString& path) {
  // Both are captured by reference, so the handler must not outlive the list or the path; that is
  // why callers hold it only inside the function that reads the file. The engine's first argument
  // is dropped.
  return [&messages, &path](const std::string&, const std::string& text) {
    messages.push_back({TScanMessage::mkWarning, path, QString::fromStdString(text)});
  };
}

// The first character of a locale pattern that is neither a letter, a blank nor quoted, else `fallback`.
QChar SeparatorIn(const QString& pattern, QChar fallback) {
  // An apostrophe opens or closes quoted literal text, and the characters inside are skipped.
  // Example: "dd.MM.yyyy" gives '.' and "HH:mm" gives ':'; a pattern of letters and blanks only
  // gives the fallback.
  bool quoted = false;
  for (QChar c : pattern) {
    if (c == u'\'') quoted = !quoted;
    else if (!quoted && !c.isLetter() && !c.isSpace()) return c;
  }
  return fallback;
}

// Gives a three-way result for any ordered type, and is used alike for int64 keys, doubles and
// lengths.
int Sign(auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); }

int64_t NumericKey(QStringView text) {
  // Blanks around the number are allowed. Empty or non-numeric text counts as 0, so it sorts among
  // the zeros.
  bool ok = false;
  const qlonglong value = text.trimmed().toLongLong(&ok);
  return ok ? value : 0;
}

// Minutes since year 0 from the five digit groups of a file date (day, month, year,
// hour, minute), whatever separators stand between them; -1 when they are not there.
int64_t DateTimeKey(QStringView text) {
  // Months count as 31 days and years as 12 months, so the key puts dates in order without being
  // an exact count. Example: "05/03/2021 14:07" gives parts {5, 3, 2021, 14, 7} and the key
  // 1082751247. A sixth digit group stops at once with -1, and fewer than five groups also give
  // -1, so such cells sort before every date.
  int64_t parts[5] = {0, 0, 0, 0, 0};
  int count = 0;
  bool inDigits = false;
  for (QChar c : text) {
    if (c >= u'0' && c <= u'9') {
      if (!inDigits) {
        if (count == 5) return -1;
        ++count;
        inDigits = true;
      }
      // Each group is held at 100000, so a long run of digits cannot overflow the product below.
      parts[count - 1] = std::min<int64_t>(parts[count - 1] * 10 + (c.unicode() - u'0'), 100000);
    } else {
      inDigits = false;
    }
  }
  if (count != 5) return -1;
  return (((parts[2] * 12 + parts[1]) * 31 + parts[0]) * 24 + parts[3]) * 60 + parts[4];
}

// Reads the two characters at `at`. Anything past the end, or anything that is not a number, gives
// 0.
int TwoDigits(QStringView text, qsizetype at) {
  bool ok = false;
  const int value = text.mid(at, 2).toInt(&ok);
  return ok ? value : 0;
}

// With one colon, "mm:ss" is read by position: "03:25" gives 205. With two colons, hours may have
// any length: "1:02:03" gives 3600 + 120 + 3 = 3723. Any other text gives 0.
int64_t TimeKey(QStringView text) {
  const qsizetype colons = text.count(u':');
  if (colons == 1) return TwoDigits(text, 0) * 60 + TwoDigits(text, 3);
  if (colons == 2) {
    const qsizetype first = text.indexOf(u':');
    bool ok = false;
    const int64_t hours = text.left(first).toLongLong(&ok);
    return (ok ? hours : 0) * 3600 + TwoDigits(text, first + 1) * 60 + TwoDigits(text, first + 4);
  }
  return 0;
}

// Parsed with the system locale, so it uses that locale's decimal separator. Text it cannot parse
// counts as 0.
double FloatKey(QStringView text) {
  bool ok = false;
  const double value = QLocale::system().toDouble(text, &ok);
  return ok ? value : 0.0;
}

// One number for "number/total": the kind of cell (empty, a number, other text) in the
// top bits, then the number, then the total (0 when there is none), each held to 30
// bits; no track or disk count comes near that.
constexpr int64_t kNumberLimit = (int64_t(1) << 30) - 1;

// Empty text gets key 0. Text that does not start with a digit gets 2 << 60, above every number
// key, and all such texts share that key. Otherwise the key is the 1 << 60 kind bit, the number
// shifted by 30, and the total. Example: "3/12" gives (1 << 60) | (3 << 30) | 12, while "3" alone
// gives (1 << 60) | (3 << 30), so it sorts before "3/12". Blanks may stand around the slash, and
// text after the digits is ignored.
int64_t NumberAndTotalKey(QStringView text) {
  text = text.trimmed();
  if (text.isEmpty()) return 0;
  qsizetype at = 0;
  const auto digits = [&text, &at] {
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
      value = std::min<int64_t>(value * 10 + (text[at].unicode() - u'0'), kNumberLimit);
    return value;
  };
  const auto blanks = [&text, &at] {
    while (at < text.size() && text[at] == u' ') ++at;
  };
  if (text[0] < u'0' || text[0] > u'9') return int64_t(2) << 60;
  const int64_t number = digits();
  blanks();
  int64_t total = 0;
  if (at < text.size() && text[at] == u'/') {
    ++at;
    blanks();
    total = digits();
  }
  return (int64_t(1) << 60) | (number << 30) | total;
}

// Only a to z are folded; every other character compares by its UTF-16 code.
char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; }

// The ID3v1 value of one of the seven shared columns (fcArtist + 0..6).
QString ID3v1Value(const tags::TID3v1Tag& tag, int index) {
  // The index follows the enumeration from fcArtist to fcComment: artist, title, album, year,
  // track, genre, comment. A track of 0 means no track and gives an empty cell.
  switch (index) {
    case 0: return Wide(tag.ToText(tag.Artist()));
    case 1: return Wide(tag.ToText(tag.Title()));
    case 2: return Wide(tag.ToText(tag.Album()));
    case 3: return Wide(tag.ToText(tag.Year()));
    case 4: return tag.Track() != 0 ? QString::number(tag.Track()) : QString();
    case 5: return Wide(tag.GenreAsString());
    default: return Wide(tag.ToText(tag.Comment()));
  }
}

// Runs one component's read of the file. A file the system refuses is an error that
// ends the file's reading (the other components would fail the same way); a damaged
// tag only ends this component's part.
template <class Step>
bool ReadStep(Step step, const QString& path, std::vector<TScanMessage>& messages, bool& fileFailed) {
  // Returns true only when the step ran without a tag library exception. A tag error is recorded
  // without setting fileFailed, and any other exception passes through.
  try {
    step();
    return true;
  } catch (const tags::EFileError& e) {
    messages.push_back({TScanMessage::mkError, path, FailureMessage(e)});
    fileFailed = true;
  } catch (const tags::ETagError& e) {
    messages.push_back({TScanMessage::mkError, path, QString::fromStdString(e.what())});
  }
  return false;
}

}  // namespace


TDateSeparators SystemDateSeparators() { return DateSeparatorsOf(QLocale::system()); }

// Takes the first separator of each short pattern, or '/' and ':' when a pattern has none.
TDateSeparators DateSeparatorsOf(const QLocale& locale) {
  return {SeparatorIn(locale.dateFormat(QLocale::ShortFormat), u'/'),
          SeparatorIn(locale.timeFormat(QLocale::ShortFormat), u':')};
}

QString FormatSeconds(double seconds) { return QString::fromStdString(tags::DurationToTime(seconds)); }

// Example: 5 March 2021 at 14:07, with '.' and ':', gives "05.03.2021 14:07", which is always 16
// characters on the fast path. Seconds are left out, and an invalid date gives an empty string.
QString FormatFileDate(const QDateTime& dateTime, TDateSeparators separators) {
  if (!dateTime.isValid()) return {};
  const QDate d = dateTime.date();
  const QTime t = dateTime.time();
  // Written digit by digit: every row of a folder load has a date, and the general
  // formatting below cost more than reading the file's tags. Years outside 0..9999
  // (a sign, a fifth digit) take the general way.
  if (d.year() >= 0 && d.year() <= 9999) {
    char16_t text[16];
    // Writes `digits` places from the right, taking the value modulo 10 each time, so short values
    // get leading zeros: put(6, 987, 4) writes "0987".
    const auto put = [&text](int at, int value, int digits) {
      for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, d.day(), 2);
    text[2] = separators.Date.unicode();
    put(3, d.month(), 2);
    text[5] = separators.Date.unicode();
    put(6, d.year(), 4);
    text[10] = u' ';
    put(11, t.hour(), 2);
    text[13] = separators.Time.unicode();
    put(14, t.minute(), 2);
    return QString(reinterpret_cast<const QChar*>(text), 16);
  }
  // Uses the same layout, with the year padded to at least four digits.
  const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return two(d.day()) + separators.Date + two(d.month()) + separators.Date +
         QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')) + u' ' + two(t.hour()) + separators.Time +
         two(t.minute());
}

// 1048576 bytes (2^20) make one megabyte, shown with two decimals. QString::number always writes
// '.', which is then swapped: 5242880 bytes with ',' give "5,00".
QString FormatMegabyteValue(int64_t bytes, QChar decimalSeparator) {
  QString text = QString::number(double(bytes) / 1048576.0, 'f', 2);
  return text.replace(u'.', decimalSeparator);
}

QString FormatMegabytes(int64_t bytes, QChar decimalSeparator) {
  return FormatMegabyteValue(bytes, decimalSeparator) + QStringLiteral(" MB");
}

// Returns -1, 0 or 1. Both text orders put a prefix before the longer text. smPath maps '/' to 0,
// below every other character: comparing "A/B" with "A-Z" meets 0 against '-' in the second place,
// so "A/B" comes first.
int CompareCells(TSortMethod method, QStringView a, QStringView b) {
  switch (method) {
    case smAlphaNoCase: {
      const qsizetype n = std::min(a.size(), b.size());
      for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = UpperAscii(a[i].unicode()), y = UpperAscii(b[i].unicode());
        if (x != y) return x < y ? -1 : 1;
      }
      return Sign(a.size(), b.size());
    }
    case smAlphabetic: {
      const int r = a.compare(b, Qt::CaseSensitive);
      return Sign(r, 0);
    }
    case smNumeric: return Sign(NumericKey(a), NumericKey(b));
    case smDateTime: return Sign(DateTimeKey(a), DateTimeKey(b));
    case smTime: return Sign(TimeKey(a), TimeKey(b));
    case smFloat: return Sign(FloatKey(a), FloatKey(b));
    case smNumberAndTotal: return Sign(NumberAndTotalKey(a), NumberAndTotalKey(b));
    case smPath: {
      const auto key = [](QChar c) { return c == u'/' ? char16_t(0) : UpperAscii(c.unicode()); };
      const qsizetype n = std::min(a.size(), b.size());
      for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = key(a[i]), y = key(b[i]);
        if (x != y) return x < y ? -1 : 1;
      }
      return Sign(a.size(), b.size());
    }
  }
  return 0;
}

// The lambda runs before delegation, so its local `made` outlives every view until the inner
// constructor has copied the texts or computed keys from them. For stored cells `made` stays empty
// and the views point straight at the rows' own cells.
TSortKeys::TSortKeys(std::span<const TFileRow> rows, int column)
    : TSortKeys(
          [&] {
            // A cell a function makes is made once here and held while the keys are
            // worked out; the keys keep copies of what they need.
            std::vector<QString> made(IsStoredCell(column) ? 0 : rows.size());
            for (size_t i = 0; i < made.size(); ++i) made[i] = FileCell(rows[i], column);
            std::vector<QStringView> cells;
            cells.reserve(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
              cells.emplace_back(made.empty() ? QStringView(rows[i].Cells[size_t(column)]) : QStringView(made[i]));
            return TSortKeys(cells, FileColumn(column).SortMethod);
          }()) {}

// Text methods copy all cells into the single buffer Texts_. Starts_ holds one offset per cell
// plus the end, so cell i spans Starts_[i] to Starts_[i + 1]; the offsets are 32-bit, so the total
// length must fit in that. Numeric methods keep one int64 key per cell, and smFloat keeps one
// double.
TSortKeys::TSortKeys(std::span<const QStringView> cells, TSortMethod method) : Method_(method) {
  switch (Method_) {
    case smAlphaNoCase:
    case smAlphabetic:
    case smPath: {
      size_t length = 0;
      for (QStringView cell : cells) length += size_t(cell.size());
      Texts_.reserve(length);
      Starts_.reserve(cells.size() + 1);
      for (QStringView cell : cells) {
        Starts_.push_back(uint32_t(Texts_.size()));
        Texts_.append(reinterpret_cast<const char16_t*>(cell.data()), size_t(cell.size()));
      }
      Starts_.push_back(uint32_t(Texts_.size()));
      break;
    }
    case smNumeric:
    case smDateTime:
    case smTime:
    case smNumberAndTotal:
      Numbers_.reserve(cells.size());
      for (QStringView cell : cells)
        Numbers_.push_back(Method_ == smNumeric    ? NumericKey(cell)
                           : Method_ == smDateTime ? DateTimeKey(cell)
                           : Method_ == smTime     ? TimeKey(cell)
                                                   : NumberAndTotalKey(cell));
      break;
    case smFloat:
      Floats_.reserve(cells.size());
      for (QStringView cell : cells) Floats_.push_back(FloatKey(cell));
      break;
  }
}

// a and b are the cells' positions as they were given to the constructor. Text methods compare the
// held copies again with CompareCells; the others compare precomputed keys.
int TSortKeys::Compare(uint32_t a, uint32_t b) const {
  switch (Method_) {
    case smAlphaNoCase:
    case smAlphabetic:
    case smPath: {
      const auto text = [this](uint32_t i) {
        return QStringView(Texts_.data() + Starts_[i], qsizetype(Starts_[i + 1] - Starts_[i]));
      };
      return CompareCells(Method_, text(a), text(b));
    }
    case smNumeric:
    case smDateTime:
    case smTime:
    case smNumberAndTotal: return Sign(Numbers_[a], Numbers_[b]);
    case smFloat: return Sign(Floats_[a], Floats_[b]);
  }
  return 0;
}

// order[i] names the old position of the row that ends up at i, and it must be a permutation of 0
// to size - 1 as long as rows. Example: {2, 0, 1} turns rows A, B, C into C, A, B. It is taken by
// value because the walk rewrites it.
void ApplyOrder(std::vector<TFileRow>& rows, std::vector<uint32_t> order) {
  // Each cycle of the permutation is walked once; a position done is marked by pointing
  // to itself.
  for (uint32_t i = 0; i < order.size(); ++i) {
    if (order[i] == i) continue;
    TFileRow first = std::move(rows[i]);
    uint32_t at = i;
    while (order[at] != i) {
      const uint32_t from = order[at];
      rows[at] = std::move(rows[from]);
      order[at] = at;
      at = from;
    }
    rows[at] = std::move(first);
    order[at] = at;
  }
}

// soNone, or a column out of range, leaves the rows as they are. Descending reverses only the main
// key; rows that compare equal on it follow the ThenBy column in ascending order, as Folder does
// with file names. Both key sets are built once, indexed by the rows' positions at this point.
void SortRows(std::vector<TFileRow>& rows, int column, TSortOrder order) {
  if (order == soNone || column < 0 || column >= kFileColumnCount) return;
  const TSortKeys keys(rows, column);
  const int sign = order == soDescending ? -1 : 1;
  const int then = ThenSortColumn(column);
  if (then < 0) {
    SortRowsBy(rows, [&](uint32_t a, uint32_t b) { return sign * keys.Compare(a, b) < 0; });
    return;
  }
  const TSortKeys thenKeys(rows, then);
  SortRowsBy(rows, [&](uint32_t a, uint32_t b) {
    const int c = keys.Compare(a, b);
    return c != 0 ? sign * c < 0 : thenKeys.Compare(a, b) < 0;
  });
}

// Examples: root "/music" with path "/music/a/b/" gives "a/b"; root "/music/" with path
// "/music/a/" gives "a"; a path equal to the root gives "". A path not below the root, such as
// "/music2/x/" under "/music", is returned whole without its trailing '/'.
QString RelativeFolder(QStringView root, QStringView path) {
  QStringView rest = path;
  if (path.startsWith(root)) {
    // "/music" and "/music/" alike: the separator after the root is not part of the
    // folder, and "/music2/" is not below "/music".
    const QStringView below = path.mid(root.size());
    if (root.endsWith(u'/') || below.isEmpty()) rest = below;
    else if (below.front() == u'/') rest = below.mid(1);
  }
  if (rest.endsWith(u'/')) rest.chop(1);
  return rest.toString();
}

// ID3v2.4 takes the whole recording time first. Older versions take the year frame first and fall
// back to the first four characters of the recording time. When neither frame exists, the result
// is empty.
TShownYear ShownYear(const tags::TID3v2Tag& tag) {
  const tags::TID3v2TextFrames& text = tag.TextFrames();
  const std::u16string year = text.Year();
  const std::u16string recordingTime = text.RecordingTime();
  if (tag.Header().MajorVersion() == 4) {
    if (!recordingTime.empty()) return {recordingTime, tags::fiRecordingTime};
    if (!year.empty()) return {year, tags::fiYear};
    return {};
  }
  if (!year.empty()) return {year, tags::fiYear};
  if (!recordingTime.empty()) return {recordingTime.substr(0, 4), tags::fiRecordingTime};
  return {};
}

// Every shared cell is overwritten, with empty text where a frame is missing. SetItemIndex(0)
// selects the first comment and the first user URL before they are read, which is why the tag is
// not const. The URL arrives as bytes and goes through Ansi.
void FillCellsFromID3v2(tags::TID3v2Tag& tag, std::span<QString, kFileColumnCount> c) {
  const tags::TID3v2TextFrames& text = tag.TextFrames();
  c[fcArtist] = Wide(text.Artist());
  c[fcTitle] = Wide(text.Title());
  c[fcAlbum] = Wide(text.Album());
  c[fcYear] = Wide(ShownYear(tag).Text);
  c[fcTrack] = Wide(text.Track());
  c[fcGenre] = ShownGenre(Wide(text.Genre()));
  tag.Comments().SetItemIndex(0);
  c[fcComment] = Wide(tag.Comments().Content());
  c[fcBPM] = Wide(text.BPM());
  c[fcDisk] = Wide(text.Disk());
  c[fcComposer] = Wide(text.Composer());
  c[fcOriginalArtist] = Wide(text.OriginalArtist());
  tag.UserURL().SetItemIndex(0);
  c[fcURL] = Ansi(tag.UserURL().URL());
  c[fcEncodedBy] = Wide(text.EncodedBy());
  c[fcCopyright] = Wide(text.Copyright());
  c[fcPublisher] = Wide(text.Publisher());
}

void FillCellsFromID3v1(const tags::TID3v1Tag& tag, std::span<QString, kFileColumnCount> cells) {
  // Only the cells still empty are converted: mostly ID3v2 has filled them all.
  for (int i = 0; i < 7; ++i) {
    // fcArtist + i walks the seven columns in the order ID3v1Value numbers them.
    QString& cell = cells[size_t(fcArtist + i)];
    if (cell.isEmpty()) cell = ID3v1Value(tag, i);
  }
}

void FillRowFromID3v2(tags::TID3v2Tag& tag, TFileRow& row) { FillCellsFromID3v2(tag, row.Cells); }

void FillRowFromID3v1(const tags::TID3v1Tag& tag, TFileRow& row) { FillCellsFromID3v1(tag, row.Cells); }

// localtime_r supplies the UTC offset in force at that moment (tm_gmtoff), so a summer date keeps
// its summer offset; when it fails, Qt's local time is used instead. Nanoseconds are cut to whole
// milliseconds.
QDateTime LocalModificationTime(int64_t seconds, int64_t nanoseconds) {
  const qint64 msecs = qint64(seconds) * 1000 + nanoseconds / 1000000;
  const time_t t = time_t(seconds);
  struct tm local;
  if (localtime_r(&t, &local) == nullptr) return QDateTime::fromMSecsSinceEpoch(msecs);
  return QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, int(local.tm_gmtoff));
}

// tzset is called once here because localtime_r need not read the time zone itself. All three
// components read through the one Cache, which is released after each file.
TFileReader::TFileReader(tags::TFileSystem& fileSystem) : Cache(fileSystem) {
  tzset();
  ID3v2Tag.SetFileSystem(&Cache);
  ID3v1Tag.SetFileSystem(&Cache);
  MPEGAudio.SetFileSystem(&Cache);
  ID3v2Tag.SetName("ID3v2Tag");
  ID3v1Tag.SetName("ID3v1Tag");
  MPEGAudio.SetName("MPEGAudio");
}

// QFile::encodeName gives the bytes the system uses for the file name.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

TFileRow RecordRow(const TFileRecord& record, TDateSeparators separators) {
  TFileRow row;
  FillRecordCells(record, row, separators);
  return row;
}

// record.Path and Name are joined as they stand, so Path must carry its own trailing separator.
// Only the name, size and date cells are set here.
void FillRecordCells(const TFileRecord& record, TFileRow& row, TDateSeparators separators) {
  row.ImageIndex = record.ImageIndex;
  row.Data.Path = record.Path + record.Name;
  row.Data.Size = record.Size;
  row.Cells[fcFileName] = record.Name;
  row.Cells[fcFileSize] = QString::number(record.Size);
  row.Cells[fcDate] = FormatFileDate(record.Time, separators);
}

// ID3v2 is read before ID3v1, and ID3v1 then fills only the cells ID3v2 left empty, so each cell
// takes ID3v2's text where it has one. A file error in one step skips the steps after it; a tag
// error does not.
TFileRow ReadFileRow(TFileReader& reader, const TFileRecord& record, int readTag, std::vector<TScanMessage>& messages,
                     TDateSeparators separators) {
  TFileRow row = RecordRow(record, separators);

  const std::string path = NativePath(row.Data.Path);
  // Held for the whole read, so the reports of all three components go into this file's messages.
  const tags::TScopedTagErrorHandler sink(IntoMessages(messages, row.Data.Path));
  bool failed = false;
  // Close runs whatever happened: no file stays open between files, and a component
  // left active would carry this file's values into the next row.
  if (readTag == rtID3v2 || readTag == rtBoth) {
    tags::TID3v2Tag& tag = reader.ID3v2Tag;
    ReadStep([&] {
      tag.SetFileName(path);
      tag.Open();
      if (tag.Header().Exists()) FillRowFromID3v2(tag, row);
      row.Data.ReadWarnings = ReadWarningsOf(tag);
    }, row.Data.Path, messages, failed);
    tag.Close();
  }
  if (!failed && (readTag == rtID3v1 || readTag == rtBoth)) {
    tags::TID3v1Tag& tag = reader.ID3v1Tag;
    ReadStep([&] {
      tag.SetFileName(path);
      tag.Open();
      if (tag.Exists()) FillRowFromID3v1(tag, row);
    }, row.Data.Path, messages, failed);
    tag.Close();
  }
  if (!failed) {
    tags::TMPEGAudio& mpeg = reader.MPEGAudio;
    ReadStep([&] {
      mpeg.SetFileName(path);
      mpeg.Open();
      // Duration, bitrate and sample rate stay empty when no valid audio stream is found.
      if (mpeg.Valid()) {
        row.Data.Duration = mpeg.Duration();
        row.Cells[fcDuration] = QString::fromStdString(mpeg.DurationToTime());
        row.Cells[fcBitrate] = QString::number(mpeg.Bitrate());
        row.Cells[fcSampleRate] = QString::number(mpeg.SamplingRate());
      }
      // The components take a missing file for one without tags; the file was there
      // when the folder was searched, so its going is worth telling.
      if (!mpeg.Active()) messages.push_back({TScanMessage::mkError, row.Data.Path, LanguageText(kMessageFileGone)});
    }, row.Data.Path, messages, failed);
    mpeg.Close();
  }
  // Released after every file, whatever the steps did.
  reader.Cache.Release();
  return row;
}

bool ID3RefreshInformation(TFileReader& reader, const QString& fileName, TFileRow& row, int readTag,
                           std::vector<TScanMessage>& messages, TDateSeparators separators,
                           const std::function<void()>& whileOpen) {
  return ID3RefreshInformation(reader, fileName, row.Cells, row.Data, readTag, messages, separators, whileOpen);
}

// Unlike ReadFileRow, all components are opened before anything is read, so `whileOpen` runs while
// the file is still open. Returns false when opening threw or the file is gone, with nothing in
// `cells` or `data` changed; otherwise returns the result of `whileOpen`, or true when there is
// none.
bool ID3RefreshInformation(TFileReader& reader, const QString& fileName, std::span<QString, kFileColumnCount> cells,
                           TFileData& data, int readTag, std::vector<TScanMessage>& messages,
                           TDateSeparators separators, const std::function<void()>& whileOpen) {
  const std::string path = NativePath(fileName);
  const tags::TScopedTagErrorHandler sink(IntoMessages(messages, fileName));
  bool failed = false;
  tags::TID3v2Tag& v2 = reader.ID3v2Tag;
  tags::TID3v1Tag& v1 = reader.ID3v1Tag;
  tags::TMPEGAudio& mpeg = reader.MPEGAudio;
  // Runs on both ways out, so no component stays open and the cache is always released.
  const auto closeAll = [&] {
    v2.Close();
    v1.Close();
    mpeg.Close();
    reader.Cache.Release();
  };
  const bool read = ReadStep([&] {
    v2.SetFileName(path);
    v1.SetFileName(path);
    mpeg.SetFileName(path);
    if (readTag == rtID3v2 || readTag == rtBoth) v2.Open();
    if (readTag == rtID3v1 || readTag == rtBoth) v1.Open();
    mpeg.Open();
  }, fileName, messages, failed);
  // A missing file throws nothing, hence the Active check. After a throw, the step has already
  // recorded its own error.
  if (read && !mpeg.Active()) messages.push_back({TScanMessage::mkError, fileName, LanguageText(kMessageFileGone)});
  if (!read || !mpeg.Active()) {
    closeAll();
    return false;
  }
  data.Size = mpeg.FileSize();
  cells[fcFileSize] = QString::number(data.Size);
  // Cleared when ID3v2 is not read, so warnings from an earlier read do not remain.
  data.ReadWarnings = readTag == rtID3v2 || readTag == rtBoth ? ReadWarningsOf(v2) : QStringList();
  switch (readTag) {
    case rtID3v1: {
      // ID3v1 alone replaces all seven cells, blank or not; when both tags are read, it only fills
      // the blanks ID3v2 left.
      for (int i = 0; i < 7; ++i) cells[size_t(fcArtist + i)] = ID3v1Value(v1, i);
      break;
    }
    case rtID3v2: FillCellsFromID3v2(v2, cells); break;
    case rtBoth:
      FillCellsFromID3v2(v2, cells);
      FillCellsFromID3v1(v1, cells);
      break;
    default: break;  // no tag is read
  }
  // When stat fails, the date cell keeps its text.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0)
    cells[fcDate] = FormatFileDate(LocalModificationTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec), separators);
  // whileOpen runs after the cells are filled, and its file or tag error counts as a failed read.
  const bool alsoRead = !whileOpen || ReadStep(whileOpen, fileName, messages, failed);
  closeAll();
  return alsoRead;
}

// selectedCount is the count after this item changed. The item's duration and size are added when
// it is selected and taken off when it is not: totals of 300 s that lose an item of 120 s, with
// two items still selected, become 180 s with euClearAll. With none selected, both totals are set
// to 0 rather than reduced, and Editor stays euNone.
TSelectionUpdate UpdateSelectionTotals(const TFileTotals& totals, const TFileData& item, bool selected,
                                       int selectedCount) {
  TSelectionUpdate update{totals, euNone};
  TFileTotals& t = update.Totals;
  if (selectedCount > 0) {
    update.Editor = selectedCount == 1 ? euShowFile : euClearAll;
    const double sign = selected ? 1 : -1;
    t.SelectedTime += sign * item.Duration;
    t.SelectedSize += selected ? item.Size : -item.Size;
  } else {
    t.SelectedTime = 0;
    t.SelectedSize = 0;
  }
  return update;
}

// Adds up size and duration over all rows; the selection totals keep their defaults.
TFileTotals SumTotals(std::span<const TFileRow> rows) {
  TFileTotals totals;
  for (const TFileRow& row : rows) {
    totals.TotalSize += row.Data.Size;
    totals.TotalTime += row.Data.Duration;
  }
  return totals;
}

}  // namespace app
