#pragma once
// The version information of a program file (see versionresource.h): the strings the
// about box and `--version` show, read from the file's ".sonivex.version" section.

#include <optional>

#include <QByteArray>
#include <QString>

namespace app {

class TVersionInfo {
 public:
  // Reads the information of `fileName` at once; every string is emptied first. A file
  // without the section (not an ELF file, or a program built without it) leaves them
  // empty and is no error. Errors, with the strings left empty: "File not found: "
  // followed by the name; "Invalid language and code page identifier" for a block whose
  // translation is shorter than four bytes. Returns false on an error (see Error()).
  bool SetFileName(const QString& fileName);
  const QString& FileName() const { return FileName_; }
  const QString& Error() const { return Error_; }

  // The strings of the block; empty when absent.
  const QString& Comments() const { return Comments_; }
  const QString& CompanyName() const { return CompanyName_; }
  const QString& FileDescription() const { return FileDescription_; }
  const QString& FileVersion() const { return FileVersion_; }
  const QString& InternalName() const { return InternalName_; }
  const QString& LegalCopyright() const { return LegalCopyright_; }
  const QString& LegalTrademarks() const { return LegalTrademarks_; }
  const QString& OriginalFilename() const { return OriginalFilename_; }
  const QString& ProductName() const { return ProductName_; }
  const QString& ProductVersion() const { return ProductVersion_; }

  // The bytes of the block in an ELF file (32 or 64 bits, either byte order); none when
  // the file cannot be read, is no ELF file or has no such section.
  static std::optional<QByteArray> ReadVersionData(const QString& fileName);
  // Fills the strings from a block's bytes; false (with Error()) when its translation is
  // too short.
  bool ParseVersionData(const QByteArray& data);

 private:
  void Clear();

  QString FileName_, Error_;
  QString Comments_, CompanyName_, FileDescription_, FileVersion_, InternalName_, LegalCopyright_,
      LegalTrademarks_, OriginalFilename_, ProductName_, ProductVersion_;
};

}  // namespace app
