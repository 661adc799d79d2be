"""End-to-end tests of `sonivex-cli rename` and `undo-rename`: the names a mask builds
from the tags, the rename journal that lets another process (a restart) move the files
back, files that are never replaced, and the exit status."""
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


def v2(**fields):
    ids = {"title": b"TIT2", "artist": b"TPE1", "album": b"TALB", "track": b"TRCK", "year": b"TYER",
           "disk": b"TPOS"}
    body = b"".join(base.frame23(ids[k], b"\x01" + v.encode("utf-16")) for k, v in fields.items())
    return base.tag(3, body, padding=20)


class RenameTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.music = os.path.join(self.dir.name, "music")
        os.mkdir(self.music)
        # Every test has a journal of its own, never the one of the user running it.
        self.data = os.path.join(self.dir.name, "data")
        self.env = dict(os.environ, XDG_DATA_HOME=self.data)
        self.journal = os.path.join(self.data, "Sonivex", "rename-journal.jsonl")

    def tearDown(self):
        self.dir.cleanup()

    def run_cli(self, *args, cwd=None):
        p = subprocess.run([CLI, *args], capture_output=True, env=self.env, cwd=cwd)
        lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
        return p.returncode, lines, p.stderr.decode("utf-8")

    def write(self, name, **fields):
        path = os.path.join(self.music, name)
        with open(path, "wb") as f:
            f.write(v2(**fields) + AUDIO)
        return path

    def names(self):
        return sorted(os.listdir(self.music))

    def content(self, name):
        with open(os.path.join(self.music, name), "rb") as f:
            return f.read()

    def at(self, name):
        return os.path.join(self.music, name)

    def test_names_from_the_tags(self):
        cases = [
            # (tags, options, the new name)
            ({"track": "3/12", "title": "Song"}, ["--mask", "%6 - %2"], "3 - Song.mp3"),
            ({"title": "AC/DC: Live?"}, ["--mask", "%2"], "ACDC Live.mp3"),
            ({"title": "  Trimmed  ", "artist": "Band"}, ["--mask", "%1 - %2"], "Band - Trimmed.mp3"),
            ({"title": "the end-of time"}, ["--mask", "%2", "--case", "4"], "The End-of Time.mp3"),
            ({"title": "the end-of time"}, ["--mask", "%2", "--case", "4", "--caps-mask", " -"],
             "The End-Of Time.mp3"),
            ({"title": "Mixed Case"}, ["--mask", "%2", "--case", "2", "--spaces", "1"], "MIXED_CASE.mp3"),
            ({"title": "Song", "disk": "2/3"}, ["--mask", "%9-%2"], "2-Song.mp3"),
            ({"title": "Нет", "year": "1999"}, ["--mask", "%4 %2"], "1999 Нет.mp3"),
            ({"title": "x"}, ["--mask", "abc"], "abc.mp3"),
        ]
        for tags, options, expected in cases:
            with self.subTest(tags=tags, options=options):
                path = self.write("old.mp3", **tags)
                rc, [line], err = self.run_cli("rename", path, *options)
                self.assertEqual(rc, 0, err)
                self.assertEqual(line["new"], self.at(expected))
                self.assertEqual(self.names(), [expected])
                os.remove(self.at(expected))

    def test_the_running_number(self):
        paths = [self.write("f%d.mp3" % n, title="T%d" % n) for n in range(3)]
        rc, lines, err = self.run_cli("rename", *paths, "--mask", "%0. %2", "--start", "9", "--digits", "2")
        self.assertEqual(rc, 0, err)
        self.assertEqual(self.names(), ["09. T0.mp3", "10. T1.mp3", "11. T2.mp3"])
        paths = [self.at(n) for n in self.names()]
        rc, lines, err = self.run_cli("rename", *paths, "--mask", "%0", "--start", "9")
        self.assertEqual(rc, 0, err)
        self.assertEqual(self.names(), ["10.mp3", "11.mp3", "9.mp3"])

    def test_a_rename_and_its_undo_in_another_process(self):
        a = self.write("a.mp3", title="First")
        b = self.write("b.mp3", title="Second")
        same = self.write("Third.mp3", title="Third")
        before = {n: self.content(n) for n in self.names()}
        rc, lines, err = self.run_cli("rename", a, b, same, "--mask", "%2")
        self.assertEqual(rc, 0, err)
        run = lines[0]["run"]
        self.assertTrue(run)
        self.assertEqual(lines, [
            {"file": a, "ok": True, "new": self.at("First.mp3"), "run": run},
            {"file": b, "ok": True, "new": self.at("Second.mp3"), "run": run},
            {"file": same, "ok": True, "new": same, "unchanged": True, "run": run}])
        self.assertEqual(self.names(), ["First.mp3", "Second.mp3", "Third.mp3"])
        self.assertTrue(os.path.isfile(self.journal))
        # A new process, from another folder: the journal keeps whole paths.
        rc, lines, err = self.run_cli("undo-rename", "--dry-run", cwd=self.dir.name)
        self.assertEqual(rc, 0, err)
        self.assertEqual([(line["file"], line["new"], line["dry_run"]) for line in lines],
                         [(self.at("Second.mp3"), b, True), (self.at("First.mp3"), a, True)])
        self.assertEqual(self.names(), ["First.mp3", "Second.mp3", "Third.mp3"])
        rc, lines, err = self.run_cli("undo-rename", cwd=self.dir.name)
        self.assertEqual(rc, 0, err)
        self.assertEqual(lines, [{"file": self.at("Second.mp3"), "ok": True, "new": b, "run": run},
                                 {"file": self.at("First.mp3"), "ok": True, "new": a, "run": run}])
        self.assertEqual({n: self.content(n) for n in self.names()}, before)
        # Undone once: not offered again.
        rc, lines, err = self.run_cli("undo-rename", "--last")
        self.assertEqual((rc, lines), (1, []))
        self.assertIn("no rename to undo", err)
        rc, lines, err = self.run_cli("undo-rename", "--run", run)
        self.assertEqual((rc, lines), (1, []))

    def test_a_chain_is_undone_in_reverse_order(self):
        p = self.write("p.mp3", title="q")
        q = self.write("q.mp3", title="r")
        contents = {n: self.content(n) for n in ("p.mp3", "q.mp3")}
        rc, [first], err = self.run_cli("rename", q, "--mask", "%2")  # q -> r
        self.assertEqual(rc, 0, err)
        rc, [second], err = self.run_cli("rename", p, "--mask", "%2")  # p -> q
        self.assertEqual(rc, 0, err)
        self.assertNotEqual(first["run"], second["run"])
        self.assertEqual(self.names(), ["q.mp3", "r.mp3"])
        # The older run first would find q taken: refused, nothing moves.
        rc, lines, err = self.run_cli("undo-rename", "--run", first["run"])
        self.assertEqual(rc, 1)
        self.assertEqual([(line["file"], line["new"]) for line in lines], [(self.at("r.mp3"), q)])
        self.assertIn("error", lines[0])
        self.assertEqual(self.names(), ["q.mp3", "r.mp3"])
        rc, lines, err = self.run_cli("undo-rename")  # p <- q
        self.assertEqual(rc, 0, err)
        self.assertEqual(lines[0]["run"], second["run"])
        rc, lines, err = self.run_cli("undo-rename", "--run", first["run"])  # q <- r
        self.assertEqual(rc, 0, err)
        self.assertEqual({n: self.content(n) for n in self.names()}, contents)

    def test_a_step_whose_old_name_was_taken_meanwhile_is_refused(self):
        a = self.write("a.mp3", title="New a")
        b = self.write("b.mp3", title="New b")
        rc, lines, err = self.run_cli("rename", a, b, "--mask", "%2")
        self.assertEqual(rc, 0, err)
        with open(a, "wb") as f:
            f.write(b"someone else's file")
        rc, lines, err = self.run_cli("undo-rename")
        self.assertEqual(rc, 1)
        by_file = {line["file"]: line for line in lines}
        self.assertIn("error", by_file[self.at("New a.mp3")])
        self.assertTrue(by_file[self.at("New b.mp3")]["ok"])
        self.assertEqual(self.names(), ["New a.mp3", "a.mp3", "b.mp3"])
        self.assertEqual(self.content("a.mp3"), b"someone else's file")

    def test_two_files_given_one_name_the_second_fails_and_nothing_is_replaced(self):
        first = self.write("1.mp3", title="Same")
        second = self.write("2.mp3", title="Same")
        contents = {n: self.content(n) for n in self.names()}
        rc, lines, err = self.run_cli("rename", first, second, "--mask", "%2", "--dry-run")
        self.assertEqual(rc, 1)
        self.assertEqual(["error" in line for line in lines], [False, True])
        self.assertEqual(self.names(), ["1.mp3", "2.mp3"])
        rc, lines, err = self.run_cli("rename", first, second, "--mask", "%2")
        self.assertEqual(rc, 1)
        self.assertEqual(lines[0]["new"], self.at("Same.mp3"))
        self.assertIn("error", lines[1])
        self.assertEqual(self.names(), ["2.mp3", "Same.mp3"])
        self.assertEqual(self.content("Same.mp3"), contents["1.mp3"])
        self.assertEqual(self.content("2.mp3"), contents["2.mp3"])
        # A file already there is not replaced either, and the dry run says so; a file
        # that moves away earlier in the same run frees its name.
        third = self.write("3.mp3", title="Same")
        for dry in (["--dry-run"], []):
            with self.subTest(dry=dry):
                rc, lines, err = self.run_cli("rename", third, "--mask", "%2", *dry)
                self.assertEqual(rc, 1)
                self.assertIn("File exists", lines[0]["error"])
        self.assertEqual(self.content("Same.mp3"), contents["1.mp3"])

    def test_a_name_freed_earlier_in_the_same_run_can_be_taken(self):
        p = self.write("p.mp3", title="q")
        q = self.write("q.mp3", title="r")
        for order, errors in (([p, q], [True, False]), ([q, p], [False, False])):
            with self.subTest(order=order):
                rc, lines, err = self.run_cli("rename", *order, "--mask", "%2", "--dry-run")
                self.assertEqual(rc, 1 if any(errors) else 0)
                self.assertEqual(["error" in line for line in lines], errors)
        rc, lines, err = self.run_cli("rename", q, p, "--mask", "%2")
        self.assertEqual(rc, 0, err)
        self.assertEqual(self.names(), ["q.mp3", "r.mp3"])

    def test_a_name_of_forbidden_characters_only_fails(self):
        good = self.write("good.mp3", title="Fine")
        bad = self.write("bad.mp3", title='?:*|"<>/\\')
        rc, lines, err = self.run_cli("rename", bad, good, "--mask", "%2")
        self.assertEqual(rc, 1)
        self.assertEqual(set(lines[0]), {"file", "run", "error"})
        self.assertEqual(lines[1]["new"], self.at("Fine.mp3"))
        self.assertEqual(self.names(), ["Fine.mp3", "bad.mp3"])

    def test_no_file_moves_when_the_journal_cannot_be_written(self):
        path = self.write("a.mp3", title="New")
        with open(self.data, "wb") as f:  # the data folder is a file
            f.write(b"")
        rc, [line], err = self.run_cli("rename", path, "--mask", "%2")
        self.assertEqual(rc, 1)
        self.assertIn("rename journal", line["error"])
        self.assertNotIn("run", line)
        self.assertEqual(self.names(), ["a.mp3"])

    def test_a_dry_run_touches_nothing(self):
        paths = [self.write("%d.mp3" % n, title="Title %d" % n) for n in range(3)]
        for p in paths:
            os.utime(p, ns=(1_000_000_000_000_000_000, 1_000_000_000_000_000_000))
        before = {n: (self.content(n), os.stat(self.at(n)).st_mtime_ns) for n in self.names()}
        rc, lines, err = self.run_cli("rename", *paths, "--mask", "%2", "--dry-run")
        self.assertEqual(rc, 0, err)
        self.assertEqual(lines[0], {"file": paths[0], "ok": True, "dry_run": True, "new": self.at("Title 0.mp3")})
        self.assertEqual({n: (self.content(n), os.stat(self.at(n)).st_mtime_ns) for n in self.names()}, before)
        self.assertFalse(os.path.exists(self.journal))
        rc, lines, err = self.run_cli("undo-rename")
        self.assertEqual((rc, lines), (1, []))

    def test_failures_and_usage_errors(self):
        good = self.write("good.mp3", title="Fine")
        missing = self.at("missing.mp3")
        rc, lines, err = self.run_cli("rename", missing, good, "--mask", "%2")
        self.assertEqual(rc, 1)
        self.assertEqual((lines[0]["file"], lines[0]["error"]), (missing, "File not found"))
        self.assertEqual(self.names(), ["Fine.mp3"])
        good = self.at("Fine.mp3")
        usage = [
            ["rename", good], ["rename", "--mask", "%2"], ["rename", good, "--mask", "%2", "--case", "7"],
            ["rename", good, "--mask", "%2", "--spaces", "5"], ["rename", good, "--mask", "%2", "--digits", "0"],
            ["rename", good, "--mask", "%2", "--digits", "11"], ["rename", good, "--mask", "%2", "--start", "-1"],
            ["rename", good, "--mask", "%2", "--start", "2147483648"],
            ["rename", good, "--mask", "%2", "--start", "1.5"], ["rename", good, "--mask", "%2", "--start", ""],
            ["rename", good, "--mask", "%2", "--read-tag", "3"], ["rename", good, "--mask", "%2", "--bogus"],
            ["undo-rename", "--last", "--run", "x"], ["undo-rename", good], ["undo-rename", "--run"],
        ]
        for args in usage:
            with self.subTest(args=args):
                rc, lines, err = self.run_cli(*args)
                self.assertEqual((rc, lines), (2, []))
                self.assertTrue(err.startswith("sonivex-cli: "), err)
        self.assertEqual(self.names(), ["Fine.mp3"])
        rc, lines, err = self.run_cli("rename", good, "--mask", "%0 %2", "--start", "2147483647", "--digits", "10")
        self.assertEqual(rc, 0, err)
        self.assertEqual(self.names(), ["2147483647 Fine.mp3"])

    def test_the_help_names_the_run_id_and_the_journal(self):
        p = subprocess.run([CLI, "rename", "--help"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0)
        out = p.stdout
        self.assertIn('"run"', out)
        self.assertIn("undo-rename", out)
        self.assertIn("XDG_DATA_HOME", out)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
