// Text files of comments and lyrics in the four encodings of the text choosers, and the
// file name a saved text or picture is proposed under.

#include <gtest/gtest.h>

#include <stdexcept>

#include "qtprinters.h"
#include "testutil.h"
#include "textfiles.h"

namespace {

using app::TTextFileEncoding;
using testutil::Bytes;

QString Q(const std::string& path) { return QString::fromStdString(path); }

struct TEncodingCase {
  const char* Name;
  TTextFileEncoding Encoding;
  Bytes Mark;
  // "Ab\r\n" as the encoding writes it, after the mark.
  Bytes Line;
};

const TEncodingCase kEncodings[] = {
    {"ANSI", app::teAnsi, {}, {'A', 0xE9, '\r', '\n'}},
    {"Unicode", app::teUnicode, {0xFF, 0xFE}, {'A', 0, 0xE9, 0, '\r', 0, '\n', 0}},
    {"Big Endian Unicode", app::teBigEndianUnicode, {0xFE, 0xFF}, {0, 'A', 0, 0xE9, 0, '\r', 0, '\n'}},
    {"UTF-8", app::teUTF8, {0xEF, 0xBB, 0xBF}, {'A', 0xC3, 0xA9, '\r', '\n'}},
};

TEST(TextFiles, TheChoicesInTheirOrder) {
  const QStringList names = app::TextFileEncodingNames();
  ASSERT_EQ(names.size(), app::kTextFileEncodingCount);
  for (const TEncodingCase& c : kEncodings) EXPECT_EQ(names[c.Encoding], c.Name);
}

// Each encoding writes its mark and CR LF line ends, reads its own file back, and skips
// its mark on reading (a file without one reads the same).
TEST(TextFiles, EachEncodingRoundTripsWithItsMarkAndCrLf) {
  testutil::TTempFolder folder;
  const QString text = QString::fromUtf8("A\u00e9\nZweite Zeile \u00fc\r\nDritte\rEnde");
  const QString read = QString::fromUtf8("A\u00e9\nZweite Zeile \u00fc\nDritte\nEnde");
  for (const TEncodingCase& c : kEncodings) {
    SCOPED_TRACE(c.Name);
    const std::string path = folder.File(std::string(c.Name) + ".txt");
    app::SaveTextFile(Q(path), QString::fromUtf8("A\u00e9\n"), c.Encoding, tags::TCodePage::Windows1252);
    Bytes expected = c.Mark;
    expected.insert(expected.end(), c.Line.begin(), c.Line.end());
    EXPECT_EQ(testutil::ReadFile(path), expected);

    app::SaveTextFile(Q(path), text, c.Encoding, tags::TCodePage::Windows1252);
    EXPECT_EQ(app::LoadTextFile(Q(path), c.Encoding, tags::TCodePage::Windows1252), read);

    // Without the mark the text is the same; the mark is not part of it.
    testutil::WriteFile(path, c.Line);
    EXPECT_EQ(app::LoadTextFile(Q(path), c.Encoding, tags::TCodePage::Windows1252), QString::fromUtf8("A\u00e9\n"));
  }
}

TEST(TextFiles, AnsiReadsAndWritesTheChosenCodePage) {
  testutil::TTempFolder folder;
  const std::string path = folder.File("cyrillic.txt");
  app::SaveTextFile(Q(path), QString::fromUtf8("\u0416"), app::teAnsi, tags::TCodePage::Windows1251);
  EXPECT_EQ(testutil::ReadFile(path), Bytes{0xC6});
  EXPECT_EQ(app::LoadTextFile(Q(path), app::teAnsi, tags::TCodePage::Windows1251), QString::fromUtf8("\u0416"));
  EXPECT_EQ(app::LoadTextFile(Q(path), app::teAnsi, tags::TCodePage::Windows1252), QString::fromUtf8("\u00c6"));
}

// A text the code page cannot hold is refused, naming the encoding and the character,
// before the file is opened: the file already there keeps its text. (It used to be
// written with "?" in place of the letters.)
TEST(TextFiles, AnsiRefusesWhatItCannotHoldAndLeavesTheFileAlone) {
  testutil::TTempFolder folder;
  const std::string path = folder.Put("old.txt", testutil::ToBytes("old text"));
  try {
    app::SaveTextFile(Q(path), QString::fromUtf8("Caf\u00e9 \u0416ar"), app::teAnsi, tags::TCodePage::Windows1252);
    FAIL() << "no refusal";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "ANSI (Windows-1252) cannot hold '\u0416'");
  }
  EXPECT_EQ(testutil::ReadFile(path), testutil::ToBytes("old text"));
  EXPECT_EQ(folder.List(), std::vector<std::string>{"old.txt"}) << "no temporary file is left";
  // The other encodings hold it.
  app::SaveTextFile(Q(path), QString::fromUtf8("\u0416"), app::teUTF8, tags::TCodePage::Windows1252);
  EXPECT_EQ(app::LoadTextFile(Q(path), app::teUTF8, tags::TCodePage::Windows1252), QString::fromUtf8("\u0416"));
}

// A shorter text replaces a longer file whole: nothing of the old one is left behind it.
TEST(TextFiles, AnExistingFileIsReplacedWhole) {
  testutil::TTempFolder folder;
  const std::string path = folder.Put("long.txt", Bytes(5000, 'x'));
  app::SaveTextFile(Q(path), QStringLiteral("short"), app::teAnsi, tags::TCodePage::Windows1252);
  EXPECT_EQ(testutil::ReadFile(path), testutil::ToBytes("short"));
  EXPECT_EQ(folder.List(), std::vector<std::string>{"long.txt"});
}

TEST(TextFiles, FailuresAreFileErrors) {
  testutil::TTempFolder folder;
  EXPECT_THROW(app::LoadTextFile(Q(folder.File("missing.txt")), app::teUTF8, tags::TCodePage::Windows1252),
               tags::ETagError);
  EXPECT_THROW(app::SaveTextFile(Q(folder.File("no/such/folder.txt")), QStringLiteral("x"), app::teUTF8,
                                 tags::TCodePage::Windows1252),
               tags::ETagError);
}

TEST(TextFiles, TheProposedNameHoldsNothingThatSteersTheFile) {
  const struct {
    const char* Description;
    const char* Proposed;
  } cases[] = {
      {"a/b:c", "abc"},       {"../x", "x"},          {"..", "Comment"},   {"", "Comment"},
      {"\\*?\"<>|", "Comment"}, {"Live at home", "Live at home"}, {"tab\there", "tabhere"}, {".hidden", "hidden"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(app::ProposedFileName(QString::fromUtf8(c.Description), QStringLiteral("Comment")), c.Proposed)
        << c.Description;
}

}  // namespace
