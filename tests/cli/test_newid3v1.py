"""End-to-end tests of an ID3v1 tag a save creates: it holds every field of the file as
saved (the ID3v2 values with the changed ones applied), not the changed fields alone; an
ID3v1 tag the file had keeps its other fields. Read back by python3-mutagen's own ID3v1
parser from the last 128 bytes."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)
from test_copytag import v1  # noqa: E402

from mutagen.id3 import ParseID3v1  # noqa: E402

CLI = None
AUDIO = base.AUDIO


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def text(fid, value):
    return base.frame23(fid, b"\x00" + value.encode("latin-1"))


# A full ID3v2.3 tag: title, artist, album, year, track with a total, genre, comment.
FULL_V2 = base.tag(3, b"".join([
    text(b"TIT2", "Song"), text(b"TPE1", "Band"), text(b"TALB", "Disc"), text(b"TYER", "1999"),
    text(b"TRCK", "3/12"), text(b"TCON", "Rock"),
    base.frame23(b"COMM", b"\x00eng" + b"\x00" + b"Note"),
]), padding=100)


def id3v1(path):
    """The ID3v1 fields mutagen reads from the file's last 128 bytes, by frame."""
    with open(path, "rb") as f:
        data = f.read()
    frames = ParseID3v1(data[-128:])
    if frames is None:
        return None
    return {key: str(frame) for key, frame in frames.items()}


class NewID3v1Test(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_a_created_id3v1_tag_takes_every_field_and_an_existing_one_keeps_its_own(self):
        old_v1 = v1(b"Old title", artist=b"Old band", year=b"1970", track=9, genre=8)
        everything = {"TIT2": "Song", "TPE1": "Band", "TALB": "X", "TDRC": "1999", "TRCK": "3", "TCON": "17",
                      "COMM": "Note"}
        cases = [
            ("set, both tags, no ID3v1 tag", b"", ["set", "--write-tag", "2", "--field", "Album=X"], everything),
            ("set, ID3v1 only, no ID3v1 tag", b"", ["set", "--write-tag", "0", "--field", "Album=X"], everything),
            ("set, an ID3v1 tag", old_v1, ["set", "--write-tag", "2", "--field", "Album=X"],
             {"TIT2": "Old title", "TPE1": "Old band", "TALB": "X", "TDRC": "1970", "TRCK": "9", "TCON": "8"}),
            ("get-tags, no ID3v1 tag", b"", ["get-tags", "--write-tag", "2", "--mask", "%3"], everything),
            ("number, no ID3v1 tag", b"", ["number", "--write-tag", "2", "--start", "5", "--no-total"],
             dict(everything, TALB="Disc", TRCK="5")),
        ]
        for name, tail, args, expected in cases:
            with self.subTest(case=name):
                path = self.write("X.mp3", FULL_V2 + AUDIO + tail)
                rc, lines, _ = run(args[0], path, *args[1:])
                self.assertEqual(rc, 0, lines)
                self.assertEqual(id3v1(path), expected)

    def test_a_kept_text_the_code_page_cannot_hold_is_left_out_of_a_created_tag(self):
        # The artist stays in ID3v2, but the new ID3v1 tag cannot hold it: the save the
        # user asked for (the album) goes through, and where lossy text is refused the new
        # tag leaves the artist out instead of refusing a value nobody touched.
        tag = base.tag(3, text(b"TIT2", "x") + base.frame23(b"TPE1", b"\x01\xff\xfe" + "Жанна".encode("utf-16-le")),
                       padding=100)
        # By default the new tag holds a spelling the page holds.
        approximated = self.write("a.mp3", tag + AUDIO)
        rc, lines, _ = run("set", approximated, "--write-tag", "2", "--field", "Album=X")
        self.assertEqual(rc, 0, lines)
        self.assertEqual(id3v1(approximated), {"TIT2": "x", "TPE1": "Zanna", "TALB": "X"})
        self.assertEqual(lines[0]["approximated"], ["Artist"])
        path = self.write("s.mp3", tag + AUDIO)
        rc, lines, _ = run("set", path, "--write-tag", "2", "--field", "Album=X", "--v1-text", "refuse")
        self.assertEqual(rc, 0, lines)
        v1tag = id3v1(path)
        self.assertEqual(v1tag.get("TIT2"), "x")
        self.assertEqual(v1tag.get("TALB"), "X")
        self.assertNotIn("TPE1", v1tag)
        from mutagen.id3 import ID3
        self.assertEqual(str(ID3(path)["TPE1"]), "Жанна")
        # The album typed in a script ID3v1 cannot hold is still refused where asked.
        rc, lines, _ = run("set", path, "--write-tag", "2", "--field", "Album=Жанна", "--v1-text", "refuse")
        self.assertEqual(rc, 1, lines)
        self.assertIn("Album", lines[0]["error"])


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    base.CLI = CLI
    unittest.main()
