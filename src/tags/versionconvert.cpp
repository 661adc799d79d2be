#include "versionconvert.h"

#include <algorithm>
#include <span>

#include "id3v2frame.h"
#include "pictures.h"
#include "textcodec.h"

namespace tags {
namespace {

// What a conversion of one payload came to.
enum class TOutcome { Keep, Converted, Drop };

bool IsDigits(std::u16string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool EncodingDefined(uint8_t encoding, int major) { return encoding <= ienUTF_16 || (major == 4 && encoding <= ienUTF_8); }

int LayoutOf(const TID3v2Frame& frame, int majorRead, int target) {
  if (frame.LayoutVersion() >= 2 && frame.LayoutVersion() <= 4) return frame.LayoutVersion();
  // A frame made by hand in a tag read from no file is taken as built for the target.
  return majorRead >= 2 && majorRead <= 4 ? majorRead : target;
}

// A payload that can be read and rewritten: not still compressed, not encrypted.
bool Readable(const TID3v2Frame& frame) {
  return frame.DataSize() > 0 && !frame.StoredCompressed() && !frame.Flags().Has(fhfEncrypted);
}

// One string from `pos` up to its terminator (consumed) or the end of `p`. Encoding 1
// follows its own byte-order mark, which each string of a frame may carry.
std::u16string ReadString(std::span<const uint8_t> p, size_t& pos, uint8_t encoding, bool& terminated) {
  terminated = false;
  if (encoding == ienISO_8859_1 || encoding == ienUTF_8) {
    size_t end = pos;
    while (end < p.size() && p[end] != 0) ++end;
    const std::string_view bytes(reinterpret_cast<const char*>(p.data() + pos), end - pos);
    terminated = end < p.size();
    pos = terminated ? end + 1 : end;
    return encoding == ienISO_8859_1 ? AnsiToWide(bytes) : Utf8ToUtf16(bytes);
  }
  std::u16string out;
  bool little = encoding == ienUTF_16;
  bool first = true;
  while (pos + 2 <= p.size()) {
    const uint8_t a = p[pos], b = p[pos + 1];
    pos += 2;
    if (a == 0 && b == 0) {
      terminated = true;
      return out;
    }
    if (first && ((a == 0xFF && b == 0xFE) || (a == 0xFE && b == 0xFF))) {
      little = a == 0xFF;
      first = false;
      continue;
    }
    first = false;
    out += little ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
  }
  pos = p.size();
  return out;
}

// An empty string too: in UTF-16 it still carries its byte-order mark, without which
// FFmpeg-based readers drop the whole frame.
void WriteString(TMemoryStream& out, uint8_t encoding, std::u16string_view text, bool terminate) {
  WriteEncodedText(out, encoding, text);
  if (terminate) WriteTerminator(out, encoding);
}

std::u16string FirstValue(const TID3v2Frame& frame) {
  const std::span<const uint8_t> p = frame.Data().Span();
  if (p.empty() || p[0] > ienUTF_8) return {};
  size_t pos = 1;
  bool terminated = false;
  std::u16string text = ReadString(p, pos, p[0], terminated);
  while (!text.empty() && text.back() <= 0x20) text.pop_back();
  while (!text.empty() && text.front() <= 0x20) text.erase(0, 1);
  return text;
}

std::vector<std::u16string> Values(const TID3v2Frame& frame) {
  std::vector<std::u16string> values;
  const std::span<const uint8_t> p = frame.Data().Span();
  if (p.empty() || p[0] > ienUTF_8) return values;
  size_t pos = 1;
  bool terminated = false;
  while (pos < p.size()) values.push_back(ReadString(p, pos, p[0], terminated));
  return values;
}

// --- Field layouts -----------------------------------------------------------------------

// The fields after the encoding byte, one letter each: a digit is that many plain bytes,
// Z a plain string up to its zero byte, T one terminated text, V the rest as text values
// (joined with "/" where 2.4's list of values goes to a version without one), P the rest
// as text kept in its parts (pairs of involved people, a comment's text), M a picture's
// image field, S synchronised text entries (text, then a 4-byte time), R the rest as is.
// Empty: a layout whose text the engine does not rewrite.
std::string_view FieldLayout(TID3v2FrameID kind, const TID3v2FrameName& name) {
  switch (kind) {
    case fiUserText: return "TV";
    case fiInvolvedPeople:
    case fiInvolvedPeople2:
    case fiMusicianCredits: return "P";
    case fiComments:
    case fiUnsychronizedLyric: return "3TP";
    case fiTermsOfUse: return "3P";
    case fiAttachedPicture: return "M1TR";
    case fiWWWUser: return "TR";
    // Price, valid until (yyyymmdd), contact URL, received as, seller, description,
    // logo MIME type, logo: only the seller and the description follow the encoding.
    case fiCommercial: return "Z8Z1TTZR";
    // Price paid, date of purchase (yyyymmdd), seller.
    case fiOwnership: return "Z8P";
    case fiGeneralObject: return "ZTTR";
    case fiSynchronizedLyric: return "311TS";
    case fiUnknown:
      // Text frames nobody listed (TCAT, TDES, TGID, ...) share the one text layout.
      return name[0] == 'T' && name[3] != 0 ? "V" : "";
    default: {
      const char* listed = FrameTableRow(kind).Name2324;
      return listed != nullptr && listed[0] == 'T' ? "V" : "";
    }
  }
}

std::u16string Join(const std::vector<std::u16string>& values) {
  std::u16string joined;
  for (size_t i = 0; i < values.size(); ++i) joined += (i ? u"/" : u"") + values[i];
  return joined;
}

TOutcome ConvertPayload(TID3v2FrameID kind, const TID3v2FrameName& name, const TBytes& payload, int from, int to,
                        TBytes& result);

// CHAP and CTOC carry frames inside them, whose headers differ as the tag's do: plain
// sizes in 2.3, sync-safe ones in 2.4, and flags at other bits.
TOutcome ConvertChapter(bool toc, const TBytes& p, int from, int to, TBytes& result) {
  TMemoryStream out;
  size_t pos = 0;
  const auto copyString = [&] {
    const auto end = std::find(p.begin() + std::ptrdiff_t(pos), p.end(), uint8_t(0));
    if (end == p.end()) return false;
    const size_t next = size_t(end - p.begin()) + 1;
    out.Write(p.data() + pos, next - pos);
    pos = next;
    return true;
  };
  if (!copyString()) return TOutcome::Keep;
  const size_t fixed = toc ? 2 : 16;
  if (p.size() - pos < fixed) return TOutcome::Keep;
  const size_t entries = toc ? p[pos + 1] : 0;
  out.Write(p.data() + pos, fixed);
  pos += fixed;
  for (size_t i = 0; i < entries; ++i)
    if (!copyString()) return TOutcome::Keep;
  while (pos + 10 <= p.size()) {
    TID3v2FrameName subName{};
    std::copy(p.begin() + std::ptrdiff_t(pos), p.begin() + std::ptrdiff_t(pos + 4), subName.begin());
    if (!IsValidFrameName(subName, from)) break;
    const uint8_t* h = p.data() + pos;
    const uint32_t size = from == 4 ? DecodeSyncSafe(std::span<const uint8_t>(h + 4, 4))
                                    : ReadBigEndian(std::span<const uint8_t>(h + 4, 4));
    // Flags that change the payload's form (compression, encryption, grouping) would
    // need the sub-frame taken apart further than a chapter is worth; the frame goes,
    // and is named, rather than being written with headers its readers misread.
    if (h[9] != 0 || size > p.size() - pos - 10) return TOutcome::Drop;
    const TBytes sub(h + 10, h + 10 + size);
    TBytes converted;
    const TOutcome outcome = ConvertPayload(FrameNameToID(subName, from), subName, sub, from, to, converted);
    if (outcome == TOutcome::Drop) return TOutcome::Drop;
    const TBytes& body = outcome == TOutcome::Converted ? converted : sub;
    out.Write(subName.data(), 4);
    if (to == 4) WriteSyncSafe(out, uint32_t(body.size()), 4);
    else WriteBigEndian(out, uint32_t(body.size()), 4);
    const uint8_t status = h[8];
    out.WriteByte(from == 4 ? uint8_t((status & 0x70) << 1) : uint8_t((status & 0xE0) >> 1));
    out.WriteByte(0);
    out.Write(body.data(), body.size());
    pos += 10 + size;
  }
  // Anything after the sub-frames that is not padding is no frame either side can read.
  if (std::any_of(p.begin() + std::ptrdiff_t(pos), p.end(), [](uint8_t b) { return b != 0; })) return TOutcome::Drop;
  result = std::move(out.Bytes());
  return TOutcome::Converted;
}

// Rewrites a payload laid out for major version `from` as `to` has it: an encoding `to`
// defines, its picture field, its chapter headers, 2.4's lists of values joined below
// 2.4. Keep when nothing in it differs between the two.
TOutcome ConvertPayload(TID3v2FrameID kind, const TID3v2FrameName& name, const TBytes& p, int from, int to,
                        TBytes& result) {
  if (from == to || p.empty()) return TOutcome::Keep;
  if (kind == fiUnknown && from >= 3 && to >= 3) {
    const std::string text = FrameNameText(name);
    if (text == "CHAP" || text == "CTOC") return ConvertChapter(text == "CTOC", p, from, to, result);
  }
  const std::string_view layout = FieldLayout(kind, name);
  const bool pictureField = layout.find('M') != std::string_view::npos && (from == 2) != (to == 2);
  // With an encoding byte nobody defines, no field after it can be told apart.
  if (layout.empty() || p[0] > ienUTF_8) return TOutcome::Keep;
  const uint8_t encoding = p[0];
  const uint8_t target = EncodingDefined(encoding, to) ? encoding : uint8_t(ienUTF_16);
  const bool joinValues = from == 4 && to < 4;
  bool changed = target != encoding || pictureField;

  TMemoryStream out;
  out.WriteByte(target);
  size_t pos = 1;
  const auto text = [&](bool& terminated) { return ReadString(p, pos, encoding, terminated); };
  const auto copy = [&](size_t count) {
    count = std::min(count, p.size() - pos);
    out.Write(p.data() + pos, count);
    pos += count;
  };
  for (const char field : layout) {
    if (pos > p.size()) break;
    bool terminated = false;
    switch (field) {
      case '1':
      case '3':
      case '8':
        copy(size_t(field - '0'));
        break;
      case 'Z': {
        const auto end = std::find(p.begin() + std::ptrdiff_t(pos), p.end(), uint8_t(0));
        copy(size_t(end - p.begin()) - pos + (end != p.end() ? 1 : 0));
        break;
      }
      case 'R':
        copy(p.size() - pos);
        break;
      case 'T':
        WriteString(out, target, text(terminated), true);
        break;
      case 'V':
      case 'P': {
        std::vector<std::u16string> values;
        while (pos < p.size()) values.push_back(text(terminated));
        // Terminators at the end of a list close it; they hold no values to join.
        if (field == 'V' && joinValues)
          while (values.size() > 1 && values.back().empty()) values.pop_back();
        if (field == 'V' && joinValues && values.size() > 1) {
          values = {Join(values)};
          terminated = false;
          changed = true;
        }
        for (size_t i = 0; i < values.size(); ++i)
          WriteString(out, target, values[i], i + 1 < values.size() || terminated);
        break;
      }
      case 'S':
        while (pos < p.size()) {
          WriteString(out, target, text(terminated), true);
          copy(4);
        }
        break;
      case 'M': {
        if (from == 2) {
          std::string format(reinterpret_cast<const char*>(p.data() + pos), std::min<size_t>(3, p.size() - pos));
          pos += format.size();
          if (!pictureField) {
            out.Write(format.data(), format.size());
            break;
          }
          const std::string mime = PictureFormatToMIMEType(format);
          out.Write(mime.data(), mime.size());
          out.WriteByte(0);
          break;
        }
        const auto end = std::find(p.begin() + std::ptrdiff_t(pos), p.end(), uint8_t(0));
        // A MIME type that never ends leaves nothing to tell the fields after it apart.
        if (end == p.end()) return TOutcome::Keep;
        const std::string mime(p.begin() + std::ptrdiff_t(pos), end);
        pos = size_t(end - p.begin()) + 1;
        if (!pictureField) {
          out.Write(mime.data(), mime.size());
          out.WriteByte(0);
          break;
        }
        const std::string format = MIMETypeToPictureFormat(mime);
        out.Write(format.data(), format.size());
        break;
      }
      default:
        break;
    }
  }
  if (!changed) return TOutcome::Keep;
  result = std::move(out.Bytes());
  return TOutcome::Converted;
}

// --- Kinds that one version has and another has not ----------------------------------

TID3v2Frame* FirstWithData(TID3v2Frames& frames, TID3v2FrameID kind) {
  for (int i = 0; i < frames.Count(); ++i)
    if (frames[i].FrameID() == kind && frames[i].DataSize() > 0) return &frames[i];
  return nullptr;
}

int CountWithData(TID3v2Frames& frames, TID3v2FrameID kind) {
  int count = 0;
  for (int i = 0; i < frames.Count(); ++i) count += frames[i].FrameID() == kind && frames[i].DataSize() > 0;
  return count;
}

// A text frame of the kind, in encoding 0, named and laid out for `to`, at `index`.
void PutText(TID3v2Frames& frames, int index, TID3v2FrameID kind, std::u16string_view text, int to) {
  TID3v2Frame& frame = frames.Insert(index);
  frame.SetFrameIDAndName(kind, FrameIDToName(kind, to));
  TMemoryStream payload;
  payload.WriteByte(ienISO_8859_1);
  WriteEncodedText(payload, ienISO_8859_1, text);
  frame.SetData(std::move(payload.Bytes()));
  frame.SetLayoutVersion(to);
}

// Replaces `source` with a text frame of `kind` holding `text`.
void ReplaceWithText(TID3v2Frames& frames, TID3v2Frame& source, TID3v2FrameID kind, std::u16string_view text, int to) {
  const int index = source.Index();
  frames.Delete(index);
  PutText(frames, index, kind, text, to);
}

// 2.4's recording time "yyyy-MM-ddTHH:mm" is year, date (DDMM) and time (HHMM) before it.
void SplitRecordingTime(TID3v2Frames& frames, int to) {
  TID3v2Frame* time = FirstWithData(frames, fiRecordingTime);
  if (time == nullptr || !Readable(*time) || FirstWithData(frames, fiYear) != nullptr) return;
  const std::u16string stamp = FirstValue(*time);
  if (stamp.size() < 4 || !IsDigits(stamp.substr(0, 4))) return;
  int index = time->Index();
  const bool hasDate = stamp.size() >= 10 && stamp[4] == u'-' && stamp[7] == u'-' && IsDigits(stamp.substr(5, 2)) &&
                       IsDigits(stamp.substr(8, 2));
  const bool hasTime = hasDate && stamp.size() >= 16 && (stamp[10] == u'T' || stamp[10] == u' ') &&
                       stamp[13] == u':' && IsDigits(stamp.substr(11, 2)) && IsDigits(stamp.substr(14, 2));
  ReplaceWithText(frames, *time, fiYear, stamp.substr(0, 4), to);
  if (hasDate && FirstWithData(frames, fiDate) == nullptr)
    PutText(frames, ++index, fiDate, stamp.substr(8, 2) + stamp.substr(5, 2), to);
  if (hasTime && FirstWithData(frames, fiTime) == nullptr)
    PutText(frames, ++index, fiTime, stamp.substr(11, 2) + stamp.substr(14, 2), to);
}

// Year, date and time before 2.4 are its one recording time.
void JoinRecordingTime(TID3v2Frames& frames, int to) {
  TID3v2Frame* year = FirstWithData(frames, fiYear);
  if (year == nullptr || !Readable(*year) || FirstWithData(frames, fiRecordingTime) != nullptr) return;
  std::u16string stamp = FirstValue(*year);
  if (stamp.size() != 4 || !IsDigits(stamp)) return;
  TID3v2Frame* date = FirstWithData(frames, fiDate);
  const std::u16string ddmm = date != nullptr && Readable(*date) ? FirstValue(*date) : u"";
  if (ddmm.size() == 4 && IsDigits(ddmm)) {
    stamp += u"-" + ddmm.substr(2, 2) + u"-" + ddmm.substr(0, 2);
    frames.Delete(date->Index());
    TID3v2Frame* time = FirstWithData(frames, fiTime);
    const std::u16string hhmm = time != nullptr && Readable(*time) ? FirstValue(*time) : u"";
    if (hhmm.size() == 4 && IsDigits(hhmm)) {
      stamp += u"T" + hhmm.substr(0, 2) + u":" + hhmm.substr(2, 2);
      frames.Delete(time->Index());
    }
  }
  ReplaceWithText(frames, *FirstWithData(frames, fiYear), fiRecordingTime, stamp, to);
}

void ConvertOriginalYear(TID3v2Frames& frames, int to) {
  if (to == 4) {
    TID3v2Frame* year = FirstWithData(frames, fiOriginalReleaseYear);
    if (year == nullptr || !Readable(*year) || FirstWithData(frames, fiOriginalReleaseTime) != nullptr) return;
    const std::u16string text = FirstValue(*year);
    if (text.size() == 4 && IsDigits(text)) ReplaceWithText(frames, *year, fiOriginalReleaseTime, text, to);
    return;
  }
  TID3v2Frame* time = FirstWithData(frames, fiOriginalReleaseTime);
  if (time == nullptr || !Readable(*time) || FirstWithData(frames, fiOriginalReleaseYear) != nullptr) return;
  const std::u16string text = FirstValue(*time);
  if (text.size() >= 4 && IsDigits(text.substr(0, 4)))
    ReplaceWithText(frames, *time, fiOriginalReleaseYear, text.substr(0, 4), to);
}

// 2.4 splits the involved people into two lists (roles, and musicians by instrument);
// before it they are one, in the same layout of name pairs.
void ConvertInvolvedPeople(TID3v2Frames& frames, int to) {
  if (to == 4) {
    TID3v2Frame* people = FirstWithData(frames, fiInvolvedPeople);
    if (people != nullptr && FirstWithData(frames, fiInvolvedPeople2) == nullptr)
      people->SetFrameIDAndName(fiInvolvedPeople2, FrameIDToName(fiInvolvedPeople2, to));
    return;
  }
  if (FirstWithData(frames, fiInvolvedPeople) != nullptr) return;
  // One list alone is the older frame as it stands.
  TID3v2Frame* roles = FirstWithData(frames, fiInvolvedPeople2);
  TID3v2Frame* musicians = FirstWithData(frames, fiMusicianCredits);
  if ((roles == nullptr) != (musicians == nullptr) && CountWithData(frames, fiInvolvedPeople2) <= 1 &&
      CountWithData(frames, fiMusicianCredits) <= 1) {
    TID3v2Frame* only = roles != nullptr ? roles : musicians;
    if (Readable(*only) && EncodingDefined(only->Data().Bytes()[0], to)) {
      only->SetFrameIDAndName(fiInvolvedPeople, FrameIDToName(fiInvolvedPeople, to));
      return;
    }
  }
  std::vector<std::u16string> pairs;
  uint8_t encoding = 0xFF;
  int index = -1;
  for (int i = 0; i < frames.Count();) {
    TID3v2Frame& frame = frames[i];
    if ((frame.FrameID() != fiInvolvedPeople2 && frame.FrameID() != fiMusicianCredits) || !Readable(frame) ||
        frame.Data().Bytes()[0] > ienUTF_8) {
      ++i;
      continue;
    }
    std::vector<std::u16string> values = Values(frame);
    if (values.size() % 2) values.emplace_back();
    pairs.insert(pairs.end(), values.begin(), values.end());
    if (encoding == 0xFF) encoding = frame.Data().Bytes()[0];
    if (index < 0) index = i;
    frames.Delete(i);
  }
  if (index < 0) return;
  if (!EncodingDefined(encoding, to)) encoding = ienUTF_16;
  for (const std::u16string& value : pairs)
    if (!CanEncode(value, encoding)) encoding = ienUTF_16;
  TMemoryStream payload;
  payload.WriteByte(encoding);
  for (const std::u16string& value : pairs) WriteString(payload, encoding, value, true);
  TID3v2Frame& frame = frames.Insert(index);
  frame.SetFrameIDAndName(fiInvolvedPeople, FrameIDToName(fiInvolvedPeople, to));
  frame.SetData(std::move(payload.Bytes()));
  frame.SetLayoutVersion(to);
}

bool Carried(const TID3v2Frame& frame, TID3v2VersionToSave v, int from) {
  const int to = v + 2;
  if (frame.StoredCompressed() && v == ive2_2) return false;  // 2.2 has no compression flag
  // A frame read in the version saved keeps its place whatever its identifier: a writer
  // that put a frame of another version there (RVA2 in 2.3) meant it, and its readers
  // find it.
  if (frame.Parsed() && from == to && IsValidFrameName(frame.NameBytes(), to)) return true;
  if (frame.FrameID() != fiUnknown) return IsFrameSupported(frame.FrameID(), v);
  // A frame nobody listed keeps its layout within its version, and between 2.3 and 2.4,
  // whose frames share their layouts; 2.2's differ, and so does its header.
  return IsValidFrameName(frame.NameBytes(), to) && (from == to || (from >= 3 && to >= 3));
}

}  // namespace

std::string PictureFormatToMIMEType(std::string_view format) {
  std::string upper(format);
  for (char& c : upper) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  for (const TImageMIMERow& row : ImageMIMETable)
    if (upper == row.Format22) return row.MIMEType;
  std::string mime = "image/";
  for (char c : upper)
    if (c != 0 && c != ' ') mime += (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  return mime;
}

std::string MIMETypeToPictureFormat(std::string_view mimeType) {
  std::string lower(mimeType);
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  std::string format;
  for (const TImageMIMERow& row : ImageMIMETable)
    if (lower == row.MIMEType) format = row.Format22;
  if (format.empty()) format = lower.substr(std::min(lower.find('/') + 1, lower.size()));
  for (char& c : format) c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
  format.resize(3, ' ');
  return format;
}

void ConvertFramesForVersion(TID3v2Frames& frames, TID3v2VersionToSave v, int majorRead,
                             std::vector<std::string>& dropped) {
  const int to = v + 2;
  if (to == 4) JoinRecordingTime(frames, to);
  else SplitRecordingTime(frames, to);
  ConvertOriginalYear(frames, to);
  ConvertInvolvedPeople(frames, to);

  const auto drop = [&](int index) {
    const TID3v2Frame& frame = frames[index];
    std::string name = frame.Name();
    // A frame made by hand before any tag was read has no name yet; its kind has one.
    if (name.empty()) name = FrameNameText(FrameIDToName(frame.FrameID(), 4));
    if (name.empty()) name = FrameNameText(FrameIDToName(frame.FrameID(), 2));
    if (std::find(dropped.begin(), dropped.end(), name) == dropped.end()) dropped.push_back(name);
    frames.Delete(index);
  };
  for (int i = 0; i < frames.Count();) {
    TID3v2Frame& frame = frames[i];
    // Bytes the reader could not parse are written as they stand, or not at all.
    if (frame.DataSize() == 0 || frame.Unreadable() != TUnreadable::None) {
      ++i;
      continue;
    }
    const int from = LayoutOf(frame, majorRead, to);
    if (!Carried(frame, v, from)) {
      drop(i);
      continue;
    }
    if (Readable(frame)) {
      TBytes converted;
      const TOutcome outcome = ConvertPayload(frame.FrameID(), frame.NameBytes(), frame.Data().Bytes(), from, to, converted);
      if (outcome == TOutcome::Drop) {
        drop(i);
        continue;
      }
      if (outcome == TOutcome::Converted) frame.SetData(std::move(converted));
    }
    if (frame.FrameID() != fiUnknown && IsFrameSupported(frame.FrameID(), v))
      frame.SetFrameIDAndName(frame.FrameID(), FrameIDToName(frame.FrameID(), to));
    frame.SetLayoutVersion(to);
    ++i;
  }
}

}  // namespace tags
