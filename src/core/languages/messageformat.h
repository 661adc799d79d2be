#pragma once
// Message texts are printf-style patterns ("Total files: %d") that a language file may
// replace. A translated pattern is outside input: it is never handed to printf. The
// caller formats each value itself and the pattern only says where it goes, so a wrong
// or missing placeholder gives a wrong text, never a crash.

#include <initializer_list>

#include <QString>

namespace app {

// Puts `args` in the place of the pattern's placeholders in order: "%" with optional
// flags, width and precision and one of d i u x s f g; "%%" is a percent sign. A
// placeholder without an argument left becomes empty; any other "%" stays as it is.
QString FormatMessage(const QString& pattern, std::initializer_list<QString> args);

}  // namespace app
