"""End-to-end tests of `sonivex-cli number`: the numbers written into both tags, read back
by mutagen and byte by byte, nothing else changed, dry runs, the ID3v1 limit and usage."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)
from test_copytag import v1  # noqa: E402

try:
    import mutagen.id3
except ImportError:  # pragma: no cover - Debian's python3-mutagen is a test dependency
    mutagen = None

CLI = None
AUDIO = base.AUDIO


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def v2(frames):
    body = b"".join(base.frame23(fid, b"\x00" + text.encode("latin-1")) for fid, text in frames)
    return base.tag(3, body, padding=40)


def frames23(data):
    """Each frame of an ID3v2.3 tag as (id, flags and payload), in the tag's order."""
    size = sum(b << (7 * (3 - i)) for i, b in enumerate(data[6:10]))
    body, at, out = data[10:10 + size], 0, []
    while at + 10 <= len(body) and body[at:at + 1] != b"\x00":
        length = int.from_bytes(body[at + 4:at + 8], "big")
        out.append((body[at:at + 4], body[at + 8:at + 10 + length]))
        at += 10 + length
    return out


class NumberTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def song(self, name, track=3):
        frames = [(b"TIT2", "quiet song"), (b"TPE1", "some band"), (b"TRCK", "3/9"), (b"TALB", "an album")]
        return self.write(name, v2(frames) + AUDIO + v1(b"quiet song", artist=b"some band", track=track, genre=8))

    def test_twelve_files_get_01_12_to_12_12_and_id3v1_1_to_12(self):
        paths = [self.song("%02d.mp3" % i) for i in range(12)]
        before = [self.read(p) for p in paths]
        rc, lines, err = run("number", *paths, "--write-tag", "2")
        self.assertEqual(rc, 0, err)
        self.assertEqual([line["track"] for line in lines], ["%02d/12" % n for n in range(1, 13)])
        self.assertTrue(all(line["ok"] and line["tags"] == ["v2", "v1"] for line in lines), lines)
        for n, (path, old) in enumerate(zip(paths, before), 1):
            data = self.read(path)
            if mutagen is not None:
                tags = mutagen.id3.ID3(path)
                self.assertEqual(tags["TRCK"].text, ["%02d/12" % n])
                self.assertEqual(tags["TIT2"].text, ["quiet song"])
            # Every other frame byte for byte, in its place; the ID3v1 tag but its track
            # byte; the audio.
            new_frames, old_frames = frames23(data), frames23(old)
            self.assertEqual([f for f in new_frames if f[0] != b"TRCK"], [f for f in old_frames if f[0] != b"TRCK"])
            self.assertEqual([f[0] for f in new_frames], [f[0] for f in old_frames])
            self.assertEqual(data[-128:], old[-128:-2] + bytes([n]) + old[-1:])
            self.assertIn(AUDIO, data)

    def test_start_8_total_150_with_leading_zeros_only(self):
        paths = [self.write("%d.mp3" % i, AUDIO) for i in range(3)]
        rc, lines, _ = run("number", *paths, "--start", "8", "--total", "150", "--no-total")
        self.assertEqual(rc, 0)
        self.assertEqual([line["track"] for line in lines], ["008", "009", "010"])
        if mutagen is not None:
            self.assertEqual(mutagen.id3.ID3(paths[2])["TRCK"].text, ["010"])
        # --write-tag defaults to 1, as for set: no ID3v1 tag is added unasked.
        self.assertNotEqual(self.read(paths[0])[-128:-125], b"TAG")
        rc, lines, _ = run("number", *paths, "--no-leading-zero")
        self.assertEqual([line["track"] for line in lines], ["1/3", "2/3", "3/3"])

    def test_a_dry_run_changes_no_byte(self):
        paths = [self.song("a.mp3"), self.write("b.mp3", AUDIO)]
        before = [self.read(p) for p in paths]
        rc, lines, _ = run("number", *paths, "--dry-run", "--write-tag", "2", "--start", "2147483647")
        self.assertEqual(rc, 1)  # what the run would do: neither number fits ID3v1
        self.assertEqual([line["number"] for line in lines], [2147483647, 2147483648])
        self.assertEqual([line["track"] for line in lines], ["2147483647/02", "2147483648/02"])
        self.assertTrue(all(line["dry_run"] and "255" in line["error"] for line in lines), lines)
        rc, lines, _ = run("number", *paths, "--dry-run")
        self.assertEqual(rc, 0)
        self.assertEqual([line["track"] for line in lines], ["01/02", "02/02"])
        self.assertEqual([self.read(p) for p in paths], before)

    def test_a_track_id3v1_cannot_hold_never_becomes_its_low_bits(self):
        path = self.song("a.mp3", track=7)
        rc, [line], _ = run("number", path, "--start", "300", "--write-tag", "2")
        self.assertEqual(rc, 1)
        self.assertEqual((line["track"], line["tags"], line["ok"]), ("300/01", ["v2"], False))
        self.assertIn("ID3v2 tag only", line["error"])
        data = self.read(path)
        self.assertEqual(data[-2], 7)  # not 300 % 256 = 44
        if mutagen is not None:
            self.assertEqual(mutagen.id3.ID3(path)["TRCK"].text, ["300/01"])
        before = self.read(path)
        rc, [line], _ = run("number", path, "--start", "301", "--write-tag", "0")
        self.assertEqual(rc, 1)
        self.assertEqual(line["tags"], [])
        self.assertEqual(self.read(path), before)

    def test_more_files_than_the_total_continue(self):
        paths = [self.write("%d.mp3" % i, AUDIO) for i in range(3)]
        rc, lines, _ = run("number", *paths, "--total", "2", "--start", "2")
        self.assertEqual(rc, 0)
        self.assertEqual([line["track"] for line in lines], ["02/02", "03/02", "04/02"])

    def test_the_tag_keeps_its_version_and_the_file_its_date_when_asked(self):
        body = b"".join(base.frame24(fid, b"\x03" + text.encode("utf-8"))
                        for fid, text in ((b"TIT2", "Ünïcode"), (b"TRCK", "1"), (b"TDRC", "2004-05-31")))
        path = self.write("v24.mp3", base.tag(4, body, padding=30) + AUDIO)
        os.utime(path, ns=(1_000_000_000_123_456_789, 1_000_000_000_123_456_789))
        rc, [line], _ = run("number", path, "--start", "5", "--total", "7", "--keep-date")
        self.assertEqual(rc, 0, line)
        self.assertEqual(self.read(path)[3], 4)  # still ID3v2.4
        self.assertEqual(os.stat(path).st_mtime_ns, 1_000_000_000_123_456_789)
        if mutagen is not None:
            tags = mutagen.id3.ID3(path)
            self.assertEqual((tags.version, tags["TRCK"].text, tags["TIT2"].text), ((2, 4, 0), ["05/07"], ["Ünïcode"]))
            self.assertEqual(str(tags["TDRC"].text[0]), "2004-05-31")
        # An ID3v2.3 tag is unsynchronised as a whole when asked.
        path = self.song("v23.mp3")
        rc, _, _ = run("number", path, "--unsync")
        self.assertEqual(rc, 0)
        self.assertEqual(self.read(path)[5] & 0x80, 0x80)

    def test_usage_errors_and_a_missing_file(self):
        good = self.write("a.mp3", AUDIO)
        for args in ([], [good, "--total", "0"], [good, "--total", "-1"], [good, "--start", "0"],
                     [good, "--start", "x"], [good, "--start", "2147483648"], [good, "--write-tag", "3"],
                     [good, "--total"]):
            with self.subTest(args=args):
                rc, lines, err = run("number", *args)
                self.assertEqual((rc, lines), (2, []))
                self.assertIn(b"sonivex-cli", err)
        missing = os.path.join(self.dir.name, "missing.mp3")
        rc, lines, _ = run("number", good, missing)
        self.assertEqual(rc, 1)
        self.assertEqual(lines[1]["error"], "File not found")
        self.assertEqual(lines[0]["track"], "01/02")

    def test_help(self):
        p = subprocess.run([CLI, "number", "--help"], capture_output=True)
        self.assertEqual(p.returncode, 0)
        self.assertTrue(p.stdout.startswith(b"Usage: sonivex-cli number "))
        for option in (b"--start", b"--total", b"--no-total", b"--leading-zero", b"--no-leading-zero", b"--dry-run",
                       b"--write-tag", b"--keep-date", b"--unsync"):
            self.assertIn(option, p.stdout)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
