#pragma once
// Message texts are printf-style patterns ("Total files: %d") that a language file may
// replace. A translated pattern is outside input: it is never handed to printf. The
// caller formats each value itself and the pattern only says where it goes, so a wrong
// or missing placeholder gives a wrong text, never a crash.

#include <initializer_list>

#include <QString>
#include <QtGlobal>

namespace app {

// Puts `args` in the place of the pattern's placeholders in order: "%" with optional
// flags, width and precision and one of d i u x s f g; "%%" is a percent sign. A
// placeholder without an argument left becomes empty; any other "%" stays as it is.
QString FormatMessage(const QString& pattern, std::initializer_list<QString> args);

// Plural forms. A message that counts something gives its forms separated by "|", in
// the order the language's rule numbers them:
//   prOneOther  English, German, and any language the table does not know:
//               one (1) | other ("%d file was written.|%d files were written.")
//   prFrench    one (0 and 1) | other
//   prRussian   one (1, 21, 31 ...) | few (2-4, 22-24 ...) | many (0, 5-20, 25-30 ...)
// A file that gives fewer forms than its rule numbers uses its last form for the rest,
// so a single form (no "|") serves every count.
enum TPluralRule { prOneOther, prFrench, prRussian };

// The rule of a language by its name ("German", "French", "Russian"), letter case aside.
TPluralRule PluralRuleFor(const QString& language);
// The position of the form for `count` in the rule's order.
int PluralFormIndex(qint64 count, TPluralRule rule);
// The form of `forms` for `count`.
QString PluralForm(const QString& forms, qint64 count, TPluralRule rule);

}  // namespace app
