/*
 * Builds the fuzzer's starting corpus: a list of named byte strings, each a whole file assembled
 * from small byte builders. Cat joins parts, BE and SyncSafe encode sizes, the three frame
 * builders lay out a frame per ID3v2 version, Tag wraps a body in a header and padding, and Audio
 * supplies what follows a tag. Seeds then groups files by plain tags, other writers' shapes, frame
 * flags, header flags, damage and the end-of-file blocks.
 */
#include "seeds.h"

#include <zlib.h>

#include <initializer_list>
#include <string_view>

namespace fuzz {
namespace {

using tags::TBytes;

TBytes Cat(std::initializer_list<TBytes> parts) {
  TBytes out;
  for (const TBytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TBytes Str(std::string_view text) { return TBytes(text.begin(), text.end()); }

// Writes the lowest byte last and drops bits above `count` bytes: BE(5000, 4) gives 00 00 13 88.
TBytes BE(uint32_t value, int count) {
  TBytes out(static_cast<size_t>(count));
  for (int i = count - 1; i >= 0; --i, value >>= 8) out[size_t(i)] = uint8_t(value);
  return out;
}

// Seven bits per byte with the top bit clear, so only values below 2^28 survive: SyncSafe(300)
// gives 00 00 02 2C.
TBytes SyncSafe(uint32_t value) {
  TBytes out(4);
  for (int i = 3; i >= 0; --i, value >>= 7) out[size_t(i)] = uint8_t(value & 0x7F);
  return out;
}

// The buffer starts at compressBound's worst case; compress2 writes the real length back into
// `size`, which the resize then trims to.
TBytes Zlib(const TBytes& plain) {
  uLongf size = compressBound(uLong(plain.size()));
  TBytes out(size);
  compress2(out.data(), &size, plain.data(), uLong(plain.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

// The leading zero is the ISO-8859-1 encoding byte; no terminator follows, so Text("2004") is five
// bytes.
TBytes Text(std::string_view text) { return Cat({{0}, Str(text)}); }

TBytes Frame22(std::string_view name, const TBytes& payload) {
  return Cat({Str(name), BE(uint32_t(payload.size()), 3), payload});
}

// The size counts `extras` too: these are the fields a format flag adds (decompressed size, group,
// method), placed between the header and the payload.
TBytes Frame23(std::string_view name, const TBytes& payload, uint8_t status = 0, uint8_t format = 0,
               const TBytes& extras = {}) {
  return Cat({Str(name), BE(uint32_t(extras.size() + payload.size()), 4), {status, format}, extras, payload});
}

TBytes Frame24(std::string_view name, const TBytes& payload, uint8_t status = 0, uint8_t format = 0,
               const TBytes& extras = {}) {
  return Cat({Str(name), SyncSafe(uint32_t(extras.size() + payload.size())), {status, format}, extras, payload});
}

// Header and body with `padding` zero bytes after it.
TBytes Tag(int major, uint8_t flags, const TBytes& body, size_t padding = 32) {
  // The size field covers body and padding but not the 10-byte header: a 20-byte body with the
  // default padding stores 52 (00 00 00 34).
  return Cat({Str("ID3"), {uint8_t(major), 0, flags}, SyncSafe(uint32_t(body.size() + padding)), body,
              TBytes(padding, 0)});
}

// Two short MPEG frames and an ID3v1 block: what follows a tag in a real file.
TBytes Audio() {
  // Two 64-byte frames, each a 4-byte header and 60 filler bytes, then a 128-byte ID3v1 block: 256
  // bytes in all.
  TBytes audio;
  for (int frame = 0; frame < 2; ++frame) {
    audio.insert(audio.end(), {0xFF, 0xFB, 0x90, 0x64});
    for (int i = 0; i < 60; ++i) audio.push_back(uint8_t(i * 37 + frame));
  }
  TBytes v1 = Str("TAG");
  v1.resize(128, 0);
  v1[3] = 'T';
  // The last byte of an ID3v1 block is its genre.
  v1[127] = 12;
  return Cat({audio, v1});
}

// Shapes other writers produce: UTF-16 strings in big-endian order, each with its own
// mark, and 2.4 frame sizes stored as plain integers.
void AddOtherWritersSeeds(std::vector<TSeed>& seeds, const TBytes& comment) {
  // A FE FF mark, the big-endian code units for "de" and a two-byte terminator.
  const TBytes beDescription = {0xFE, 0xFF, 0x00, 'd', 0x00, 'e', 0x00, 0x00};
  seeds.push_back({"v23-utf16-big-endian-strings",
                   Cat({Tag(3, 0, Cat({Frame23("TIT2", {1, 0xFE, 0xFF, 0x00, 'T', 0x04, 0x10}),
                                       Frame23("COMM", Cat({{1}, Str("eng"), beDescription, {0xFF, 0xFE, 'c', 0}})),
                                       Frame23("TXXX", Cat({{1}, beDescription, {0xFE, 0xFF, 0x00, 'v'}})),
                                       Frame23("APIC", Cat({{1}, Str("image/png"), {0, 3}, beDescription, Str("png")}))})),
                        Audio()})});
  // A 2.3 frame header carries its size as a plain integer, as those 2.4 tags do.
  const TBytes longText = Cat({{0}, TBytes(200, 'x')});
  // Sizes above 127 make a plain integer and a sync-safe reading differ: the title payload is 201
  // bytes, stored as 00 00 00 C9, whose last byte has its top bit set.
  seeds.push_back({"v24-plain-frame-sizes",
                   Cat({Tag(4, 0, Cat({Frame23("TIT2", longText), Frame23("TPE1", Text("Artist")),
                                       Frame23("COMM", Cat({comment, TBytes(150, 'y')}))})),
                        Audio()})});
}

}  // namespace

std::vector<TSeed> Seeds() {
  // The encoding byte and language "eng", an empty description ended by its zero, then the text.
  const TBytes comment = Cat({Text("eng"), {0}, Str("a comment")});
  // Encoding, MIME type and its terminator, picture type 3, description "cover" and its
  // terminator, then image bytes.
  const TBytes picture = Cat({{0}, Str("image/png"), {0, 3}, Str("cover"), {0}, {0x89, 'P', 'N', 'G', 0xFF, 0xE0}});
  const TBytes title = Text("Morning Walk");
  std::vector<TSeed> seeds;

  seeds.push_back({"v23-text-frames", Cat({Tag(3, 0, Cat({Frame23("TIT2", title), Frame23("TPE1", Text("The Quiet Ones")),
                                                          Frame23("TYER", Text("2004")), Frame23("COMM", comment)})),
                                           Audio()})});
  seeds.push_back({"v22-text-frames", Cat({Tag(2, 0, Cat({Frame22("TT2", title), Frame22("TP1", Text("Artist")),
                                                          Frame22("COM", comment), Frame22("PIC", picture)})),
                                           Audio()})});
  // Encoding 3 is UTF-8; the literal is split so the "e" is not read as part of the hex escape.
  seeds.push_back({"v24-text-frames", Cat({Tag(4, 0, Cat({Frame24("TIT2", Cat({{3}, Str("Stra\xC3\x9F" "e")})),
                                                          Frame24("TDRC", Text("2004-05-06")),
                                                          Frame24("APIC", picture)})),
                                           Audio()})});

  AddOtherWritersSeeds(seeds, comment);

  // Flags and the optional fields they bring.
  const TBytes plain = Str("a payload long enough to be worth compressing, compressing, compressing");
  // Format flag 0x80 compresses the frame; the four extra bytes give the decompressed size, one
  // more than `plain` for the encoding byte.
  seeds.push_back({"v23-compressed-frame",
                   Cat({Tag(3, 0, Frame23("TIT2", Zlib(Cat({{0}, plain})), 0, 0x80, BE(uint32_t(plain.size() + 1), 4))),
                        Audio()})});
  // Encryption (0x40) brings the method byte 0x81 and grouping (0x20) the group byte 0x05; XYZW is
  // a frame name no version defines.
  seeds.push_back({"v23-encrypted-grouped-frames",
                   Cat({Tag(3, 0, Cat({Frame23("PRIV", Str(std::string_view("owner\0data", 10)), 0xE0, 0x40, {0x81}),
                                       Frame23("TIT2", title, 0, 0x20, {0x05}),
                                       Frame23("XYZW", Str("unknown but valid"))})),
                        Audio()})});
  // TALB's 0x41 brings a group byte and a data length of 6, which is Text("Album"); TPE1's 0x09
  // compresses with the plain size as its data length; TIT2's 0x02 marks its FF 00 FB as
  // unsynchronised.
  seeds.push_back({"v24-frame-flags",
                   Cat({Tag(4, 0, Cat({Frame24("TIT2", Cat({{0}, {0xFF, 0x00, 0xFB}}), 0x70, 0x02),
                                       Frame24("TALB", Text("Album"), 0, 0x41, Cat({{0x07}, SyncSafe(6)})),
                                       Frame24("TPE1", Zlib(plain), 0, 0x09, SyncSafe(uint32_t(plain.size())))})),
                        Audio()})});
  // Method "z", then the uncompressed size: the 6-byte 2.2 frame header plus the title, for the
  // whole TT2 frame compressed inside.
  seeds.push_back({"v22-compressed-meta-frame",
                   Cat({Tag(2, 0, Frame22("CDM", Cat({Str("z"), BE(6 + uint32_t(title.size()), 4),
                                                      Zlib(Frame22("TT2", title))}))),
                        Audio()})});

  // Header flags and what they bring.
  seeds.push_back({"v23-unsynchronised-tag",
                   Cat({Tag(3, 0x80, Frame23("TIT2", Cat({{0}, {0xFF, 0x00, 0xE0, 0xFF, 0x00, 0x00}}))), Audio()})});
  // Extended header of 10 bytes with the CRC flag, a padding size of 32 to match Tag's default,
  // and a CRC that does not match.
  seeds.push_back({"v23-extended-header-crc",
                   Cat({Tag(3, 0x40, Cat({BE(10, 4), {0x80, 0}, BE(32, 4), BE(0xDEADBEEF, 4), Frame23("TIT2", title)})),
                        Audio()})});
  // With the whole tag unsynchronised, the CRC bytes FF E0 are stored as FF 00 E0.
  seeds.push_back({"v23-unsynchronised-extended-header-crc",
                   Cat({Tag(3, 0xC0, Cat({BE(10, 4), {0x80, 0}, {0, 0, 0, 0x20}, {0xFF, 0x00, 0xE0, 0xBE, 0xEF},
                                         // The frame as stored: its plain payload is 00 FF E0 'a'.
                                         Str("TIT2"), BE(4, 4), {0, 0}, {0, 0xFF, 0x00, 0xE0, 'a'}})),
                        Audio()})});
  // 15 bytes: size 4, flag count 1, flags 0x70, an empty update field, a 5-byte CRC field with its
  // length, and one restriction byte.
  seeds.push_back({"v24-extended-header-all-flags",
                   Cat({Tag(4, 0x40, Cat({SyncSafe(15), {1, 0x70}, {0}, {5, 0x01, 0x02, 0x03, 0x04, 0x05}, {1, 0x9C},
                                         Frame24("TIT2", title)})),
                        Audio()})});
  // No padding, since a footer follows the frames directly; the footer is "3DI" and the header's
  // version, flags and size bytes.
  seeds.push_back({"v24-footer", [&] {
                     const TBytes tag = Tag(4, 0x10, Frame24("TIT2", title), 0);
                     return Cat({tag, Str("3DI"), TBytes(tag.begin() + 3, tag.begin() + 10), Audio()});
                   }()});
  seeds.push_back({"v22-compression-flag", Cat({Tag(2, 0x40, Frame22("TT2", title)), Audio()})});

  // Damage.
  seeds.push_back({"frame-runs-past-tag-end",
                   Cat({Tag(3, 0, Cat({Frame23("TIT2", title), Str("TPE1"), BE(5000, 4), {0, 0}, Str("short")}), 0),
                        Audio()})});
  // The header claims 100000 bytes, but the file ends after a single frame.
  seeds.push_back({"tag-runs-past-file-end", Cat({Str("ID3"), {3, 0, 0}, SyncSafe(100000), Frame23("TIT2", title)})});
  // The compression flag with a payload zlib cannot inflate.
  seeds.push_back({"corrupt-compressed-frame",
                   Tag(3, 0, Frame23("TIT2", Str("not zlib at all"), 0, 0x80, BE(100, 4)))});
  // What common writers got wrong: the extended-header flag without an extended header,
  // a first frame whose flags ask for more than its size holds, junk after the frames, a
  // 2.2 name in a 2.3 tag, and a file that ends inside a frame.
  const TBytes albumFrames = Cat({Frame24("TIT2", title), Frame24("TPE1", Text("Artist")), Frame24("TALB", Text("Album")),
                                  Frame24("TRCK", Text("3/12")), Frame24("TDRC", Text("2005"))});
  seeds.push_back({"v24-extended-header-flag-without-one", Cat({Tag(4, 0x40, albumFrames), Audio()})});
  // Flag 0x01 asks for a 4-byte data length, but the payload is one byte.
  seeds.push_back({"v24-broken-first-frame", Cat({Tag(4, 0, Cat({Frame24("TENC", {0}, 0, 0x01), albumFrames})), Audio()})});
  seeds.push_back({"v23-junk-after-frames",
                   Cat({Tag(3, 0, Cat({Frame23("TIT2", title), TBytes(3, 0), Str("remains of an older tag")})), Audio()})});
  // The zero after "TT2" fills the fourth name byte.
  seeds.push_back({"v23-frame-with-v22-name",
                   Cat({Tag(3, 0, Cat({Str("TT2"), {0}, BE(uint32_t(title.size()), 4), {0, 0}, title,
                                       Frame23("TPE1", Text("Artist"))})),
                        Audio()})});
  const TBytes bigPicture = Frame24("APIC", Cat({picture, TBytes(4000, 7)}));
  // The header claims 9000 bytes; the file stops 2000 bytes into a frame of over 4000.
  seeds.push_back({"v24-file-ends-inside-a-frame",
                   Cat({Str("ID3"), {4, 0, 0}, SyncSafe(9000), albumFrames, TBytes(bigPicture.begin(), bigPicture.begin() + 2000)})});
  seeds.push_back({"unknown-major-version", Cat({Tag(5, 0, Frame23("TIT2", title)), Audio()})});
  seeds.push_back({"no-tag", Audio()});
  // The end of the file: a Lyrics3 block in front of an ID3v1 tag, and a "Xing" frame.
  const TBytes lyrics = Cat({Str("LYRICSBEGIN"), Str("IND00003110"), Str("LYR00005la la"), Str("INF00004info"),
                             Str("000047"), Str("LYRICS200")});
  // 3 + 30 + 30 + 30 + 4 + 28 bytes, then a zero, track 3 and genre 17: 128 in all.
  const TBytes v1 = Cat({Str("TAG"), Str("Title"), TBytes(25, 0), Str("Artist"), TBytes(24, 0), TBytes(30, 0),
                         Str("1999"), Str("comment"), TBytes(21, 0), {0, 3, 17}});
  seeds.push_back({"v23-audio-lyrics3-id3v1", Cat({Tag(3, 0, Frame23("TIT2", title)), Audio(), lyrics, v1})});
  seeds.push_back({"id3v1-only", Cat({Audio(), v1})});
  // Flags 3 announce a frame count (100) and a byte count (41700, 100 frames of 417 bytes), after
  // the 32 bytes of side information.
  TBytes xing = Cat({{0xFF, 0xFB, 0x90, 0x64}, TBytes(32, 0), Str("Xing"), BE(3, 4), BE(100, 4), BE(41700, 4)});
  // 417 bytes is one MPEG-1 Layer III frame at 128 kbit/s and 44.1 kHz, as the header FF FB 90 64
  // declares.
  xing.resize(417, 0);
  seeds.push_back({"xing-vbr-frame", Cat({xing, Audio()})});
  // A zero-length file: every run must handle it.
  seeds.push_back({"empty", {}});
  return seeds;
}

}  // namespace fuzz
