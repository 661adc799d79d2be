// Reading language files: the profile-file rules existing translations rely on.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "langfile.h"
#include "qtprinters.h"

namespace app {
namespace {

// Builds UTF-16 bytes by hand, low byte then high byte of each code unit, with FF FE in front
// unless mark is false. For example 'A' (0x0041) becomes 41 00. This lets the tests hand FromBytes
// both a marked file and an unmarked one.
QByteArray Utf16Le(const QString& text, bool mark = true) {
  QByteArray bytes = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
  for (QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  return bytes;
}

// The input mixes every line form the parser meets: a comment, a key before any section, trailing
// blanks and tabs, paired and unpaired quotes, a repeated key, a line without '=', a padded
// section header ending in CRLF, and a second section whose name differs only in case.
TEST(LanguageFile, ValuesByTheProfileRules) {
  const TLanguageFile file = TLanguageFile::FromBytes(
      "; a comment line\n"
      "Orphan=before any section\n"
      "[Main Window]\n"
      "10001=Ordner \xC3\xB6\x66\x66nen\n"  // UTF-8 bytes in a file without a mark: Windows-1252
      "10002 =   Blanks around   \t\n"
      "10003=\"  Quoted blanks  \"\n"
      "10004='single'\n"
      "10005=\"mismatched'\n"
      "10006=\"\n"
      "10007=\"\"\n"
      "10008=\n"
      "10009=a=b\n"
      "10010=first\n"
      "10010=second\n"
      "10011=\"outer\" quotes \"go\"\n"
      "10013=say \"hi\" twice\n"
      "10012=no \\n escape\n"
      "no equals sign\n"
      "  [ Buttons ]  \r\n"
      "80005=Abbrechen\r\n"
      "[main window]\n"
      "10001=later section of the same name\n"
      "10020=merged\n");
  // The name is spelled differently from the file's "[Main Window]", so the Keys and Has calls
  // below also check section lookup without regard to case.
  const QString main = QStringLiteral("Main window");
  // When Present is false, Value must hand back the caller's default. The expected values show the
  // rules: the first of two equal keys wins (10010), and a later section of the same name adds new
  // keys (10020) but does not replace old ones (10001).
  const struct {
    const char* Section;
    const char* Key;
    bool Present;
    QString Value;
  } cases[] = {
      {"Main window", "10001", true, QStringLiteral(u"Ordner \u00C3\u00B6ffnen")},
      {"MAIN WINDOW", "10001", true, QStringLiteral(u"Ordner \u00C3\u00B6ffnen")},
      {"Main window", "10002", true, QStringLiteral("Blanks around")},
      {"Main window", "10003", true, QStringLiteral("  Quoted blanks  ")},
      {"Main window", "10004", true, QStringLiteral("single")},
      {"Main window", "10005", true, QStringLiteral("\"mismatched'")},
      {"Main window", "10006", true, QStringLiteral("\"")},
      {"Main window", "10007", true, QString()},
      {"Main window", "10008", true, QString()},
      {"Main window", "10009", true, QStringLiteral("a=b")},
      {"Main window", "10010", true, QStringLiteral("first")},
      // Only the two ends count, whatever lies between.
      {"Main window", "10011", true, QStringLiteral("outer\" quotes \"go")},
      {"Main window", "10013", true, QStringLiteral("say \"hi\" twice")},
      {"Main window", "10012", true, QStringLiteral("no \\n escape")},
      {"Main window", "10020", true, QStringLiteral("merged")},
      {"Main window", "10099", false, QString()},
      {"Main window", "no equals sign", false, QString()},
      {"Main window", "Orphan", false, QString()},
      {"buttons", "80005", true, QStringLiteral("Abbrechen")},
      {"Messages", "90002", false, QString()},
  };
  // A default that no case expects tells "absent" apart from "present but empty", as with 10007
  // and 10008.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Section << " " << c.Key);
    const QString section = QString::fromLatin1(c.Section), key = QString::fromLatin1(c.Key);
    EXPECT_EQ(file.Has(section, key), c.Present);
    const QString def = QStringLiteral("<default>");
    EXPECT_EQ(file.Value(section, key, def), c.Present ? c.Value : def);
  }
  // Sections lists each name once, in its first spelling and in file order. The later "[main
  // window]" merges rather than adding a third entry, and the blanks around "[ Buttons ]" are
  // dropped.
  EXPECT_EQ(file.Sections(),
            QStringList({QStringLiteral("Main Window"), QStringLiteral("Buttons")}));
  // Keys keep file order, so 10001 comes first. Has also accepts the key as an int.
  EXPECT_EQ(file.Keys(main).first(), QStringLiteral("10001"));
  EXPECT_TRUE(file.Has(main, 10002));
}

// Both section and key names match without regard to case, and blanks around '=' are dropped, as
// in "author = Jemand".
TEST(LanguageFile, KeyNamesIgnoreCase) {
  const TLanguageFile file =
      TLanguageFile::FromBytes("[LANGUAGE]\nNAME=Deutsch\nauthor = Jemand\n");
  EXPECT_EQ(file.Value(QStringLiteral("Language"), QStringLiteral("Name")),
            QStringLiteral("Deutsch"));
  EXPECT_EQ(file.Value(QStringLiteral("language"), QStringLiteral("Author")),
            QStringLiteral("Jemand"));
}

// Values are cut after 2047 UTF-16 code units. In the last case the four UTF-8 bytes decode to a
// surrogate pair taking units 2047 and 2048. Cutting between them would leave half a character, so
// the whole pair goes and 2046 units remain.
TEST(LanguageFile, ValuesStopAt2047Characters) {
  const QByteArray longValue(3000, 'x');
  QByteArray surrogates = "\xEF\xBB\xBF[S]\nk=";
  surrogates += QByteArray(2046, 'y') + "\xF0\x9F\x8E\xB5";  // a pair across the limit
  const struct {
    QByteArray Bytes;
    QString Want;
  } cases[] = {
      {"[S]\nk=" + longValue + "\n", QString(2047, u'x')},
      {"[S]\nk=" + QByteArray(2047, 'x') + "\n", QString(2047, u'x')},
      // The limit counts after the quotes went.
      {"[S]\nk=\"" + QByteArray(2047, 'x') + "\"\n", QString(2047, u'x')},
      {surrogates, QString(2046, u'y')},
  };
  // Looking up "s" and "K" against "[S]" and "k" relies on names matching without regard to case.
  for (const auto& c : cases) {
    const QString value =
        TLanguageFile::FromBytes(c.Bytes).Value(QStringLiteral("s"), QStringLiteral("K"));
    // The sizes are compared first, so a failure reports the length difference before the
    // 2047-character compare.
    EXPECT_EQ(value.size(), c.Want.size());
    EXPECT_EQ(value, c.Want);
  }
}

// The mark picks the decoding: FF FE is UTF-16 little-endian, FE FF big-endian, EF BB BF UTF-8.
// With no mark, each byte is read as Windows-1252.
TEST(LanguageFile, EncodingByByteOrderMark) {
  const QString text =
      QStringLiteral(u"[Buttons]\r\n80005=\u041E\u0442\u043C\u0435\u043D\u0430 \u00E4\u20AC\r\n");
  const QString want = QStringLiteral(u"\u041E\u0442\u043C\u0435\u043D\u0430 \u00E4\u20AC");
  // Mirrors Utf16Le, but with the high byte first.
  const QByteArray be = [&] {
    QByteArray b("\xFE\xFF", 2);
    for (QChar c : text) b.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return b;
  }();
  const struct {
    const char* Name;
    QByteArray Bytes;
    QString Want;
  } cases[] = {
      {"UTF-16LE with mark", Utf16Le(text), want},
      {"UTF-16BE with mark", be, want},
      {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), want},
      // Without a mark every byte is one Windows-1252 character: 0x80 the euro sign,
      // 0xE4 a-umlaut, 0x9F Y-diaeresis.
      {"Windows-1252", QByteArray("[Buttons]\n80005=\x80 \xE4\x9F\n"),
       QStringLiteral(u"\u20AC \u00E4\u0178")},
      // UTF-8 without its mark is read as Windows-1252 too, as the desktop reads it.
      {"UTF-8 without mark", QByteArray("[Buttons]\n80005=\xC3\xA4\n"),
       QStringLiteral(u"\u00C3\u00A4")},
      // A UTF-16 file without its mark is not recognised.
      {"UTF-16LE without mark", Utf16Le(text, false), QStringLiteral("<none>")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TLanguageFile file = TLanguageFile::FromBytes(c.Bytes);
    EXPECT_EQ(file.Value(QStringLiteral("Buttons"), 80005, QStringLiteral("<none>")), c.Want);
  }
}

// Load applies the same rules to a file on disk. Here the file is marked UTF-16LE with CRLF line
// ends.
TEST(LanguageFile, FilesOnDisk) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("German.lng"));
  {
    // The QFile sits in its own block, so it is closed and written out before Load opens the same
    // path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(Utf16Le(QStringLiteral(u"[Main window]\r\n10001=Ordner \u00F6ffnen\r\n")));
  }
  EXPECT_EQ(TLanguageFile::Load(path).Value(QStringLiteral("Main window"), 10001),
            QStringLiteral(u"Ordner \u00F6ffnen"));

  // A missing file, a folder in the file's place, an empty file: all read as empty.
  for (const QString& p : {dir.filePath(QStringLiteral("missing.lng")), dir.path()}) {
    // Loading a missing path or a folder gives an empty file, whose Value returns the default
    // passed in.
    const TLanguageFile missing = TLanguageFile::Load(p);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_EQ(missing.Value(QStringLiteral("Main window"), 10001, QStringLiteral("Open Folder")),
              QStringLiteral("Open Folder"));
  }
  // An empty byte array and a mark followed by nothing both count as empty.
  EXPECT_TRUE(TLanguageFile::FromBytes({}).IsEmpty());
  EXPECT_TRUE(TLanguageFile::FromBytes("\xFF\xFE").IsEmpty());
}

}  // namespace
}  // namespace app
