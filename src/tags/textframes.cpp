/*
 * Turns property values into ID3v2 text frames and reads them back. A table built from a row macro
 * gives each property a frame kind, a form, a cut length and whether its frame depends on the tag
 * version. Set looks up that row, trims and checks the text, then writes it through
 * SetEncodedText, SetByteText, SetInteger or SetTimeStamp. Each of these builds an encoding byte
 * plus the text and hands it to SetFirstFrame, or passes an empty payload for empty text. Year and
 * recording time are written as one another when the version to save cannot hold one of them.
 */
#include "textframes.h"

#include "id3v2tag.h"
#include "tagsconsts.h"
#include "textcodec.h"

namespace tags {
namespace {

// There is one entry per row of the property macro, in its order. FindTextFrameProperty searches
// by name, so a name listed twice only ever finds its first row.
constexpr TTextFrameProperty kProperties[] = {
#define SONIVEX_TEXT_PROPERTY_ROW(name, kind, form, cut, restricted) \
  {#name, kind, TTextForm::form, cut, restricted},
    SONIVEX_TEXT_FRAME_PROPERTIES(SONIVEX_TEXT_PROPERTY_ROW)
#undef SONIVEX_TEXT_PROPERTY_ROW
};

// A count of 0 or below means no limit; for example, "abcdef" with count 4 gives "abcd", and "ab"
// with count 4 stays "ab".
std::u16string_view Cut(std::u16string_view text, int count) {
  return count > 0 && text.size() > size_t(count) ? text.substr(0, size_t(count)) : text;
}

// Fails before reading when the field would run past the end. After a non-digit, value holds a
// partial sum, so callers use it only when the result is true.
bool ParseDigits(std::u16string_view text, size_t pos, size_t count, int& value) {
  if (pos + count > text.size()) return false;
  value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    value = value * 10 + (text[i] - u'0');
  }
  return true;
}

bool IsValidDate(std::u16string_view t) {
  int year, month, day;
  if (t.size() != 10 || t[4] != u'-' || t[7] != u'-') return false;
  if (!ParseDigits(t, 0, 4, year) || !ParseDigits(t, 5, 2, month) || !ParseDigits(t, 8, 2, day))
    return false;
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Year 2000 is divisible by 400 and so gets a 29-day February, while 1900 fails the century rule
  // and keeps 28.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool IsValidTime(std::u16string_view t) {
  int hour, minute, second;
  // Accepts HH, HH:MM or HH:MM:SS; for example, "23:59:60" fails on the seconds and "24" fails on
  // the hour.
  if (t.size() == 2) return ParseDigits(t, 0, 2, hour) && hour < 24;
  if (t.size() != 5 && t.size() != 8) return false;
  if (t[2] != u':' || !ParseDigits(t, 0, 2, hour) || !ParseDigits(t, 3, 2, minute)) return false;
  if (hour > 23 || minute > 59) return false;
  if (t.size() == 5) return true;
  return t[5] == u':' && ParseDigits(t, 6, 2, second) && second < 60;
}

std::string ForMessage(std::u16string_view text) { return Utf16ToUtf8(text); }

}  // namespace

std::span<const TTextFrameProperty> TextFrameProperties() { return kProperties; }

const TTextFrameProperty* FindTextFrameProperty(std::string_view name) {
  for (const TTextFrameProperty& p : kProperties)
    if (name == p.Name) return &p;
  return nullptr;
}

bool IsValidInteger(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (!text.empty() && (text[0] == u'+' || text[0] == u'-')) {
    negative = text[0] == u'-';
    i = 1;
  }
  if (i == text.size()) return false;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return false;
    value = value * 10 + (text[i] - u'0');
    // Checking inside the loop keeps value from overflowing even on long digit runs. A minus sign
    // allows one more, so "-2147483648" passes and "2147483648" fails; an empty text or a lone
    // sign fails earlier.
    if (value > int64_t(INT32_MAX) + (negative ? 1 : 0)) return false;
  }
  return true;
}

bool IsValidTimeStamp(std::u16string_view text) {
  std::u16string test(text);
  // A year alone gets "-01-01" and a year-month gets "-01", so both go through IsValidDate as full
  // dates.
  if (text.size() == 4) test += u"-01-01";
  else if (text.size() == 7) test += u"-01";
  if (test.size() == 10) return IsValidDate(test);
  // After the date there must be a space or T and at least two more characters, which IsValidTime
  // then checks. A date plus a bare separator, 11 characters, is rejected here.
  if (test.size() < 12 || (test[10] != u' ' && test[10] != u'T')) return false;
  return IsValidDate(std::u16string_view(test).substr(0, 10)) &&
         IsValidTime(std::u16string_view(test).substr(11));
}

std::u16string TID3v2TextFrames::GetText(TID3v2FrameID kind) const {
  const TID3v2Frame* frame = FirstFrame(kind);
  if (frame == nullptr || frame->DataSize() == 0) return {};
  // Decoded in place: a folder scan reads a dozen of these per file.
  const std::span<const uint8_t> payload = frame->Data().Span();
  // The first payload byte is the encoding and the rest is the text. The DataSize check above
  // guarantees payload[0] exists.
  return DecodeText(payload.subspan(1), payload[0]);
}

bool TID3v2TextFrames::CheckFrameVersion(TID3v2FrameID kind) {
  // Every frame of a kind that the version to save cannot carry is deleted, so none of them is
  // written.
  if (IsFrameSupported(kind, Owner()->VersionToSave())) return true;
  DeleteAllFrames(kind);
  return false;
}

void TID3v2TextFrames::SetEncodedText(TID3v2FrameID kind, std::u16string_view text) {
  if (text.empty()) return SetFirstFrame(kind, {});
  TMemoryStream payload;
  const TID3v2Encoding encoding = TagEncoding();
  payload.WriteByte(encoding);
  WriteEncodedText(payload, encoding, text);
  SetFirstFrame(kind, std::move(payload.Bytes()));
}

void TID3v2TextFrames::SetByteText(TID3v2FrameID kind, std::u16string_view text) {
  if (text.empty()) return SetFirstFrame(kind, {});
  TMemoryStream payload;
  // This is always encoding 0, whatever the tag encoding. WideToAnsi turns characters outside
  // Windows-1252 into '?'.
  payload.WriteByte(ienISO_8859_1);
  WriteEncodedText(payload, ienISO_8859_1, text);
  SetFirstFrame(kind, std::move(payload.Bytes()));
}

bool TID3v2TextFrames::SetInteger(TID3v2FrameID kind, std::u16string_view text) {
  if (text.empty()) {
    SetFirstFrame(kind, {});
    return true;
  }
  if (!IsValidInteger(text)) {
    // The text is converted to UTF-8 so that %s can take it, and Owner supplies the name that
    // prefixes the message.
    ShowTagErrorFmt(sNotValidInteger, Owner(), ForMessage(text).c_str());
    return false;
  }
  SetByteText(kind, text);
  return true;
}

bool TID3v2TextFrames::SetTimeStamp(TID3v2FrameID kind, std::u16string_view text) {
  if (!IsActive()) return true;
  if (text.empty()) {
    SetFirstFrame(kind, {});
    return true;
  }
  if (!IsValidTimeStamp(text)) {
    ShowTagErrorFmt(sNotValidTimestamp, Owner(), ForMessage(text).c_str());
    return false;
  }
  SetByteText(kind, text);
  return true;
}

bool TID3v2TextFrames::Set(const TTextFrameProperty& property, std::u16string_view text) {
  if (!IsActive()) return true;
  // Year and recording time stand in for each other: each writes the other's frame in
  // a version that cannot carry its own.
  if (property.Kind == fiYear && !CheckFrameVersion(fiYear)) {
    // The year of a full recording time is already this year: cutting the time down to
    // it would only lose the date.
    const std::u16string current = GetText(fiRecordingTime);
    // When the stored recording time is longer than a year and starts with the same four
    // characters as the new year, it is left as it is.
    if (!text.empty() && current.size() > 4 && std::u16string_view(current).substr(0, 4) == Cut(text, 4)) return true;
    return SetTimeStamp(fiRecordingTime, Cut(text, 4));
  }
  if (property.Kind == fiRecordingTime && !CheckFrameVersion(fiRecordingTime)) {
    // Only the first four characters go to the year frame. A year that is not an integer returns
    // false here and writes no date or time. An empty text only clears the year.
    if (!SetInteger(fiYear, Cut(text, 4))) return false;
    // The versions without a recording time keep its date (DDMM) and time (HHMM) in
    // frames of their own; what the text does not have is left as it is.
    if (IsValidTimeStamp(text) && text.size() >= 10) {
      // "YYYY-MM-DDTHH:MM" gives the date frame "DDMM" from characters 8–9 then 5–6, and the time
      // frame "HHMM" from 11–12 then 14–15. A valid "YYYY-MM-DD HH" is 13 characters long and so
      // writes no time.
      SetByteText(fiDate, std::u16string(text.substr(8, 2)) + std::u16string(text.substr(5, 2)));
      if (text.size() >= 16) SetByteText(fiTime, std::u16string(text.substr(11, 2)) + std::u16string(text.substr(14, 2)));
    }
    return true;
  }
  // A restricted property in a version that cannot hold it has its frames removed and still
  // reports success.
  if (property.Restricted && !CheckFrameVersion(property.Kind)) return true;
  // The text is cut before the form is chosen, so integer and timestamp checks see only the cut
  // text.
  text = Cut(text, property.Cut);
  switch (property.Form) {
    case TTextForm::Encoded:
      SetEncodedText(property.Kind, text);
      return true;
    case TTextForm::ByteText:
      SetByteText(property.Kind, text);
      return true;
    case TTextForm::Integer:
      return SetInteger(property.Kind, text);
    case TTextForm::TimeStamp:
      return SetTimeStamp(property.Kind, text);
  }
  return true;
}

}  // namespace tags
