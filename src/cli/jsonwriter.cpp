#include "jsonwriter.h"

#include <array>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "textcodec.h"

namespace cli {

void TJsonWriter::BeforeValue() {
  if (AfterKey_) {
    AfterKey_ = false;
    return;
  }
  if (!HasItems_.empty()) {
    if (HasItems_.back()) Out_ += ',';
    HasItems_.back() = true;
  }
}

TJsonWriter& TJsonWriter::BeginObject() {
  // One allocation for a whole line of the usual length.
  if (Out_.empty()) Out_.reserve(256);
  BeforeValue();
  Out_ += '{';
  HasItems_.push_back(false);
  return *this;
}

TJsonWriter& TJsonWriter::EndObject() {
  Out_ += '}';
  HasItems_.pop_back();
  return *this;
}

TJsonWriter& TJsonWriter::BeginArray() {
  BeforeValue();
  Out_ += '[';
  HasItems_.push_back(false);
  return *this;
}

TJsonWriter& TJsonWriter::EndArray() {
  Out_ += ']';
  HasItems_.pop_back();
  return *this;
}

TJsonWriter& TJsonWriter::Key(std::string_view key) {
  BeforeValue();
  AppendString(key);
  Out_ += ':';
  AfterKey_ = true;
  return *this;
}

namespace {

// Bytes that stand for themselves inside a JSON string: printable ASCII other than the
// quote and the backslash. Anything else (controls, non-ASCII) takes the slow path.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[size_t(c)] = c != '"' && c != '\\';
  return plain;
}();

// Appends `utf8` quoted to `out`. Printable ASCII without quotes or backslashes, which
// most keys and values are, is its own JSON text and is appended as it stands, without
// a string of its own: a line per file of a large batch spent a tenth of its time here.
void AppendQuoted(std::string& out, std::string_view utf8) {
  size_t plain = 0;
  while (plain < utf8.size() && kPlain[static_cast<unsigned char>(utf8[plain])]) ++plain;
  out += '"';
  if (plain == utf8.size()) {
    out += utf8;
    out += '"';
    return;
  }
  // A round trip through UTF-16 replaces whatever is not well-formed UTF-8.
  const std::string clean = tags::Utf16ToUtf8(tags::Utf8ToUtf16(utf8));
  for (char ch : clean) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
  // Printable ASCII is its own JSON text; anything else takes the way of Value.
  const size_t start = out.size();
  out.resize(start + text.size() + 2);
  char* p = out.data() + start;
  *p++ = '"';
  for (const char16_t c : text) {
    if (c >= 0x80 || !kPlain[c]) {
      out.resize(start);
      AppendQuoted(out, tags::Utf16ToUtf8(text));
      return;
    }
    *p++ = char(c);
  }
  *p = '"';
}

std::string JsonQuote(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  AppendQuoted(out, utf8);
  return out;
}

void TJsonWriter::AppendString(std::string_view utf8) { AppendQuoted(Out_, utf8); }

TJsonWriter& TJsonWriter::Value(std::string_view utf8) {
  BeforeValue();
  AppendString(utf8);
  return *this;
}

TJsonWriter& TJsonWriter::Value(std::u16string_view text) {
  BeforeValue();
  AppendString(tags::Utf16ToUtf8(text));
  return *this;
}

TJsonWriter& TJsonWriter::Value(bool value) {
  BeforeValue();
  Out_ += value ? "true" : "false";
  return *this;
}

TJsonWriter& TJsonWriter::Value(int64_t value) {
  BeforeValue();
  Out_ += std::to_string(value);
  return *this;
}

TJsonWriter& TJsonWriter::Value(uint64_t value) {
  BeforeValue();
  Out_ += std::to_string(value);
  return *this;
}

TJsonWriter& TJsonWriter::Value(double value) {
  BeforeValue();
  if (!std::isfinite(value)) {
    Out_ += "null";
    return *this;
  }
  // The shortest form that reads back as the same number.
  char buf[32];
  for (int precision = 15; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, value);
    if (std::strtod(buf, nullptr) == value) break;
  }
  Out_ += buf;
  return *this;
}

TJsonWriter& TJsonWriter::Null() {
  BeforeValue();
  Out_ += "null";
  return *this;
}

void WriteWarnings(TJsonWriter& json, const std::vector<std::string>& warnings) {
  if (warnings.empty()) return;
  json.Key("warnings").BeginArray();
  for (const std::string& w : warnings) json.Value(w);
  json.EndArray();
}

void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace cli
