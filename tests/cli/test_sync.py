"""End-to-end tests of `sonivex-cli sync`: both directions, skipped files, overwrite, exit status."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)
from test_copytag import lyrics3, v1  # noqa: E402

CLI = None
AUDIO = base.AUDIO


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def v2(**fields):
    ids = {"title": b"TIT2", "artist": b"TPE1", "album": b"TALB", "track": b"TRCK", "genre": b"TCON", "year": b"TYER"}
    body = b"".join(base.frame23(ids[k], b"\x00" + v.encode("latin-1")) for k, v in fields.items())
    return base.tag(3, body, padding=20)


class SyncTest(unittest.TestCase):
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

    def info(self, path):
        rc, [line], _ = run("info", path)
        self.assertEqual(rc, 0)
        return line

    def test_v2_to_v1_converts_track_genre_and_long_title(self):
        title = "A title that runs to forty characters ok"
        path = self.write("s.mp3", v2(title=title, track="7/15", genre="Rock", year="1999") + AUDIO)
        rc, [line], _ = run("sync", path, "--direction", "v2-to-v1", "--overwrite")
        self.assertEqual(rc, 0)
        self.assertEqual(line, {"file": path, "ok": True, "direction": "v2-to-v1", "written": "v1"})
        tag = self.info(path)["id3v1"]
        self.assertEqual((tag["title"], tag["track"], tag["genre"], tag["year"]), (title[:30], 7, 17, "1999"))

    def test_v2_to_v1_takes_the_year_of_a_recording_time(self):
        # 2.4 has no TYER: the year is the recording time's first four characters, and
        # an overwrite must not empty the year ID3v1 had.
        tdrc = base.frame24(b"TDRC", b"\x03" + b"2005-03-01")
        for name, tag in (("2.4", base.tag(4, tdrc, padding=20)),
                          ("2.3 without TYER", base.tag(3, base.frame23(b"TDRC", b"\x00" + b"2005-03-01"), padding=20))):
            with self.subTest(tag=name):
                path = self.write("s.mp3", tag + AUDIO + v1(b"Old", year=b"1990"))
                rc, [line], _ = run("sync", path, "--direction", "v2-to-v1", "--overwrite")
                self.assertEqual(rc, 0, line)
                self.assertEqual(self.info(path)["id3v1"]["year"], "2005")

    def test_v2_to_v1_keeps_a_genre_not_in_the_table_and_a_bad_track_is_0(self):
        path = self.write("s.mp3", v2(title="T", track="B-side", genre="Synth Wave") + AUDIO + v1(b"x", track=3, genre=5))
        rc, [line], _ = run("sync", path, "--direction", "v2-to-v1", "--overwrite")
        self.assertEqual(rc, 0, line)
        tag = self.info(path)["id3v1"]
        self.assertEqual((tag["title"], tag["track"], tag["genre"]), ("T", 0, 5))

    def test_v1_to_v2(self):
        path = self.write("s.mp3", AUDIO + v1(b"Caf\xe9", artist=b"Artist", year=b"2001", track=9, genre=17))
        rc, [line], _ = run("sync", path, "--direction", "v1-to-v2")
        self.assertEqual(rc, 0)
        self.assertEqual(line["written"], "v2")
        tag = self.info(path)["id3v2"]
        self.assertEqual(tag["version"], "2.3.0")
        self.assertEqual(tag["fields"], {"Title": "Café", "Artist": "Artist", "Genre": "Rock", "Track": "9",
                                         "Year": "2001"})
        self.assertIn(AUDIO, self.read(path))

    def test_a_missing_source_tag_is_skipped_and_nothing_written(self):
        only_v2 = self.write("only-v2.mp3", v2(title="Kept", track="3") + AUDIO)
        only_v1 = self.write("only-v1.mp3", AUDIO + v1(b"Kept", track=3))
        before = {p: self.read(p) for p in (only_v1, only_v2)}
        for direction, path, reason in (("v1-to-v2", only_v2, "no ID3v1 tag"), ("v2-to-v1", only_v1, "no ID3v2 tag")):
            with self.subTest(direction=direction):
                rc, [line], _ = run("sync", path, "--direction", direction, "--overwrite")
                self.assertEqual(rc, 0)
                self.assertEqual(line, {"file": path, "ok": True, "direction": direction, "skipped": reason})
                self.assertEqual(self.read(path), before[path])

    def test_without_overwrite_only_empty_fields_are_filled(self):
        path = self.write("s.mp3", v2(title="V2 title", artist="V2 artist") + AUDIO + v1(b"V1 title", album=b"V1 album"))
        rc, [line], _ = run("sync", path, "--direction", "v1-to-v2")
        self.assertEqual(rc, 0)
        self.assertEqual(self.info(path)["id3v2"]["fields"],
                         {"Title": "V2 title", "Artist": "V2 artist", "Album": "V1 album"})
        before = self.read(path)
        rc, [line], _ = run("sync", path, "--direction", "v1-to-v2")
        self.assertEqual(line["skipped"], "every field is filled already")
        self.assertEqual(self.read(path), before)

    def test_lyrics3_block_survives_and_keep_date(self):
        tail = lyrics3(b"some words")
        path = self.write("s.mp3", v2(title="New") + AUDIO + tail + v1(b"Old"))
        os.utime(path, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
        rc, _, _ = run("sync", path, "--direction", "v2-to-v1", "--overwrite", "--keep-date", "--lyrics3")
        self.assertEqual(rc, 0)
        self.assertEqual(os.stat(path).st_mtime_ns, 1_000_000_000_000_000_000)
        data = self.read(path)
        self.assertEqual(data[-128 - len(tail):-128], tail)
        self.assertEqual(self.info(path)["id3v1"]["title"], "New")

    def test_failures_and_usage(self):
        good = self.write("good.mp3", v2(title="T") + AUDIO)
        missing = os.path.join(self.dir.name, "missing.mp3")
        rc, lines, _ = run("sync", missing, good, "--direction", "v2-to-v1")
        self.assertEqual(rc, 1)
        self.assertEqual(lines[0], {"file": missing, "error": "File not found"})
        self.assertEqual(lines[1]["written"], "v1")
        for args in ([good], [good, "--direction", "both"], ["--direction", "v1-to-v2"], [good, "--direction"]):
            with self.subTest(args=args):
                rc, lines, err = run("sync", *args)
                self.assertEqual((rc, lines), (2, []))
                self.assertIn(b"sonivex-cli", err)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
