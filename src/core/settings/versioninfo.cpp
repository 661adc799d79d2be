/*
 * Reads a program file's version block from its ELF section and fills TVersionInfo's strings from
 * it. ReadVersionData follows the ELF header to the section header table and then to the
 * section-name table, and returns the bytes of the section with the matching name.
 * ParseVersionData splits those bytes into key and value pairs. SetFileName clears the strings,
 * then runs the two in turn.
 */
#include "versioninfo.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace app {

namespace {

constexpr char kSectionName[] = ".sonivex.version";
// No block of ours comes near this; a section claiming more is not one.
constexpr quint64 kMaxBlockSize = 64 * 1024;

// Reads `size` bytes at `offset`, or nothing when the file is shorter.
std::optional<QByteArray> ReadAt(QFile& file, quint64 offset, quint64 size) {
  // Writing the check as size > length - offset keeps offset + size from overflowing. For example,
  // offset 10 and size 30 in a 32-byte file fails, because 30 > 22.
  if (offset > quint64(file.size()) || size > quint64(file.size()) - offset) return std::nullopt;
  if (!file.seek(qint64(offset))) return std::nullopt;
  QByteArray bytes = file.read(qint64(size));
  if (quint64(bytes.size()) != size) return std::nullopt;
  return bytes;
}

class TElfFields {
 public:
  TElfFields(bool bigEndian) : BigEndian_(bigEndian) {}
  // Builds an unsigned value of width bytes, most significant byte first. For example, bytes 01 02
  // read little-endian give 0x0201, and read big-endian give 0x0102.
  quint64 Get(const QByteArray& bytes, int offset, int width) const {
    quint64 value = 0;
    for (int i = 0; i < width; ++i) {
      const quint64 byte = quint8(bytes[offset + (BigEndian_ ? i : width - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }

 private:
  bool BigEndian_;
};

}  // namespace

std::optional<QByteArray> TVersionInfo::ReadVersionData(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const std::optional<QByteArray> header = ReadAt(file, 0, 64);
  if (!header || !header->startsWith("\x7f" "ELF")) return std::nullopt;
  // In the ELF header, byte 4 is the class (1 for 32-bit, 2 for 64-bit) and byte 5 is the data
  // order (1 for little-endian, 2 for big-endian).
  const int elfClass = (*header)[4], order = (*header)[5];
  if ((elfClass != 1 && elfClass != 2) || (order != 1 && order != 2)) return std::nullopt;
  const bool wide = elfClass == 2;
  const TElfFields f(order == 2);

  // The table's offset, entry size, entry count and the index of the name table sit at different
  // header offsets for the two classes.
  const quint64 tableOffset = wide ? f.Get(*header, 0x28, 8) : f.Get(*header, 0x20, 4);
  const quint64 entrySize = f.Get(*header, wide ? 0x3A : 0x2E, 2);
  const quint64 count = f.Get(*header, wide ? 0x3C : 0x30, 2);
  const quint64 namesIndex = f.Get(*header, wide ? 0x3E : 0x32, 2);
  const quint64 minimumEntry = wide ? 64 : 40;
  // An entry of at least the standard header size keeps every field that section() reads inside
  // the table read below.
  if (entrySize < minimumEntry || count == 0 || namesIndex >= count) return std::nullopt;
  const std::optional<QByteArray> table = ReadAt(file, tableOffset, entrySize * count);
  if (!table) return std::nullopt;

  struct TSection {
    quint64 Name, Offset, Size;
  };
  const auto section = [&](quint64 index) {
    const int at = int(index * entrySize);
    return wide ? TSection{f.Get(*table, at, 4), f.Get(*table, at + 24, 8), f.Get(*table, at + 32, 8)}
                : TSection{f.Get(*table, at, 4), f.Get(*table, at + 16, 4), f.Get(*table, at + 20, 4)};
  };
  const TSection names = section(namesIndex);
  const std::optional<QByteArray> nameBytes = ReadAt(file, names.Offset, names.Size);
  if (!nameBytes) return std::nullopt;
  for (quint64 i = 0; i < count; ++i) {
    const TSection s = section(i);
    if (s.Name >= quint64(nameBytes->size())) continue;
    const char* name = nameBytes->constData() + s.Name;
    const qsizetype room = nameBytes->size() - qsizetype(s.Name);
    if (qstrnlen(name, uint(room)) == uint(room)) continue;  // not terminated inside the table
    if (qstrcmp(name, kSectionName) != 0) continue;
    // A matching section larger than kMaxBlockSize ends the search with nothing; no later section
    // with the same name is tried.
    if (s.Size > kMaxBlockSize) return std::nullopt;
    return ReadAt(file, s.Offset, s.Size);
  }
  return std::nullopt;
}

void TVersionInfo::Clear() {
  for (QString* s : {&Error_, &Comments_, &CompanyName_, &FileDescription_, &FileVersion_, &InternalName_,
                     &LegalCopyright_, &LegalTrademarks_, &OriginalFilename_, &ProductName_, &ProductVersion_})
    s->clear();
}

bool TVersionInfo::ParseVersionData(const QByteArray& data) {
  Clear();
  // The pairs, in the order they are stored; a key without its value ends the block.
  QList<QByteArray> parts = data.split('\0');
  // Only even positions are compared as keys, so a value that happens to equal a key is never
  // taken for one. The first match wins, and a missing key gives an empty string.
  const auto value = [&](const QByteArray& key) -> QString {
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
      if (parts[i] == key) return QString::fromUtf8(parts[i + 1]);
    return {};
  };
  // Eight hexadecimal digits decode to four bytes. Fewer than four bytes is an error.
  const QByteArray translation = QByteArray::fromHex(value(QByteArrayLiteral("\\VarFileInfo\\Translation")).toLatin1());
  if (translation.size() < 4) {
    Error_ = QStringLiteral("Invalid language and code page identifier");
    return false;
  }
  // Language first, then the code page, each as four lower-case hexadecimal digits.
  const QByteArray prefix = "\\StringFileInfo\\" + translation.left(4).toHex() + '\\';
  const std::pair<const char*, QString*> strings[] = {
      {"Comments", &Comments_},
      {"CompanyName", &CompanyName_},
      {"FileDescription", &FileDescription_},
      {"FileVersion", &FileVersion_},
      {"InternalName", &InternalName_},
      {"LegalCopyright", &LegalCopyright_},
      {"LegalTrademarks", &LegalTrademarks_},
      {"OriginalFilename", &OriginalFilename_},
      {"ProductName", &ProductName_},
      {"ProductVersion", &ProductVersion_},
  };
  for (const auto& [name, target] : strings) *target = value(prefix + name);
  return true;
}

bool TVersionInfo::SetFileName(const QString& fileName) {
  FileName_ = fileName;
  Clear();
  if (!QFileInfo::exists(fileName)) {
    Error_ = QStringLiteral("File not found: ") + fileName;
    return false;
  }
  const std::optional<QByteArray> data = ReadVersionData(fileName);
  if (!data || data->isEmpty()) return true;  // no block: every string stays empty
  return ParseVersionData(*data);
}

}  // namespace app
