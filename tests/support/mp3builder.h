#pragma once
// Small MP3 files built in code: a run of MPEG frames between an optional ID3v2.3 tag
// and an optional ID3v1.1 tag.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "testutil.h"

namespace mp3 {

using testutil::Bytes;

// MPEG-1 Layer III, 128 kbit/s, 44.1 kHz: 417 bytes a frame, 1152 samples.
inline constexpr uint32_t kHeader = 0xFFFB9064;
inline constexpr size_t kFrameLength = 417;

inline Bytes Frames(int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    Bytes frame(kFrameLength, 0);
    frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x90, frame[3] = 0x64;
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// An ID3v2.3 (or .4) tag of text frames in ISO-8859-1; `id` "COMM" and "WXXX" get
// their own layouts.
inline Bytes V2Tag(const std::vector<std::pair<std::string, std::string>>& frames, int major = 3) {
  Bytes body;
  for (const auto& [id, text] : frames) {
    Bytes payload{0};
    if (id == "COMM") payload.insert(payload.end(), {'e', 'n', 'g', 0});
    if (id == "WXXX") payload.push_back(0);
    payload.insert(payload.end(), text.begin(), text.end());
    const uint32_t size = uint32_t(payload.size());
    body.insert(body.end(), id.begin(), id.end());
    if (major == 4)
      body.insert(body.end(), {uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127), uint8_t(size >> 7 & 127),
                               uint8_t(size & 127)});
    else
      body.insert(body.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
    body.insert(body.end(), {0, 0});
    body.insert(body.end(), payload.begin(), payload.end());
  }
  body.resize(body.size() + 64, 0);  // padding
  const uint32_t size = uint32_t(body.size());
  const uint8_t header[10] = {'I', 'D', '3', uint8_t(major), 0, 0, uint8_t(size >> 21 & 127), uint8_t(size >> 14 & 127),
                              uint8_t(size >> 7 & 127), uint8_t(size & 127)};
  // Sized once and filled: GCC 12 at -O3 misjudges an insert into a short vector.
  Bytes tag(sizeof header + body.size());
  std::copy(std::begin(header), std::end(header), tag.begin());
  std::copy(body.begin(), body.end(), tag.begin() + sizeof header);
  return tag;
}

struct TV1 {
  std::string Title, Artist, Album, Year, Comment;
  uint8_t Track = 0;
  uint8_t Genre = 255;
};

inline Bytes V1Tag(const TV1& v) {
  Bytes out{'T', 'A', 'G'};
  const auto slot = [&out](const std::string& text, size_t width) {
    Bytes s(width, 0);
    std::copy_n(text.begin(), std::min(width, text.size()), s.begin());
    out.insert(out.end(), s.begin(), s.end());
  };
  slot(v.Title, 30);
  slot(v.Artist, 30);
  slot(v.Album, 30);
  slot(v.Year, 4);
  slot(v.Comment, 28);
  out.push_back(0);
  out.push_back(v.Track);
  out.push_back(v.Genre);
  return out;
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Files named .mp3 that hold something else: a tag written into one damages it for the
// programs of its own format. Several hold MPEG frames behind their own header, as a
// WAV file of MPEG data does, so that only their signature tells them apart.
struct TNamedContent {
  const char* Name;
  Bytes Content;
};

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline std::vector<TNamedContent> OtherFormats() {
  const Bytes frames = Frames(4);
  std::string notes;
  for (int i = 0; i < 40; ++i) notes += "Notes about the concert, nothing to hear.\n";
  return {
      {"Png", Cat({Text("\x89PNG\r\n\x1A\n"), Bytes(13, 0), frames})},
      {"Wav", Cat({Text("RIFF"), Bytes{0x40, 0x06, 0, 0}, Text("WAVEfmt "), Bytes(20, 0), Text("data"), frames})},
      {"Flac", Cat({Text("fLaC"), Bytes(38, 0), frames})},
      {"Ogg", Cat({Text("OggS"), Bytes(24, 0), frames})},
      {"Mp4", Cat({Bytes{0, 0, 0, 0x18}, Text("ftypM4A "), Bytes(12, 0), frames})},
      {"Text", Text(notes)},
      {"TextBetweenTags", Cat({V2Tag({{"TIT2", "Notes"}}), Text(notes), V1Tag({"Notes", "", "", "", "", 0, 255})})},
      // A lone header that no second one follows.
      {"OneHeaderInNoise", Cat({Bytes{0xFF, 0xFB, 0x90, 0x64}, Bytes(600, 0x11)})},
  };
}

// Files that may take tags: nothing yet, tags only, or MPEG audio behind junk.
inline std::vector<TNamedContent> TagTakers() {
  Bytes junk(700, 0x5A);
  junk[100] = 0xFF, junk[101] = 0xFB, junk[102] = 0x90, junk[103] = 0x64;  // a false header
  return {
      {"Empty", {}},
      {"ID3v2Only", V2Tag({{"TIT2", "Tags"}})},
      {"TagsOnly", Cat({V2Tag({{"TIT2", "Tags"}}), V1Tag({"Tags", "", "", "", "", 0, 255})})},
      {"Mpeg", Frames(4)},
      {"MpegBehindJunk", Cat({V2Tag({{"TIT2", "Old"}}), junk, Frames(4), V1Tag({"Old", "", "", "", "", 0, 255})})},
  };
}

}  // namespace mp3
