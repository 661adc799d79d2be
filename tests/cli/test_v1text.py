"""End-to-end tests of --v1-text: a text the ID3v1 code page cannot hold goes into the
ID3v2 tag whole and into ID3v1 as a spelling the page holds (approximate, the default,
named in the line's "approximated"), refuses the file (refuse), or leaves the ID3v1
field as it was (keep); for set and for sync v2-to-v1. Read back by python3-mutagen
(ID3v1 from the last 128 bytes by its own parser)."""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)
from test_copytag import v1  # noqa: E402

from mutagen.id3 import ID3, ParseID3v1  # noqa: E402

CLI = None
AUDIO = base.AUDIO


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr.decode("utf-8")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def id3v1_title(path):
    with open(path, "rb") as f:
        data = f.read()
    return str(ParseID3v1(data[-128:])["TIT2"])


def id3v2_title(path):
    return str(ID3(path)["TIT2"])


class V1TextTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def with_v1(self):
        return self.write("a.mp3", AUDIO + v1(b"Old", artist=b"Band"))

    def test_set_writes_a_title_id3v1_cannot_hold_by_the_choice(self):
        # (options, exit code, ID3v1 title, "approximated" of the line)
        cases = [
            ([], 0, "Kino", ["Title"]),
            (["--v1-text", "approximate"], 0, "Kino", ["Title"]),
            (["--v1-text", "keep"], 0, "Old", None),
            (["--v1-text", "refuse"], 1, "Old", None),
        ]
        for options, code, title, approximated in cases:
            with self.subTest(options=options):
                path = self.with_v1()
                before = digest(path)
                rc, [line], _ = run("set", path, "--write-tag", "2", "--field", "Title=Кино", *options)
                self.assertEqual(rc, code, line)
                self.assertEqual(id3v1_title(path), title)
                if code == 0:
                    self.assertEqual(id3v2_title(path), "Кино")
                    self.assertEqual(line.get("approximated"), approximated)
                else:
                    self.assertIn("Title: the text has characters that ID3v1 cannot hold", line["error"])
                    self.assertEqual(digest(path), before)

    def test_a_text_the_page_holds_is_written_exactly_and_not_listed(self):
        path = self.with_v1()
        rc, [line], _ = run("set", path, "--write-tag", "2", "--field", "Title=Café")
        self.assertEqual(rc, 0, line)
        self.assertEqual(id3v1_title(path), "Café")
        self.assertNotIn("approximated", line)
        # --v1 fields follow the choice too.
        rc, [line], _ = run("set", path, "--v1", "Title=Ωmega")
        self.assertEqual(rc, 0, line)
        self.assertEqual(id3v1_title(path), "Omega")
        self.assertEqual(line["approximated"], ["Title"])

    def test_sync_into_id3v1_follows_the_choice(self):
        cases = [
            ([], 0, "Kino", ["Title"]),
            (["--v1-text", "keep"], 0, "Old", None),
            (["--v1-text", "refuse"], 1, "Old", None),
        ]
        for options, code, title, approximated in cases:
            with self.subTest(options=options):
                path = self.with_v1()
                rc, _, _ = run("set", path, "--write-tag", "1", "--field", "Title=Кино")
                self.assertEqual(rc, 0)
                before = digest(path)
                rc, [line], _ = run("sync", path, "--direction", "v2-to-v1", "--overwrite", *options)
                self.assertEqual(rc, code, line)
                self.assertEqual(id3v1_title(path), title)
                self.assertEqual(id3v2_title(path), "Кино")
                if code == 0:
                    self.assertEqual(line.get("approximated"), approximated)
                else:
                    self.assertEqual(digest(path), before)

    def test_another_word_is_a_usage_error(self):
        path = self.with_v1()
        before = digest(path)
        for args in (["set", path, "--field", "Title=x"], ["sync", path, "--direction", "v2-to-v1"]):
            with self.subTest(command=args[0]):
                rc, lines, err = run(*args, "--v1-text", "question")
                self.assertEqual(rc, 2)
                self.assertEqual(lines, [])
                self.assertIn("--v1-text needs approximate, refuse or keep", err)
        self.assertEqual(digest(path), before)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    base.CLI = CLI
    unittest.main()
