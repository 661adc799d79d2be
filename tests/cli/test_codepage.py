"""End-to-end tests of --codepage: ID3v1 texts written and read in the code page asked
for, text the page cannot hold refused with the file untouched, an unknown page a usage
error."""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)

CLI = None
AUDIO = base.AUDIO

# Page, Python's codec for it, a text of its script.
CASES = [
    ("Windows-1251", "cp1251", "Привет, Ёлка"),
    ("KOI8-R", "koi8_r", "Привет, Ёлка"),
    ("ISO-8859-5", "iso8859_5", "Привет"),
    ("Windows-1253", "cp1253", "Αθήνα Ωμέγα"),
    ("ISO-8859-7", "iso8859_7", "Αθήνα Ωμέγα"),
    ("Windows-1250", "cp1250", "Łódź Škoda Žluť"),
    ("ISO-8859-2", "iso8859_2", "Łódź Škoda Žluť"),
    ("Windows-1254", "cp1254", "İstanbul ğşı"),
    ("Windows-1257", "cp1257", "Šiauliai ąčęėįšųūž"),
]


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()] if p.returncode != 2 else []
    return p.returncode, lines, p.stderr.decode("utf-8")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class CodePageTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def test_titles_written_and_read_back_in_their_page(self):
        for page, codec, text in CASES:
            with self.subTest(page=page):
                path = self.write("a.mp3", AUDIO)
                rc, [line], _ = run("set", path, "--codepage", page, "--v1", "Title=" + text,
                                    "--v1", "Artist=" + text[:5])
                self.assertEqual(rc, 0, line)
                with open(path, "rb") as f:
                    data = f.read()
                self.assertEqual(data[-128:-125], b"TAG")
                self.assertEqual(data[-125:-95], text.encode(codec).ljust(30, b"\0"))
                rc, [line], _ = run("info", "--codepage", page, path)
                self.assertEqual(rc, 0)
                self.assertEqual(line["id3v1"]["title"], text)
                self.assertEqual(line["id3v1"]["artist"], text[:5])
                # Without the page the same bytes are Windows-1252 letters.
                rc, [line], _ = run("info", path)
                self.assertNotEqual(line["id3v1"]["title"], text)
                rc, out, _ = run("scan", "--json", "--read-tag", "0", "--codepage", page, self.dir.name)
                self.assertEqual(rc, 0)
                self.assertEqual(out[0]["Title"], text)

    def test_the_panels_fields_go_to_id3v1_in_the_page(self):
        path = self.write("b.mp3", AUDIO)
        rc, [line], _ = run("set", path, "--codepage", "ISO-8859-7", "--write-tag", "2", "--field", "Title=Αθήνα")
        self.assertEqual(rc, 0, line)
        rc, [line], _ = run("info", "--codepage", "ISO-8859-7", path)
        self.assertEqual(line["id3v1"]["title"], "Αθήνα")
        self.assertEqual(line["id3v2"]["fields"]["Title"], "Αθήνα")

    def test_text_the_page_cannot_hold_is_refused_and_nothing_written(self):
        path = self.write("c.mp3", AUDIO + b"TAG" + b"old".ljust(30, b"\0") + bytes(94) + b"\xff")
        before = digest(path)
        cases = [
            (["--codepage", "Windows-1251", "--v1", "Title=Αθήνα"], "Title", "Windows-1251"),
            (["--codepage", "KOI8-R", "--v1", "Artist=Café"], "Artist", "KOI8-R"),
            (["--v1", "Title=Привет"], "Title", "Windows-1252"),
            (["--codepage", "Windows-1250", "--write-tag", "2", "--field", "Album=Привет"], "Album", "Windows-1250"),
        ]
        for args, field, page in cases:
            with self.subTest(args=args):
                rc, [line], _ = run("set", path, *args, "--v1-text", "refuse")
                self.assertEqual(rc, 1)
                self.assertIn(field + ":", line["error"])
                self.assertIn("cannot hold in " + page, line["error"])
                self.assertEqual(digest(path), before)

    def test_an_unknown_page_is_a_usage_error_naming_the_pages(self):
        path = self.write("d.mp3", AUDIO)
        for args in (["set", path, "--v1", "Title=x"], ["info", path], ["scan", self.dir.name],
                     ["sync", path, "--direction", "v1-to-v2"]):
            for name in ("Windows-1255", "koi8-r"):
                with self.subTest(args=args, name=name):
                    rc, lines, err = run(*args, "--codepage", name)
                    self.assertEqual(rc, 2)
                    self.assertIn("unknown code page '" + name + "'", err)
                    for page in ("Windows-1251", "KOI8-R", "ISO-8859-7"):
                        self.assertIn(page, err)
            rc, _, err = run(*args, "--codepage")
            self.assertEqual(rc, 2)
            self.assertIn("--codepage needs one of", err)
        self.assertEqual(digest(path), hashlib.sha256(AUDIO).hexdigest())

    def test_sync_copies_the_id3v1_title_in_its_page(self):
        path = self.write("e.mp3", AUDIO + b"TAG" + "Ωμέγα".encode("cp1253").ljust(30, b"\0") + bytes(94) + b"\xff")
        rc, [line], _ = run("sync", path, "--direction", "v1-to-v2", "--codepage", "Windows-1253")
        self.assertEqual(rc, 0, line)
        rc, [line], _ = run("info", path)
        self.assertEqual(line["id3v2"]["fields"]["Title"], "Ωμέγα")

    def test_sync_into_id3v1_refuses_text_the_page_cannot_hold(self):
        path = self.write("f.mp3", AUDIO)
        rc, _, _ = run("set", path, "--field", "Title=Привет")
        self.assertEqual(rc, 0)
        before = digest(path)
        rc, [line], _ = run("sync", path, "--direction", "v2-to-v1", "--codepage", "Windows-1253", "--v1-text",
                            "refuse")
        self.assertEqual(rc, 1, line)
        self.assertIn("Title: the text has characters that ID3v1 cannot hold in Windows-1253", line["error"])
        self.assertEqual(digest(path), before)
        rc, [line], _ = run("sync", path, "--direction", "v2-to-v1", "--codepage", "Windows-1251")
        self.assertEqual(rc, 0, line)
        rc, [line], _ = run("info", path, "--codepage", "Windows-1251")
        self.assertEqual(line["id3v1"]["title"], "Привет")


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
