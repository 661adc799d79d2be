#include "jsonwriter.h"

#include <algorithm>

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

std::string JsonQuote(std::string_view utf8) {
  // Printable ASCII without quotes or backslashes, which most keys and values are, is
  // its own JSON text: a line per file of a large batch spent a tenth of its time here.
  const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
  });
  if (plain) {
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    out += utf8;
    out += '"';
    return out;
  }
  // A round trip through UTF-16 replaces whatever is not well-formed UTF-8.
  const std::string clean = tags::Utf16ToUtf8(tags::Utf8ToUtf16(utf8));
  std::string out = "\"";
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
  return out + '"';
}

void TJsonWriter::AppendString(std::string_view utf8) { Out_ += JsonQuote(utf8); }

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
