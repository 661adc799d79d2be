#pragma once
// TLanguageFile: one language file (".lng"), an INI file read the way translators'
// files have always been read on the desktop, so existing files keep working:
// - section and key names match without regard to letter case;
// - blanks around a value are removed, then one pair of enclosing double or single
//   quotes; a value is one line and knows no escapes;
// - a key present with an empty value is empty text, distinct from a missing key;
// - at most 2047 characters of a value count;
// - a file starting with a UTF-16 byte-order mark is Unicode, one starting with the
//   UTF-8 mark is UTF-8, anything else is Windows-1252;
// - a missing or unreadable file reads as an empty one.
// Lines starting with ';' are comments. When a key appears twice, the first one counts.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace app {

class TLanguageFile {
 public:
  // The longest value, in UTF-16 code units.
  static constexpr int kMaxValueLength = 2047;

  TLanguageFile() = default;

  // Reads the whole file at once; nothing stays open.
  static TLanguageFile Load(const QString& path);
  static TLanguageFile FromBytes(const QByteArray& bytes);
  // Decodes the bytes of a file by its byte-order mark (see above).
  static QString DecodeText(const QByteArray& bytes);

  bool Has(const QString& section, const QString& key) const;
  bool Has(const QString& section, int key) const { return Has(section, QString::number(key)); }
  // The key's value, or `def` when the key, its section or the file is missing.
  QString Value(const QString& section, const QString& key, const QString& def = {}) const;
  QString Value(const QString& section, int key, const QString& def = {}) const {
    return Value(section, QString::number(key), def);
  }

  // Section names and their key names as the file spells them, in file order (a section
  // that appears twice is listed once, at its first place).
  QStringList Sections() const;
  QStringList Keys(const QString& section) const;
  bool IsEmpty() const { return Sections_.isEmpty(); }

 private:
  struct TSection {
    QString Name;
    QStringList KeyOrder;            // as written
    QHash<QString, QString> Values;  // case-folded key -> value
  };
  const TSection* Find(const QString& section) const;
  void Parse(const QString& text);

  QList<TSection> Sections_;
  QHash<QString, int> Index_;  // case-folded section name -> position in Sections_
};

}  // namespace app
