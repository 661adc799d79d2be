/*
 * Holds the fixed list of single-byte code page names and checks a name against it by exact,
 * case-sensitive match.
 */
#include "codepages.h"

namespace app {

QStringList CodePageNames() {
  return {QStringLiteral("Windows-1252"), QStringLiteral("Windows-1250"), QStringLiteral("Windows-1251"),
          QStringLiteral("Windows-1253"), QStringLiteral("Windows-1254"), QStringLiteral("Windows-1257"),
          QStringLiteral("KOI8-R"),       QStringLiteral("ISO-8859-1"),   QStringLiteral("ISO-8859-2"),
          QStringLiteral("ISO-8859-5"),   QStringLiteral("ISO-8859-7"),   QStringLiteral("ISO-8859-9")};
}

bool IsCodePageName(const QString& name) { return CodePageNames().contains(name); }

}  // namespace app
