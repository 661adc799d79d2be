"""End-to-end tests of `sonivex-cli get-tags`: the values a mask takes from each file
name, written into the tags (read back by python3-mutagen, an independent reader), the
dry run that touches nothing, the files it leaves alone, and the exit status."""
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
    from mutagen.id3 import ID3
except ImportError:  # Debian's interpreter has it (tests/cli/CMakeLists.txt runs that one)
    ID3 = None

CLI = None
AUDIO = base.AUDIO


def v2(**fields):
    ids = {"title": b"TIT2", "artist": b"TPE1", "album": b"TALB", "track": b"TRCK", "year": b"TYER"}
    body = b"".join(base.frame23(ids[k], b"\x00" + v.encode("latin-1")) for k, v in fields.items())
    return base.tag(3, body, padding=200)


class GetTagsTest(unittest.TestCase):
    def setUp(self):
        if ID3 is None:
            self.skipTest("python3-mutagen is missing")
        self.dir = tempfile.TemporaryDirectory()
        # No test may reach the rename journal of the user running it.
        self.env = dict(os.environ, XDG_DATA_HOME=os.path.join(self.dir.name, "data"))

    def tearDown(self):
        self.dir.cleanup()

    def run_cli(self, *args):
        p = subprocess.run([CLI, *args], capture_output=True, env=self.env)
        lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
        return p.returncode, lines, p.stderr.decode("utf-8")

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def state(self, path):
        with open(path, "rb") as f:
            return f.read(), os.stat(path).st_mtime_ns

    def texts(self, path):
        """The ID3v2 text frames alone, as stored (mutagen would fill gaps from an ID3v1
        tag and turn a 2.3 TYER into TDRC)."""
        tag = ID3(path, load_v1=False, translate=False)
        return {frame.FrameID: str(frame.text[0]) for frame in tag.values() if frame.FrameID.startswith("T")}

    def test_the_values_of_the_mask_are_written_and_the_other_fields_stay(self):
        path = self.write("07. Some Band - A Song.mp3", v2(title="Old title", album="Kept album") + AUDIO)
        rc, [line], err = self.run_cli("get-tags", path, "--mask", "%6. %1 - %2")
        self.assertEqual(rc, 0, err)
        self.assertEqual(line, {"file": path, "ok": True,
                                "old": {"Artist": "", "Title": "Old title", "Track": ""},
                                "new": {"Artist": "Some Band", "Title": "A Song", "Track": "07"}})
        self.assertEqual(self.texts(path), {"TPE1": "Some Band", "TIT2": "A Song", "TRCK": "07",
                                            "TALB": "Kept album"})
        with open(path, "rb") as f:
            self.assertTrue(f.read().endswith(AUDIO))

    def test_the_new_values_are_what_the_file_holds_afterwards(self):
        # The track keeps the file's total and the case setting applies: the line tells
        # what was written, not the bare values of the name.
        path = self.write("07 - a song.mp3", v2(title="Old", track="3/12") + AUDIO)
        for dry in ([], ["--dry-run"]):
            with self.subTest(dry=dry):
                rc, [line], err = self.run_cli("get-tags", path, "--mask", "%6 - %2", "--case", "2", *dry)
                self.assertEqual(rc, 0, err)
                self.assertEqual(line["new"], {"Title": "A SONG", "Track": "07/12"})
        self.assertEqual(self.texts(path), {"TIT2": "A SONG", "TRCK": "07/12"})

    def test_every_field_of_the_mask_and_the_edge_cases_of_matching(self):
        cases = [
            # (file name, mask, the text frames mutagen reads back; None: no tag written)
            ("Band - Song - Live.mp3", "%1 - %2", {"TPE1": "Band", "TIT2": "Song - Live"}),
            ("No separator.mp3", "%1 - %2", {"TPE1": "No separator"}),
            ("Band-Song (live).mp3", "%1-%2 (live)", {"TPE1": "Band", "TIT2": "Song (live)"}),
            ("Best Of 1999.mp3", "%4 %1", {"TPE1": "Of 1999"}),
            ("a.b.mp3", "%3", {"TALB": "a.b"}),
            ("Art_Ttl_Alb_2001_Jazz_5_Com_Cmp_2.mp3", "%1_%2_%3_%4_%5_%6_%7_%8_%9",
             {"TPE1": "Art", "TIT2": "Ttl", "TALB": "Alb", "TYER": "2001", "TCON": "Jazz", "TRCK": "5",
              "TCOM": "Cmp", "TPOS": "2"}),
        ]
        for name, mask, expected in cases:
            with self.subTest(name=name, mask=mask):
                path = self.write(name, AUDIO)
                rc, [line], err = self.run_cli("get-tags", path, "--mask", mask)
                self.assertEqual(rc, 0, err)
                self.assertEqual(self.texts(path), expected)
                os.remove(path)
        # The comment goes into a comment frame, the first one.
        path = self.write("x - Nice one.mp3", AUDIO)
        rc, _, err = self.run_cli("get-tags", path, "--mask", "%1 - %7")
        self.assertEqual(rc, 0, err)
        self.assertEqual([(c.lang, str(c.text[0])) for c in ID3(path, load_v1=False).getall("COMM")],
                         [("eng", "Nice one")])

    def test_a_name_that_gives_no_value_is_unchanged_and_untouched(self):
        for name, mask in (("Best.mp3", "%6 - %2"), ("Song.mp3", ""), ("Song.mp3", "%8")):
            with self.subTest(name=name, mask=mask):
                path = self.write(name, v2(title="T") + AUDIO)
                os.utime(path, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
                before = self.state(path)
                args = ["--write-tag", "0"] if mask == "%8" else []  # ID3v1 has no composer
                rc, [line], err = self.run_cli("get-tags", path, "--mask", mask, *args)
                self.assertEqual(rc, 0, err)
                self.assertEqual(line, {"file": path, "ok": True, "unchanged": True})
                self.assertEqual(self.state(path), before)

    def test_a_dry_run_touches_nothing_and_says_what_would_be_written(self):
        paths = [self.write("0%d - Title %d.mp3" % (n, n), v2(title="Old %d" % n) + AUDIO + v1(b"v1 title"))
                 for n in (1, 2)]
        for path in paths:
            os.utime(path, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
        before = [self.state(p) for p in paths]
        rc, lines, err = self.run_cli("get-tags", *paths, "--mask", "%6 - %2", "--write-tag", "2", "--dry-run")
        self.assertEqual(rc, 0, err)
        self.assertEqual(lines[0], {"file": paths[0], "ok": True, "dry_run": True,
                                    "old": {"Title": "Old 1", "Track": ""},
                                    "new": {"Title": "Title 1", "Track": "01"}})
        self.assertEqual([line["new"]["Title"] for line in lines], ["Title 1", "Title 2"])
        self.assertEqual([self.state(p) for p in paths], before)

    def test_a_track_id3v1_cannot_hold_fails_that_file_alone(self):
        names = ["01 - First.mp3", "300 - Long.mp3", "02 - Last.mp3"]
        paths = [self.write(n, AUDIO + v1(b"old")) for n in names]
        before = self.state(paths[1])
        for dry in (["--dry-run"], []):
            with self.subTest(dry=dry):
                rc, lines, err = self.run_cli("get-tags", *paths, "--mask", "%6 - %2", "--write-tag", "2", *dry)
                self.assertEqual(rc, 1, err)
                self.assertEqual([line["file"] for line in lines], paths)
                self.assertEqual(["error" in line for line in lines], [False, True, False])
                self.assertIn("300", lines[1]["error"])
                self.assertEqual(set(lines[1]), {"file", "error"})
        self.assertEqual(self.state(paths[1]), before)
        self.assertEqual(self.texts(paths[0]), {"TIT2": "First", "TRCK": "01"})
        self.assertEqual(self.texts(paths[2]), {"TIT2": "Last", "TRCK": "02"})
        with open(paths[2], "rb") as f:
            tail = f.read()[-128:]
        self.assertEqual((tail[:3], tail[3:7], tail[126]), (b"TAG", b"Last", 2))
        # ID3v2 alone holds any track number.
        rc, [line], err = self.run_cli("get-tags", paths[1], "--mask", "%6 - %2")
        self.assertEqual(rc, 0, err)
        self.assertEqual(self.texts(paths[1])["TRCK"], "300")

    def test_the_dry_run_refuses_what_the_write_refuses(self):
        cases = [
            # (name, options): a character the chosen encoding or ID3v1's code page lacks
            ("01 - Привет.mp3", ["--encoding", "latin1", "--version", "2.3"]),
            ("01 - Привет.mp3", ["--write-tag", "0"]),
            ("01 - Привет.mp3", ["--write-tag", "0", "--codepage", "Windows-1250"]),
        ]
        for name, options in cases:
            with self.subTest(options=options):
                path = self.write(name, v2(title="Old") + AUDIO)
                before = self.state(path)
                results = []
                for dry in (["--dry-run"], []):
                    rc, [line], err = self.run_cli("get-tags", path, "--mask", "%6 - %2", *options, *dry)
                    results.append((rc, set(line)))
                self.assertEqual(results, [(1, {"file", "error"})] * 2)
                self.assertEqual(self.state(path), before)
                os.remove(path)
        # The same name in a code page that holds it is written.
        path = self.write("01 - Привет.mp3", AUDIO)
        for dry in (["--dry-run"], []):
            rc, [line], err = self.run_cli("get-tags", path, "--mask", "%6 - %2", "--write-tag", "0",
                                           "--codepage", "Windows-1251", *dry)
            self.assertEqual(rc, 0, err)
        with open(path, "rb") as f:
            self.assertEqual(f.read()[-125:-119], "Привет".encode("cp1251"))

    def test_write_options_as_set_offers_them(self):
        path = self.write("04 - Song.mp3", base.tag(4, base.frame24(b"TALB", b"\x03Alb"), padding=50) + AUDIO)
        os.utime(path, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
        rc, _, err = self.run_cli("get-tags", path, "--mask", "%6 - %2", "--keep-date", "--case", "2")
        self.assertEqual(rc, 0, err)
        self.assertEqual(os.stat(path).st_mtime_ns, 1_000_000_000_000_000_000)
        tag = ID3(path)
        self.assertEqual(tag.version, (2, 4, 0))
        self.assertEqual(str(tag["TIT2"].text[0]), "SONG")
        rc, _, err = self.run_cli("get-tags", path, "--mask", "%6 - %2", "--version", "2.3")
        self.assertEqual(rc, 0, err)
        self.assertEqual(ID3(path).version, (2, 3, 0))

    def test_failures_and_usage_errors(self):
        good = self.write("01 - A.mp3", AUDIO)
        missing = os.path.join(self.dir.name, "02 - missing.mp3")
        rc, lines, _ = self.run_cli("get-tags", missing, good, "--mask", "%6 - %2")
        self.assertEqual(rc, 1)
        self.assertEqual(lines[0], {"file": missing, "error": "File not found"})
        self.assertEqual(lines[1]["new"], {"Title": "A", "Track": "01"})
        before = self.state(good)
        for args in ([good], [good, "--mask"], ["--mask", "%1"], [good, "--mask", "%1", "--write-tag", "3"],
                     [good, "--mask", "%1", "--case", "7"], [good, "--mask", "%1", "--bogus"],
                     [good, "--mask", "%1", "--version", "2.3", "--encoding", "utf8"],
                     [good, "--mask", "%1", "--write-tag", "0", "--version", "2.4"],
                     [good, "--mask", "%1", "--codepage", "Klingon"]):
            with self.subTest(args=args):
                rc, lines, err = self.run_cli("get-tags", *args)
                self.assertEqual((rc, lines), (2, []))
                self.assertTrue(err.startswith("sonivex-cli: "), err)
        self.assertEqual(self.state(good), before)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
