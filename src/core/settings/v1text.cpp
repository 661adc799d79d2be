#include "v1text.h"

#include <memory>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "textcodec.h"

namespace app {

namespace {

// Building a transliterator compiles its rules, which takes far longer than using it;
// an instance is not safe to share between threads, so each thread keeps its own.
icu::Transliterator* ToAscii() {
  thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
        icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return transliterator.get();
}

bool Holds(char16_t c, tags::TCodePage page) {
  return tags::FirstUnencodable(std::u16string_view(&c, 1), page) == std::u16string_view::npos;
}

// A surrogate pair is one character: the run boundaries never split it.
size_t CharLength(std::u16string_view text, size_t at) {
  return at + 1 < text.size() && text[at] >= 0xD800 && text[at] < 0xDC00 && text[at + 1] >= 0xDC00 &&
                 text[at + 1] < 0xE000
             ? 2
             : 1;
}

std::u16string Transliterated(std::u16string_view run) {
  icu::Transliterator* transliterator = ToAscii();
  if (transliterator == nullptr) return std::u16string(run);
  icu::UnicodeString text(run.data(), int32_t(run.size()));
  transliterator->transliterate(text);
  return std::u16string(text.getBuffer(), size_t(text.length()));
}

}  // namespace

std::string_view V1TextWord(TV1Text choice) {
  switch (choice) {
    case TV1Text::Refuse:
      return "refuse";
    case TV1Text::Keep:
      return "keep";
    case TV1Text::Approximate:
      break;
  }
  return "approximate";
}

bool V1TextOfWord(std::string_view word, TV1Text& choice) {
  for (TV1Text c : {TV1Text::Approximate, TV1Text::Refuse, TV1Text::Keep}) {
    if (V1TextWord(c) == word) {
      choice = c;
      return true;
    }
  }
  return false;
}

std::u16string ApproximateForCodePage(std::u16string_view text, tags::TCodePage page) {
  if (!text.empty() && text.front() == 0xFEFF) text.remove_prefix(1);
  std::u16string out;
  out.reserve(text.size());
  size_t at = 0;
  while (at < text.size()) {
    if (Holds(text[at], page)) {
      out += text[at++];
      continue;
    }
    // The whole run goes through the transliterator at once, so that a script that
    // spells by syllables or words (Japanese kana) is read in its context.
    size_t end = at;
    while (end < text.size() && (CharLength(text, end) == 2 || !Holds(text[end], page))) end += CharLength(text, end);
    const std::u16string spelled = Transliterated(text.substr(at, end - at));
    for (size_t i = 0; i < spelled.size(); i += CharLength(spelled, i))
      out += Holds(spelled[i], page) ? spelled[i] : u'?';
    at = end;
  }
  return out;
}

}  // namespace app
