#!/usr/bin/python3
"""What the editor saves, read back by two independent readers: python3-mutagen and
ffprobe (the reader of the FFmpeg-based players).

Part "matrix": for every version and every text encoding it allows (2.2 and 2.3:
ISO-8859-1 and UTF-16; 2.4 also UTF-16BE and UTF-8), with and without
unsynchronisation, the editor panel's whole field set is saved through the editor's
save step (sonivex-cli set, which fills the panel's values and saves them through
app::TTagWriter as the window does) into a small MPEG file. mutagen must read every
frame's value, an encoding the version allows, and each picture's MIME type, type,
description and bytes; ffprobe must show the text fields, both comments, the lyrics
and both pictures (streams with disposition attached_pic).

Part "conversion": a rich 2.4 tag written by mutagen (a recording time to the minute,
original release, involved people and musicians, UTF-8 text, user text and URL,
comments, lyrics, a picture, chapters and a table of contents with title sub-frames,
podcast frames, a mood and a valid frame nobody knows) is saved by sonivex-cli (set
--version) as 2.3, 2.2, 2.3 and 2.4 again, and once straight as 2.2 and back. After
each step mutagen must find everything the version can hold, in encodings it allows; a
frame the version has no identifier for may go only when the command's line names it
among the frames it dropped. Then pictures saved by the editor in one version are
saved in another across 2.2, with descriptions in the tag's encoding and in another
one; both readers must get each picture whole.

All test data is built here. Each failed check prints one line "case: expected ...,
got ...", the last line counts them, and the exit status is 1 when any failed.

Where ffprobe itself cannot read a correct tag, the check is not made and the closing
line counts it as skipped:
- FFmpeg takes the frame sizes of a 2.2 or 2.3 tag with unsynchronisation as their size
  in the file; the standards (and mutagen) take them before unsynchronisation, which
  is applied to the whole tag. Any frame holding an FF byte throws FFmpeg off.
- FFmpeg has no reader for the 2.2 lyrics frame (ULT), and no name for 2.2's TPA.

Run by ctest:
    editor_interop_matrix_test.py --cli PATH --part matrix|conversion
Exits 77 (skipped) when this interpreter cannot import mutagen or ffprobe is missing.
"""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

try:
    from mutagen.id3 import (
        APIC, CHAP, COMM, CTOC, CTOCFlags, ID3, PCST, TALB, TCAT, TDES, TDOR, TDRC, TGID,
        TIPL, TIT2, TMCL, TMOO, TPE1, TXXX, USLT, WFED, WXXX, BinaryFrame, ID3TimeStamp,
        TextFrame, UrlFrame)
except ImportError as error:
    print("skipped: /usr/bin/python3 cannot import mutagen (%s)" % error)
    sys.exit(77)

FFPROBE = shutil.which("ffprobe")
if FFPROBE is None:
    print("skipped: ffprobe is not installed (Debian package ffmpeg)")
    sys.exit(77)

CLI = None


class XYZW(BinaryFrame):
    """A frame of a valid identifier that no reader knows; mutagen saves it by its class
    name."""


# ---------------------------------------------------------------------------------------
# Test data, built in code.

def png_bytes():
    """A valid 1x1 RGB PNG."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"\x00\xff\x80\x00")) + chunk(b"IEND", b""))


def jpeg_bytes():
    """A valid 1x1 grey baseline JPEG: one quantisation table, one-code Huffman tables
    (DC difference 0, end of block), and a single entropy-coded byte. Its FF markers
    are false synchronisations that unsynchronisation must escape."""
    def segment(marker, body):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body
    one_code = b"\x01" + bytes(15) + b"\x00"  # one code of length 1, for symbol 0
    return (b"\xff\xd8" + segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00") +
            segment(0xDB, b"\x00" + b"\x01" * 64) +
            segment(0xC0, b"\x08\x00\x01\x00\x01\x01\x01\x11\x00") +
            segment(0xC4, b"\x00" + one_code) + segment(0xC4, b"\x10" + one_code) +
            segment(0xDA, b"\x01\x01\x00\x00\x3f\x00") + b"\x3f" + b"\xff\xd9")


JPEG = jpeg_bytes()
PNG = png_bytes()

# Twenty silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, 417 bytes each), enough
# for ffprobe to take the file for MP3. Every write must leave them as they are.
AUDIO = (b"\xff\xfb\x90\x64" + bytes(413)) * 20

# The panel's texts. Latin-1 rows keep to ASCII and A0-FF, which ISO-8859-1 and the
# engine's single-byte code page read alike; the Unicode rows mix Cyrillic, CJK and a
# character outside the Basic Multilingual Plane (U+1D11E, a surrogate pair in UTF-16,
# four bytes in UTF-8).
LATIN_TEXTS = {
    "Title": "\xc6blegr\xf8d p\xe5 Caf\xe9",
    "Artist": "Se\xf1or \xd1and\xfa",
    "Album": "Gr\xfc\xdfe aus K\xf6ln \xa9",
    "Genre": "Chanson fran\xe7aise",
    "Composer": "Fran\xe7ois M\xfcller",
    "Copyright": "\xa9 2004 \xc6r\xf8 Records",
    "EncodedBy": "Encod\xe9 \xe0 la main",
    "Publisher": "\xc9ditions \xd1",
    "RemixedBy": "Remix\xe9 par \xc5sa",
    "Subtitle": "Sous-titre \xabbis\xbb",
    "Lyricist": "J\xfcrgen \xd8sterg\xe5rd",
    "comment": "Tr\xe8s bien \xb1\xbd",
    "comment2_desc": "Notiz \xdf",
    "comment2": "Zweiter Kommentar \xbf",
    "lyrics": "Premi\xe8re ligne\nDeuxi\xe8me ligne \xe6",
    "png_desc": "R\xfcckseite",
}
UNICODE_TEXTS = {
    "Title": "\u0401\u043b\u043a\u0430 \U0001d11e \u5927\u962a",
    "Artist": "\u0410\u0440\u0442\u0438\u0441\u0442 \u6771\u4eac",
    "Album": "\u0410\u043b\u044c\u0431\u043e\u043c \u97f3\u697d \U0001d11e",
    "Genre": "\u0420\u043e\u043a",
    "Composer": "\u041a\u043e\u043c\u043f\u043e\u0437\u0438\u0442\u043e\u0440 \u4f5c\u66f2",
    "Copyright": "\xa9 2004 \u041b\u0435\u0439\u0431\u043b",
    "EncodedBy": "\u041a\u043e\u0434\u0435\u0440 \u7de8",
    "Publisher": "\u0418\u0437\u0434\u0430\u0442\u0435\u043b\u044c \u51fa\u7248",
    "RemixedBy": "\u0420\u0435\u043c\u0438\u043a\u0441 \u6df7",
    "Subtitle": "\u041f\u043e\u0434\u0437\u0430\u0433\u043e\u043b\u043e\u0432\u043e\u043a \u526f\u984c",
    "Lyricist": "\u041f\u043e\u044d\u0442 \u4f5c\u8a5e",
    "comment": "\u041a\u043e\u043c\u043c\u0435\u043d\u0442\u0430\u0440\u0438\u0439 \U0001d11e",
    "comment2_desc": "\u041e\u043f\u0438\u0441\u0430\u043d\u0438\u0435",
    "comment2": "\u0412\u0442\u043e\u0440\u043e\u0439 \u7b2c\u4e8c",
    "lyrics": "\u0421\u0442\u0440\u043e\u043a\u0430 \u043e\u0434\u0438\u043d \U0001d11e\n\u7b2c\u4e8c\u884c",
    "png_desc": "\u0417\u0430\u0434\u043d\u044f\u044f \u88cf",
}
# Values of number and code frames, the same in every row.
YEAR, TRACK, DISK, LENGTH, ISRC = "2004", "3/12", "1/2", "215000", "USRC17607839"

ENCODING_NUMBER = {"latin1": 0, "utf16": 1, "utf16be": 2, "utf8": 3}
ALLOWED_ENCODINGS = {2: {0, 1}, 3: {0, 1}, 4: {0, 1, 2, 3}}
# The panel's text fields by the 2.3/2.4 frame they are saved in (mutagen reads a 2.2
# frame as its 2.3 counterpart).
TEXT_FRAME_OF = {
    "Title": "TIT2", "Artist": "TPE1", "Album": "TALB", "Genre": "TCON", "Composer": "TCOM",
    "Copyright": "TCOP", "EncodedBy": "TENC", "Publisher": "TPUB", "RemixedBy": "TPE4",
    "Subtitle": "TIT3", "Lyricist": "TEXT",
}
# Frames of numbers and codes: any encoding the version allows will do.
NUMBER_FRAMES = {"TRCK", "TPOS", "TYER", "TDRC", "TLEN", "TSRC"}

MATRIX = [(major, encoding, unsync)
          for major, encodings in ((2, ["latin1", "utf16"]), (3, ["latin1", "utf16"]),
                                   (4, ["latin1", "utf16", "utf16be", "utf8"]))
          for encoding in encodings for unsync in (False, True)]


# ---------------------------------------------------------------------------------------
# Reporting: one line per failed check.

class Report:
    def __init__(self):
        self.passed = 0
        self.failed = []
        self.skipped = []

    def check(self, case, ok, expected, got):
        if ok:
            self.passed += 1
        else:
            self.failed.append("%s: expected %s, got %s" % (case, expected, got))
            print("FAIL " + self.failed[-1], flush=True)
        return ok

    def equal(self, case, expected, got):
        return self.check(case, expected == got, show(expected), show(got))

    def skip(self, case, why):
        self.skipped.append(case)
        print("SKIP %s: %s" % (case, why), flush=True)


def show(value):
    if isinstance(value, bytes):
        return "%d bytes %s" % (len(value), value[:12].hex() + ("..." if len(value) > 12 else ""))
    if isinstance(value, (list, tuple)):
        return "[" + ", ".join(show(v) for v in value) + "]"
    if value is None:
        return "nothing"
    return repr(value) if isinstance(value, str) else str(value)


# ---------------------------------------------------------------------------------------
# The readers.

def run_cli(args):
    """sonivex-cli's JSON line (the last line of standard output) and its exit code."""
    proc = subprocess.run([CLI] + args, capture_output=True, timeout=60)
    lines = proc.stdout.decode("utf-8", "replace").strip().splitlines()
    try:
        line = json.loads(lines[-1]) if lines else {}
    except ValueError:
        line = {"unreadable": lines[-1]}
    if proc.stderr:
        line.setdefault("stderr", proc.stderr.decode("utf-8", "replace").strip())
    return line, proc.returncode


def ffprobe(path):
    proc = subprocess.run([FFPROBE, "-v", "error", "-show_format", "-show_streams", "-of", "json", path],
                          capture_output=True, timeout=60)
    try:
        info = json.loads(proc.stdout.decode("utf-8", "replace") or "{}")
    except ValueError:
        info = {}
    return info, proc.returncode, proc.stderr.decode("utf-8", "replace").strip()


def frame_value(frame):
    """What a frame holds, comparable and printable."""
    fid = frame.FrameID
    if fid == "COMM":
        return (frame.lang, frame.desc, tuple(frame.text))
    if fid == "USLT":
        return (frame.lang, frame.desc, frame.text)
    if fid == "APIC":
        return (frame.mime, int(frame.type), frame.desc, frame.data)
    if fid in ("TIPL", "TMCL", "IPLS"):
        return tuple(tuple(pair) for pair in frame.people)
    if fid == "TXXX":
        return (frame.desc, tuple(frame.text))
    if fid == "WXXX":
        return (frame.desc, frame.url)
    if isinstance(frame, TextFrame):
        # mutagen shows a time stamp with a blank before the time; it reads and writes "T".
        return tuple(t.text.replace(" ", "T") if isinstance(t, ID3TimeStamp) else str(t) for t in frame.text)
    if isinstance(frame, UrlFrame):
        return frame.url
    if fid == "PCST":
        return frame.value
    if fid == "CHAP":
        return (frame.element_id, frame.start_time, frame.end_time,
                tuple(sorted((f.FrameID, frame_value(f)) for f in frame.sub_frames.values())))
    if fid == "CTOC":
        return (frame.element_id, int(frame.flags), tuple(frame.child_element_ids),
                tuple(sorted((f.FrameID, frame_value(f)) for f in frame.sub_frames.values())))
    return repr(frame)


def mutagen_view(report, case, path):
    """The tag as mutagen reads it (frames as in the file; a 2.2 frame under its 2.3
    name): {frame id: [values]}, the encodings found as (where, encoding), the unknown
    frames as {id: payload}, and the tag. None, reported, when mutagen cannot read it."""
    try:
        tag = ID3(path, translate=False)
    except Exception as error:  # whatever mutagen raises is the finding
        report.check(case + ": mutagen reads the tag", False, "a tag", "%s: %s" % (type(error).__name__, error))
        return None
    view, encodings = {}, []
    for frame in tag.values():
        view.setdefault(frame.FrameID, []).append(frame_value(frame))
    # Every encoding byte, those of the frames inside chapters and tables of contents too.
    pending = [("", frame) for frame in tag.values()]
    while pending:
        where, frame = pending.pop()
        if hasattr(frame, "encoding"):
            encodings.append((where + frame.FrameID, int(frame.encoding)))
        if hasattr(frame, "sub_frames"):
            pending += [(where + frame.FrameID + "/", sub) for sub in frame.sub_frames.values()]
    unknown = {}
    # mutagen keeps such a frame as its header and payload.
    name, header = (3, 6) if tag.version < (2, 3, 0) else (4, 10)
    for raw in tag.unknown_frames:
        unknown[raw[:name].decode("latin-1")] = raw[header:]
    return view, encodings, unknown, tag


def check_audio(report, case, path, tag):
    with open(path, "rb") as f:
        data = f.read()
    report.equal(case + ": audio after the tag", AUDIO, data[tag.size:])


def has_false_sync(data):
    return any(a == 0xFF and b >= 0xE0 for a, b in zip(data, data[1:]))


# ---------------------------------------------------------------------------------------
# Part 1: the write matrix.

def case_name(major, encoding, unsync):
    return "2.%d %s%s" % (major, encoding, " unsync" if unsync else "")


def panel_arguments(texts, jpeg_path, png_path):
    args = []
    for name in TEXT_FRAME_OF:
        args += ["--field", "%s=%s" % (name, texts[name])]
    args += ["--field", "Year=" + YEAR, "--field", "Track=" + TRACK, "--field", "Disk=" + DISK,
             "--field", "TrackLength=" + LENGTH, "--field", "ISRC=" + ISRC,
             # A comment and lyrics with an empty description, and a second comment
             # with one.
             "--field", "Comment=eng::" + texts["comment"],
             "--field", "Comment=deu:%s:%s" % (texts["comment2_desc"], texts["comment2"]),
             "--field", "Lyrics=eng::" + texts["lyrics"],
             # A front cover without description, a back cover with one.
             "--field", "Picture=%s:3:" % jpeg_path,
             "--field", "Picture=%s:4:%s" % (png_path, texts["png_desc"])]
    return args


def expected_frames(major, texts):
    jpeg_mime, png_mime = ("JPG", "PNG") if major == 2 else ("image/jpeg", "image/png")
    frames = {TEXT_FRAME_OF[name]: [(texts[name],)] for name in TEXT_FRAME_OF}
    frames.update({
        "TDRC" if major == 4 else "TYER": [(YEAR,)],
        "TRCK": [(TRACK,)], "TPOS": [(DISK,)], "TLEN": [(LENGTH,)], "TSRC": [(ISRC,)],
        "COMM": sorted([("eng", "", (texts["comment"],)),
                        ("deu", texts["comment2_desc"], (texts["comment2"],))]),
        "USLT": [("eng", "", texts["lyrics"])],
        "APIC": sorted([(jpeg_mime, 3, "", JPEG), (png_mime, 4, texts["png_desc"], PNG)]),
    })
    return frames


def check_matrix_case(report, folder, major, encoding, unsync, jpeg_path, png_path):
    case = case_name(major, encoding, unsync)
    texts = LATIN_TEXTS if encoding == "latin1" else UNICODE_TEXTS
    path = os.path.join(folder, "%d-%s-%d.mp3" % (major, encoding, unsync))
    with open(path, "wb") as f:
        f.write(AUDIO)
    args = ["set", path, "--version", "2.%d" % major, "--encoding", encoding]
    args += ["--unsync"] if unsync else []
    line, code = run_cli(args + panel_arguments(texts, jpeg_path, png_path))
    if not report.check(case + ": save", code == 0 and line.get("ok") is True, "ok", json.dumps(line)):
        return

    # mutagen: every frame, its encoding, the pictures.
    read = mutagen_view(report, case, path)
    if read is None:
        return
    view, encodings, unknown, tag = read
    report.equal(case + ": mutagen version", (2, major, 0), tag.version)
    expected = expected_frames(major, texts)
    for fid in sorted(set(expected) | set(view)):
        got = sorted(view.get(fid, []))
        report.equal("%s: mutagen %s" % (case, fid), expected.get(fid, []), got)
    report.equal(case + ": mutagen unknown frames", {}, unknown)
    chosen = ENCODING_NUMBER[encoding]
    for where, number in encodings:
        if where in NUMBER_FRAMES:
            report.check("%s: mutagen %s encoding" % (case, where), number in ALLOWED_ENCODINGS[major],
                         "one of %s" % sorted(ALLOWED_ENCODINGS[major]), number)
        else:
            report.equal("%s: mutagen %s encoding" % (case, where), chosen, number)
    if unsync:
        with open(path, "rb") as f:
            raw = f.read(tag.size)
        report.check(case + ": no false synchronisation in the tag", not has_false_sync(raw[10:]),
                     "none", "FF followed by E0-FF")
    check_audio(report, case, path, tag)

    # ffprobe: the fields players show, both comments, the lyrics and both pictures.
    if unsync and major < 4:
        report.skip(case + ": ffprobe", "FFmpeg takes 2.2/2.3 frame sizes after unsynchronisation")
        return
    info, code, errors = ffprobe(path)
    report.check(case + ": ffprobe reads the file", code == 0 and "format" in info, "exit 0", "exit %d" % code)
    report.equal(case + ": ffprobe messages", "", errors)
    tags = info.get("format", {}).get("tags", {})
    wanted = {"title": texts["Title"], "artist": texts["Artist"], "album": texts["Album"],
              "genre": texts["Genre"], "date": YEAR, "track": TRACK,
              "comment": texts["comment"], texts["comment2_desc"]: texts["comment2"]}
    if major > 2:
        wanted.update({"disc": DISK, "lyrics-eng": texts["lyrics"]})
    else:
        report.skip(case + ": ffprobe lyrics and disc", "FFmpeg reads no 2.2 ULT and has no name for TPA")
    for key, value in wanted.items():
        report.equal("%s: ffprobe format tag %r" % (case, key), value, tags.get(key))
    pictures = sorted((s.get("codec_name"), s.get("tags", {}).get("comment"), s.get("tags", {}).get("title", ""))
                      for s in info.get("streams", []) if s.get("disposition", {}).get("attached_pic") == 1)
    report.equal(case + ": ffprobe attached pictures",
                 sorted([("mjpeg", "Cover (front)", ""), ("png", "Cover (back)", texts["png_desc"])]), pictures)


def run_matrix(report, folder):
    jpeg_path = os.path.join(folder, "cover.jpg")
    png_path = os.path.join(folder, "back.png")
    with open(jpeg_path, "wb") as f:
        f.write(JPEG)
    with open(png_path, "wb") as f:
        f.write(PNG)
    for major, encoding, unsync in MATRIX:
        check_matrix_case(report, folder, major, encoding, unsync, jpeg_path, png_path)


# ---------------------------------------------------------------------------------------
# Part 2: saving in another version.

CONV = {
    "title": "\u0401\u043b\u043a\u0430 \U0001d11e \u5927\u962a",
    "artist": "\u0410\u0440\u0442\u0438\u0441\u0442",
    "album": "\u0410\u043b\u044c\u0431\u043e\u043c \u97f3\u697d",
    "people": [["producer", "\u041f\u0451\u0442\u0440"], ["engineer", "Ann Lee"]],
    "musicians": [["guitar", "\u0418\u0432\u0430\u043d"], ["piano", "\u674e\u767d"]],
    "txxx": ("\u041d\u0430\u0441\u0442\u0440\u043e\u0435\u043d\u0438\u0435", "\u0422\u0438\u0445\u043e"),
    "wxxx": ("\u0421\u0430\u0439\u0442", "http://example.com/artist"),
    "comment": "\u041a\u043e\u043c\u043c\u0435\u043d\u0442\u0430\u0440\u0438\u0439 \U0001d11e",
    "lyrics": "\u0421\u0442\u0440\u043e\u043a\u0430 \u043e\u0434\u0438\u043d\n\u7b2c\u4e8c\u884c",
    "picture_desc": "\u041e\u0431\u043b\u043e\u0436\u043a\u0430",
    "chapter": "\u0413\u043b\u0430\u0432\u0430 \u043e\u0434\u0438\u043d",
    "contents": "\u041e\u0433\u043b\u0430\u0432\u043b\u0435\u043d\u0438\u0435",
    "category": "\u0422\u0435\u0445\u043d\u043e\u043b\u043e\u0433\u0438\u0438",
    "description": "\u041e\u043f\u0438\u0441\u0430\u043d\u0438\u0435 \u0432\u044b\u043f\u0443\u0441\u043a\u0430",
    "guid": "urn:uuid:5f0c6a2e-0000-4000-8000-000000000001",
    "feed": "http://example.com/feed.xml",
    "mood": "\u0421\u043f\u043e\u043a\u043e\u0439\u043d\u043e",
    "unknown": b"\x00\x01 made-up \xff\x00 payload",
}

# The 2.4 frames that neither 2.3 nor 2.2 has an identifier for, and those that 2.3
# holds under the same identifier but 2.2 has none for.
ONLY_24 = {"TMOO"}
NOT_IN_22 = {"CHAP", "CTOC", "PCST", "TCAT", "TDES", "TGID", "WFED", "XYZW"}


def write_rich_24(path):
    with open(path, "wb") as f:
        f.write(AUDIO)
    tag = ID3()
    for frame in [
        TIT2(encoding=3, text=[CONV["title"]]),
        TPE1(encoding=3, text=[CONV["artist"]]),
        TALB(encoding=1, text=[CONV["album"]]),
        TDRC(encoding=0, text=["2004-05-12T12:30"]),
        TDOR(encoding=0, text=["2001"]),
        TIPL(encoding=3, people=CONV["people"]),
        TMCL(encoding=3, people=CONV["musicians"]),
        TXXX(encoding=3, desc=CONV["txxx"][0], text=[CONV["txxx"][1]]),
        WXXX(encoding=3, desc=CONV["wxxx"][0], url=CONV["wxxx"][1]),
        COMM(encoding=3, lang="eng", desc="", text=[CONV["comment"]]),
        USLT(encoding=3, lang="eng", desc="", text=CONV["lyrics"]),
        APIC(encoding=3, mime="image/jpeg", type=3, desc=CONV["picture_desc"], data=JPEG),
        CHAP(element_id="ch0", start_time=0, end_time=5000, start_offset=0xFFFFFFFF,
             end_offset=0xFFFFFFFF, sub_frames=[TIT2(encoding=3, text=[CONV["chapter"]])]),
        CTOC(element_id="toc", flags=CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED,
             child_element_ids=["ch0"], sub_frames=[TIT2(encoding=3, text=[CONV["contents"]])]),
        PCST(value=1),
        TCAT(encoding=3, text=[CONV["category"]]),
        TDES(encoding=3, text=[CONV["description"]]),
        TGID(encoding=0, text=[CONV["guid"]]),
        WFED(encoding=0, url=CONV["feed"]),
        TMOO(encoding=3, text=[CONV["mood"]]),
        XYZW(data=CONV["unknown"]),
    ]:
        tag.add(frame)
    tag.save(path, v2_version=4)


def dropped_names(line):
    """The text of whatever the command's line says it dropped: the value of every key
    with "dropped" in its name (a list of frame identifiers, or of objects naming them).
    None when the line has no such key."""
    values = [v for k, v in line.items() if "dropped" in k.lower()]
    return None if not values else json.dumps(values, ensure_ascii=False)


def check_kept_or_dropped(report, case, view, unknown, fids, line):
    """Frames the version cannot hold: each one is either still there or named in the
    line's dropped list."""
    missing = sorted(f for f in fids if f not in view and f not in unknown)
    if not missing:
        return
    names = dropped_names(line)
    if names is None:
        report.check(case + ": dropped frames named in the command's line", False,
                     'a "dropped" key naming %s' % ", ".join(missing),
                     "no key for dropped frames in %s" % json.dumps(line, ensure_ascii=False))
        return
    for fid in missing:
        report.check("%s: %s dropped, named in the command's line" % (case, fid), fid in names,
                     "%s in %s" % (fid, names), "not named")


def expected_conversion(major, present):
    """What each version must hold of the rich tag; `present` holds those of the frames
    2.2 has no identifier for that the tag held before this step."""
    chap = ("ch0", 0, 5000, (("TIT2", (CONV["chapter"],)),))
    toc = ("toc", int(CTOCFlags.TOP_LEVEL | CTOCFlags.ORDERED), ("ch0",), (("TIT2", (CONV["contents"],)),))
    frames = {
        "TIT2": [(CONV["title"],)], "TPE1": [(CONV["artist"],)], "TALB": [(CONV["album"],)],
        "TXXX": [(CONV["txxx"][0], (CONV["txxx"][1],))],
        "WXXX": [CONV["wxxx"]],
        "COMM": [("eng", "", (CONV["comment"],))],
        "USLT": [("eng", "", CONV["lyrics"])],
        "APIC": [("JPG" if major == 2 else "image/jpeg", 3, CONV["picture_desc"], JPEG)],
    }
    if major == 4:
        frames.update({"TDRC": [("2004-05-12T12:30",)], "TDOR": [("2001",)]})
    else:
        frames.update({"TYER": [("2004",)], "TDAT": [("1205",)], "TIME": [("1230",)], "TORY": [("2001",)]})
    if major != 2:
        kept = {"CHAP": [chap], "CTOC": [toc], "PCST": [1], "TCAT": [(CONV["category"],)],
                "TDES": [(CONV["description"],)], "TGID": [(CONV["guid"],)], "WFED": [CONV["feed"]]}
        frames.update({fid: values for fid, values in kept.items() if fid in present})
    return frames


def check_conversion_step(report, path, case, major, present):
    line, code = run_cli(["set", path, "--version", "2.%d" % major, "--field", "Title=" + CONV["title"]])
    if not report.check(case + ": save", code == 0 and line.get("ok") is True, "ok", json.dumps(line)):
        return False
    read = mutagen_view(report, case, path)
    if read is None:
        return False
    view, encodings, unknown, tag = read
    report.equal(case + ": mutagen version", (2, major, 0), tag.version)
    for fid, values in expected_conversion(major, present).items():
        got = sorted(view.get(fid, []))
        # Back from 2.3's day-month and hour-minute frames, the time may name its seconds.
        if fid == "TDRC" and got == [("2004-05-12T12:30:00",)]:
            got = values
        report.equal("%s: mutagen %s" % (case, fid), sorted(values), got)
    # Involved people and musicians: 2.2 and 2.3 hold both in one list; from there they
    # come back as involved people. No name and no role may go.
    people = sorted(tuple(p) for p in CONV["people"] + CONV["musicians"])
    if major == 4:
        got = sorted(p for fid in ("TIPL", "TMCL") for value in view.get(fid, []) for p in value)
        report.equal(case + ": mutagen TIPL and TMCL people", people, got)
    else:
        got = sorted(p for value in view.get("IPLS", []) for p in value)
        report.equal(case + ": mutagen IPLS people", people, got)
    for where, number in encodings:
        report.check("%s: mutagen %s encoding" % (case, where), number in ALLOWED_ENCODINGS[major],
                     "one of %s" % sorted(ALLOWED_ENCODINGS[major]), number)
    if major != 2 and "XYZW" in present:
        report.equal(case + ": mutagen unknown frame XYZW", CONV["unknown"], unknown.get("XYZW"))
    if major == 3:
        # 2.3 has no mood frame: kept as it is, or named as dropped.
        check_kept_or_dropped(report, case, view, unknown, ONLY_24 & present, line)
    if major == 2:
        # 2.2 has no identifier for these; they may go, but the line must say so.
        check_kept_or_dropped(report, case, {}, {}, (NOT_IN_22 | ONLY_24) & present, line)
    present.intersection_update(view.keys() | unknown.keys())
    check_audio(report, case, path, tag)
    info, code, errors = ffprobe(path)
    report.equal(case + ": ffprobe messages", "", errors)
    report.equal(case + ": ffprobe format tag title", CONV["title"], info.get("format", {}).get("tags", {}).get("title"))
    report.equal(case + ": ffprobe format tag comment", CONV["comment"], info.get("format", {}).get("tags", {}).get("comment"))
    pictures = [(s.get("codec_name"), s.get("tags", {}).get("title")) for s in info.get("streams", [])
                if s.get("disposition", {}).get("attached_pic") == 1]
    report.equal(case + ": ffprobe attached pictures", [("mjpeg", CONV["picture_desc"])], pictures)
    return True


# The versions the rich tag is saved in, one after the other: through 2.3 and 2.2 and
# back, and straight to 2.2 and back (where everything 2.2 cannot hold goes at once).
CONVERSION_CHAINS = [[3, 2, 3, 4], [2, 4]]


def run_conversion(report, folder):
    for versions in CONVERSION_CHAINS:
        chain = "2.4 to " + " to ".join("2.%d" % v for v in versions)
        path = os.path.join(folder, "rich-%s.mp3" % "".join(map(str, versions)))
        write_rich_24(path)
        # The source as mutagen wrote it must read as meant, or the steps prove nothing.
        present = set(NOT_IN_22 | ONLY_24)
        read = mutagen_view(report, chain + ", source", path)
        if read is None:
            continue
        view, _, unknown, _ = read
        source = expected_conversion(4, present)
        source.update({"TIPL": [tuple(tuple(p) for p in CONV["people"])],
                       "TMCL": [tuple(tuple(p) for p in CONV["musicians"])], "TMOO": [(CONV["mood"],)]})
        for fid, values in source.items():
            report.equal("%s, source: mutagen %s" % (chain, fid), sorted(values), sorted(view.get(fid, [])))
        report.equal("%s, source: mutagen XYZW" % chain, CONV["unknown"], unknown.get("XYZW"))
        for step, major in enumerate(versions, start=1):
            case = "%s, step %d (2.%d)" % (chain, step, major)
            if not check_conversion_step(report, path, case, major, present):
                break


# A picture's image field is a 3-letter format in 2.2 and a MIME type later. Saved across
# 2.2 and the later versions, a picture whose description is in another encoding than
# the tag's is built anew in that encoding, the others are carried as they are: the
# field must come out right either way. Each case starts from a tag the editor saved.
PICTURE_CASES = [
    # (source version, encoding), (target version, encoding)
    ((3, "latin1"), (2, "utf16")),  # both pictures built anew
    ((3, "utf16"), (2, "latin1")),  # the JPEG's description built anew, the PNG's carried
    ((2, "latin1"), (3, "utf16")),
    ((2, "utf16"), (3, "latin1")),
    ((4, "utf8"), (2, "utf16")),
    ((2, "latin1"), (4, "utf8")),
]
JPEG_DESC = "Cover \xe9t\xe9"


def run_picture_conversion(report, folder):
    jpeg_path = os.path.join(folder, "cover.jpg")
    png_path = os.path.join(folder, "back.png")
    with open(jpeg_path, "wb") as f:
        f.write(JPEG)
    with open(png_path, "wb") as f:
        f.write(PNG)
    for (source, source_encoding), (major, encoding) in PICTURE_CASES:
        case = "pictures 2.%d %s to 2.%d %s" % (source, source_encoding, major, encoding)
        png_desc = LATIN_TEXTS["png_desc"] if source_encoding == "latin1" else UNICODE_TEXTS["png_desc"]
        path = os.path.join(folder, "pictures-%d-%s-%d-%s.mp3" % (source, source_encoding, major, encoding))
        with open(path, "wb") as f:
            f.write(AUDIO)
        line, code = run_cli(["set", path, "--version", "2.%d" % source, "--encoding", source_encoding,
                              "--field", "Title=Pictures",
                              "--field", "Picture=%s:3:%s" % (jpeg_path, JPEG_DESC),
                              "--field", "Picture=%s:4:%s" % (png_path, png_desc)])
        if not report.check(case + ": source save", code == 0 and line.get("ok") is True, "ok", json.dumps(line)):
            continue
        line, code = run_cli(["set", path, "--version", "2.%d" % major, "--encoding", encoding,
                              "--field", "Title=Pictures"])
        if not report.check(case + ": save", code == 0 and line.get("ok") is True, "ok", json.dumps(line)):
            continue
        read = mutagen_view(report, case, path)
        if read is None:
            continue
        view, encodings, _, tag = read
        jpeg_mime, png_mime = ("JPG", "PNG") if major == 2 else ("image/jpeg", "image/png")
        report.equal(case + ": mutagen APIC",
                     sorted([(jpeg_mime, 3, JPEG_DESC, JPEG), (png_mime, 4, png_desc, PNG)]),
                     sorted(view.get("APIC", [])))
        for where, number in encodings:
            report.check("%s: mutagen %s encoding" % (case, where), number in ALLOWED_ENCODINGS[major],
                         "one of %s" % sorted(ALLOWED_ENCODINGS[major]), number)
        check_audio(report, case, path, tag)
        info, _, errors = ffprobe(path)
        report.equal(case + ": ffprobe messages", "", errors)
        pictures = sorted((s.get("codec_name"), s.get("tags", {}).get("title")) for s in info.get("streams", [])
                          if s.get("disposition", {}).get("attached_pic") == 1)
        report.equal(case + ": ffprobe attached pictures", sorted([("mjpeg", JPEG_DESC), ("png", png_desc)]), pictures)


def main():
    global CLI
    # The failure lines quote the texts as they are; a terminal or log that cannot show a
    # character gets its escape.
    sys.stdout.reconfigure(encoding="utf-8", errors="backslashreplace")
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--part", choices=["matrix", "conversion"], required=True)
    args = parser.parse_args()
    CLI = args.cli
    report = Report()
    with tempfile.TemporaryDirectory(prefix="sonivex-interop-") as folder:
        if args.part == "matrix":
            run_matrix(report, folder)
        else:
            run_conversion(report, folder)
            run_picture_conversion(report, folder)
    print("%d passed, %d failed, %d skipped" % (report.passed, len(report.failed), len(report.skipped)))
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main())
