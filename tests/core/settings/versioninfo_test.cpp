// The version information of a program file: read from the running test program itself
// (which carries the block like the two programs do), and from ELF files built here
// byte by byte, so every way the reader can meet a file is shown without relying on what
// the system's binaries happen to hold.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "versioninfo.h"
#include "versionresource.h"

// Puts the version block into this test program, with the internal name and description checked in
// the first test.
SONIVEX_VERSION_RESOURCE("core_tests", "Sonivex logic tests");

namespace app {
namespace {

// On Linux /proc/self/exe links to the running test program; the canonical path is that file's
// real path.
QString RunningProgram() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

struct TSectionSpec {
  QByteArray Name;
  QByteArray Bytes;
};

// A minimal ELF file: the header, the sections' contents, the section-name table and the
// section header table at the end. Entry 0 is the null section, as in every ELF file.
QByteArray MakeElf(bool wide, bool bigEndian, const std::vector<TSectionSpec>& sections) {
  // Writes value as width bytes at offset, most significant first when bigEndian; for example
  // 0x0102 with width 2 gives 01 02 big-endian and 02 01 little-endian.
  const auto put = [bigEndian](QByteArray& out, int offset, quint64 value, int width) {
    for (int i = 0; i < width; ++i) {
      const int shift = 8 * (bigEndian ? width - 1 - i : i);
      out[offset + i] = char((value >> shift) & 0xFF);
    }
  };
  // Per the ELF format the file header is 64 bytes for 64-bit files and 52 for 32-bit ones, and a
  // section header entry is 64 or 40.
  const int headerSize = wide ? 64 : 52, entrySize = wide ? 64 : 40;
  QByteArray file(headerSize, '\0');
  file[0] = 0x7f;
  file[1] = 'E';
  file[2] = 'L';
  file[3] = 'F';
  // Byte 4 is the class, 2 for 64-bit and 1 for 32-bit; byte 5 is the byte order, 2 big and 1
  // little; byte 6 is the ELF version.
  file[4] = char(wide ? 2 : 1);
  file[5] = char(bigEndian ? 2 : 1);
  file[6] = 1;

  // The explicit length of 11 keeps the embedded NUL bytes: an empty name at offset 0, then
  // .shstrtab at offset 1.
  QByteArray names("\0.shstrtab\0", 11);
  struct TPlaced {
    quint64 Name, Offset, Size;
  };
  std::vector<TPlaced> placed{{0, 0, 0}};
  for (const TSectionSpec& s : sections) {
    // A section's name offset is the name table's current length and its contents go right after
    // the bytes so far; the first section's name offset is 11.
    placed.push_back({quint64(names.size()), quint64(file.size()), quint64(s.Bytes.size())});
    names += s.Name + '\0';
    file += s.Bytes;
  }
  // The name table's own entry comes last, named at offset 1, with its bytes placed after every
  // section's contents.
  placed.push_back({1, quint64(file.size()), quint64(names.size())});
  file += names;
  const quint64 tableOffset = quint64(file.size());
  for (const TPlaced& p : placed) {
    QByteArray entry(entrySize, '\0');
    put(entry, 0, p.Name, 4);
    // Per the ELF format, the name offset sits at 0 and the type at 4; only entry 0 has name
    // offset 0, so only it gets type 0.
    put(entry, 4, p.Name ? 1 : 0, 4);  // SHT_PROGBITS, or SHT_NULL for entry 0
    put(entry, wide ? 24 : 16, p.Offset, wide ? 8 : 4);
    put(entry, wide ? 32 : 20, p.Size, wide ? 8 : 4);
    file += entry;
  }
  // Header fields at the ELF offsets: the section table's offset, the entry size, the entry count,
  // and the index of the name table, which is always the last entry.
  put(file, wide ? 0x28 : 0x20, tableOffset, wide ? 8 : 4);
  put(file, wide ? 0x3A : 0x2E, quint64(entrySize), 2);
  put(file, wide ? 0x3C : 0x30, quint64(placed.size()), 2);
  put(file, wide ? 0x3E : 0x32, quint64(placed.size() - 1), 2);
  return file;
}

// Builds the block as NUL-terminated path and value pairs: the translation, then FileVersion and
// ProductName under the language given.
QByteArray Block(const QByteArray& translation, const QByteArray& language, const QByteArray& version) {
  QByteArray block("\\VarFileInfo\\Translation");
  block += '\0' + translation + '\0';
  block += "\\StringFileInfo\\" + language + "\\FileVersion" + '\0' + version + '\0';
  block += "\\StringFileInfo\\" + language + "\\ProductName" + '\0' + QByteArray("Sonivex") + '\0';
  return block;
}

// EXPECT rather than ASSERT, so the path is returned even when the file could not be opened.
QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  return path;
}

TEST(VersionInfo, TheRunningProgramCarriesItsFourPartVersionAndCommit) {
  TVersionInfo info;
  ASSERT_TRUE(info.SetFileName(RunningProgram())) << info.Error().toStdString();
  EXPECT_EQ(info.FileVersion(), QStringLiteral(SONIVEX_VERSION));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(info.FileVersion()).hasMatch())
      << info.FileVersion().toStdString();
  // The product version is expected to equal the file version.
  EXPECT_EQ(info.ProductVersion(), info.FileVersion());
  EXPECT_EQ(info.ProductName(), QStringLiteral("Sonivex"));
  EXPECT_EQ(info.InternalName(), QStringLiteral("core_tests"));
  EXPECT_EQ(info.FileDescription(), QStringLiteral("Sonivex logic tests"));
  EXPECT_EQ(info.Comments(), QStringLiteral("Built from commit " SONIVEX_COMMIT));
  EXPECT_EQ(info.LegalCopyright(), QStringLiteral("Copyright \u00a9 2026 Halvorin"));
  EXPECT_TRUE(info.LegalTrademarks().isEmpty());
  EXPECT_TRUE(info.Error().isEmpty());
}

TEST(VersionInfo, FilesWithoutTheBlockAndFilesThatAreNotThere) {
  QTemporaryDir dir;
  const QByteArray good = Block("040904b0", "040904b0", "1.2.3.4");
  struct TCase {
    const char* Name;
    QByteArray Bytes;  // empty: the file is not written
    bool Succeeds;
    QString Version;
    QString Error;
  };
  // Strings under a language other than the translation's give success with an empty version; a
  // translation too short or missing makes SetFileName fail with an error.
  const std::vector<TCase> cases = {
      {"64-bit little-endian with the block", MakeElf(true, false, {{".text", "code"}, {".sonivex.version", good}}),
       true, "1.2.3.4", ""},
      {"32-bit big-endian with the block", MakeElf(false, true, {{".sonivex.version", good}}), true, "1.2.3.4", ""},
      {"the strings under the translation's own language",
       MakeElf(true, false, {{".sonivex.version", Block("04070000", "04070000", "5.6.7.8")}}), true, "5.6.7.8", ""},
      {"strings under another language than the translation names",
       MakeElf(true, false, {{".sonivex.version", Block("040904b0", "04070000", "5.6.7.8")}}), true, "", ""},
      {"an ELF file without the section", MakeElf(true, false, {{".text", "code"}}), true, "", ""},
      {"a file that is not a program", "just text, no header", true, "", ""},
      {"an empty section", MakeElf(true, false, {{".sonivex.version", ""}}), true, "", ""},
      {"a translation shorter than four bytes", MakeElf(true, false, {{".sonivex.version", Block("0409", "0409", "1")}}),
       false, "", "Invalid language and code page identifier"},
      {"no translation at all",
       MakeElf(true, false, {{".sonivex.version", QByteArray("\\StringFileInfo\\040904b0\\FileVersion\0" "1\0", 40)}}),
       false, "", "Invalid language and code page identifier"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TVersionInfo info;
    // A read before leaves nothing behind.
    ASSERT_TRUE(info.SetFileName(RunningProgram()));
    // Every case writes the same file name, overwriting the bytes of the case before.
    const QString path = Write(dir, QStringLiteral("program"), c.Bytes);
    EXPECT_EQ(info.SetFileName(path), c.Succeeds);
    // FileName records the path even when the read fails.
    EXPECT_EQ(info.FileName(), path);
    EXPECT_EQ(info.FileVersion(), c.Version);
    EXPECT_EQ(info.Error(), c.Error);
    // With no version found, other strings are empty too, so nothing from the earlier read of the
    // running program remains.
    if (c.Version.isEmpty()) {
      EXPECT_TRUE(info.ProductName().isEmpty() && info.Comments().isEmpty());
    }
  }

  TVersionInfo info;
  ASSERT_TRUE(info.SetFileName(RunningProgram()));
  const QString missing = dir.filePath(QStringLiteral("no such program"));
  EXPECT_FALSE(info.SetFileName(missing));
  // A missing file fails with its path in the message and clears the values read before.
  EXPECT_EQ(info.Error(), QStringLiteral("File not found: ") + missing);
  EXPECT_TRUE(info.FileVersion().isEmpty());
  EXPECT_TRUE(info.LegalCopyright().isEmpty());
}

// Damaged headers point outside the file or at names that never end: nothing is read
// from beyond the file and nothing is found.
TEST(VersionInfo, DamagedElfFilesGiveNothingAndNoFault) {
  QTemporaryDir dir;
  // A 64-bit little-endian file whose section table has three entries: the null entry, the version
  // section and the name table.
  const QByteArray good = MakeElf(true, false, {{".sonivex.version", Block("040904b0", "040904b0", "1.2.3.4")}});
  const auto patched = [&](int offset, QByteArray bytes) {
    QByteArray file = good;
    file.replace(offset, bytes.size(), bytes);
    return file;
  };
  // The three 64-byte entries are the last bytes of the file, so the table begins 192 bytes before
  // its end.
  const qsizetype tableOffset = good.size() - 3 * 64;
  // Each case patches one header field: 0x28 is the table offset, 0x3A the entry size, 0x3E the
  // name table index; tableOffset + 64 is the version section's entry, with its offset at +24 and
  // its size at +32.
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"the section table beyond the end", patched(0x28, QByteArray("\xff\xff\xff\x00\x00\x00\x00\x00", 8))},
      {"a section entry too small", patched(0x3A, QByteArray("\x10\x00", 2))},
      {"the name table index out of range", patched(0x3E, QByteArray("\x09\x00", 2))},
      {"a section's contents beyond the end",
       patched(int(tableOffset + 64 + 24), QByteArray("\x00\x00\x00\x00\x01\x00\x00\x00", 8))},
      {"a section's size near the largest number",
       patched(int(tableOffset + 64 + 32), QByteArray("\xf0\xff\xff\xff\xff\xff\xff\xff", 8))},
      {"a name offset beyond the name table", patched(int(tableOffset + 64), QByteArray("\xff\xff\x00\x00", 4))},
      {"the file cut inside the table", good.left(good.size() - 10)},
      {"only the first bytes of a header", good.left(20)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TVersionInfo info;
    // A damaged file still succeeds, read as a file without the block, and its version is empty.
    EXPECT_TRUE(info.SetFileName(Write(dir, QStringLiteral("damaged"), bytes)));
    EXPECT_TRUE(info.FileVersion().isEmpty());
  }
}

}  // namespace
}  // namespace app
