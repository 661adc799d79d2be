"""End-to-end tests of `sonivex-cli history` and `undo` on a history of their own: what an
empty or damaged history answers, the usage errors, and the exit status; every writing
command kept in the history and undone byte for byte (read back by python3-mutagen);
SONIVEX_HISTORY=off, a dry run and an unwritable history; and a writing command killed
at any moment, whose files the undo gives back."""
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)

from mutagen.id3 import ID3  # noqa: E402

CLI = None


def song(title, padding=64):
    body = base.frame23(b"TIT2", b"\x00" + title.encode("latin-1")) + base.frame23(b"TPE1", b"\x00Artist")
    return base.tag(3, body, padding=padding) + base.audio(8)


def tags_of(path):
    return sorted((key, str(frame)) for key, frame in ID3(path).items())


class HistoryTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        # Every test has a history of its own, never the one of the user running it.
        self.data = os.path.join(self.dir.name, "data")
        self.env = dict(os.environ, XDG_DATA_HOME=self.data)
        self.history = os.path.join(self.data, "Sonivex", "history.sqlite")

    def tearDown(self):
        self.dir.cleanup()

    def run_cli(self, *args):
        p = subprocess.run([CLI, *args], capture_output=True, env=self.env)
        return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")

    def test_an_empty_history_lists_nothing_and_has_nothing_to_undo(self):
        code, out, _ = self.run_cli("history", "--json")
        self.assertEqual(code, 0)
        self.assertEqual(out, "")
        self.assertTrue(os.path.exists(self.history))
        code, out, err = self.run_cli("undo")
        self.assertEqual(code, 1)
        self.assertIn("nothing to undo", err)
        code, _, err = self.run_cli("undo", "--run", "7")
        self.assertEqual(code, 1)
        self.assertIn("no run 7", err)
        code, _, err = self.run_cli("history", "--run", "7")
        self.assertEqual(code, 1)
        for action in ("trim", "clear"):
            self.assertEqual(self.run_cli("history", action)[0], 0)

    def test_usage_errors(self):
        cases = [
            (("history", "song.mp3"), "only trim or clear"),
            (("history", "trim", "--json"), "takes neither"),
            (("history", "--run", "x"), "--run needs the ID of a run"),
            (("undo", "--last", "--run", "3"), "contradict"),
            (("undo", "--run"), "--run needs the ID of a run"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                code, _, err = self.run_cli(*args)
                self.assertEqual(code, 2)
                self.assertIn(message, err)

    def test_a_damaged_history_is_set_aside_and_a_new_one_made(self):
        os.makedirs(os.path.dirname(self.history))
        with open(self.history, "wb") as f:
            f.write(b"A" * 4096)
        code, out, err = self.run_cli("history", "--json")
        self.assertEqual(code, 0)
        self.assertIn("set aside", err)
        aside = [n for n in os.listdir(os.path.dirname(self.history)) if n.startswith("history.sqlite.damaged-")]
        self.assertEqual(len(aside), 1)
        with open(os.path.join(os.path.dirname(self.history), aside[0]), "rb") as f:
            self.assertEqual(f.read(), b"A" * 4096)


class RecordedWritesTest(unittest.TestCase):
    """The writing commands keep their runs in the history; undo gives the files back."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.data = os.path.join(self.dir.name, "data")
        self.env = dict(os.environ, XDG_DATA_HOME=self.data)
        self.music = os.path.join(self.dir.name, "music")
        os.makedirs(self.music)

    def tearDown(self):
        self.dir.cleanup()

    def run_cli(self, *args, env=None, cwd=None):
        p = subprocess.run([CLI, *args], capture_output=True, env=env or self.env, cwd=cwd)
        return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")

    def make(self, count, padding=64):
        paths = []
        for i in range(count):
            path = os.path.join(self.music, "%03d song.mp3" % i)
            with open(path, "wb") as f:
                f.write(song("Title %d" % i, padding))
            paths.append(path)
        return paths

    def contents(self, paths):
        result = []
        for p in paths:
            with open(p, "rb") as f:
                result.append(f.read())
        return result

    def runs(self):
        code, out, err = self.run_cli("history", "--json")
        self.assertEqual(code, 0, err)
        return [json.loads(line) for line in out.splitlines()]

    def test_each_writing_command_is_kept_and_undone_newest_first(self):
        paths = self.make(3)
        original = self.contents(paths)
        mutagen_before = [tags_of(p) for p in paths]
        commands = [
            ("set", ["--field", "Album=One"]),
            ("set", ["--field", "Title=" + "Long " * 200]),  # grows every tag
            ("sync", ["--direction", "v2-to-v1"]),
            ("number", []),
            ("copy-tag", [paths[0], "--to", *paths[1:]]),
        ]
        states = [original]
        for name, options in commands:
            with self.subTest(command=name):
                targets = [] if name == "copy-tag" else paths
                code, _, err = self.run_cli(name, *targets, *options)
                self.assertEqual(code, 0, err)
                states.append(self.contents(paths))
        runs = self.runs()
        self.assertEqual([r["action"] for r in runs], [c[0] for c in reversed(commands)])
        # A path given relative to where the command ran is kept whole: the undo runs
        # from elsewhere.
        code, _, err = self.run_cli("set", os.path.basename(paths[0]), "--field", "Album=relative", cwd=self.music)
        self.assertEqual(code, 0, err)
        code, _, err = self.run_cli("undo", "--last", cwd=self.dir.name)
        self.assertEqual(code, 0, err)
        self.assertEqual(self.contents(paths), states[-1])
        self.assertTrue(runs[0]["command"].startswith("sonivex-cli copy-tag"))
        # Newest first, each undo gives back the state before its run.
        for i, run in enumerate(runs):
            code, _, err = self.run_cli("undo", "--run", str(run["run"]))
            self.assertEqual(code, 0, err)
            self.assertEqual(self.contents(paths), states[len(commands) - 1 - i], run["action"])
        self.assertEqual(self.contents(paths), original)
        self.assertEqual([tags_of(p) for p in paths], mutagen_before)

    def test_no_history_for_a_dry_run_or_when_turned_off(self):
        paths = self.make(2)
        self.assertEqual(self.run_cli("number", *paths, "--dry-run")[0], 0)
        self.assertEqual(self.run_cli("set", *paths, "--field", "Album=X",
                                      env=dict(self.env, SONIVEX_HISTORY="off"))[0], 0)
        self.assertEqual(self.runs(), [])
        with open(paths[0], "rb") as f:
            self.assertIn(b"X", f.read())

    def test_an_unwritable_history_stops_the_write(self):
        paths = self.make(2)
        original = self.contents(paths)
        blocker = os.path.join(self.dir.name, "blocker")
        with open(blocker, "wb") as f:
            f.write(b"not a folder")
        code, out, _ = self.run_cli("set", *paths, "--field", "Album=X", env=dict(self.env, XDG_DATA_HOME=blocker))
        self.assertEqual(code, 1)
        lines = [json.loads(line) for line in out.splitlines()]
        self.assertEqual(len(lines), 2)
        for line in lines:
            self.assertIn("history of changes cannot keep it", line["error"])
        self.assertEqual(self.contents(paths), original)

    def test_a_command_killed_at_any_moment_leaves_its_files_restorable(self):
        # Small tags, so the long title grows them: copies wait in chunks, then go in
        # place; a kill lands before, between or after the history's and the files'
        # commits.
        paths = self.make(300, padding=0)
        original = self.contents(paths)
        command = [CLI, "set", *paths, "--field", "Title=" + "Killed " * 100]
        # How long a whole run takes here, so the kills land inside one; the run is
        # undone at once.
        start = time.perf_counter()
        self.assertEqual(subprocess.run(command, capture_output=True, env=self.env).returncode, 0)
        duration = time.perf_counter() - start
        self.assertEqual(self.run_cli("undo", "--last")[0], 0)
        self.assertEqual(self.contents(paths), original)
        rng = random.Random(7)
        kills = 0
        undone = set(run["run"] for run in self.runs())
        for attempt in range(10):
            with self.subTest(attempt=attempt):
                p = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=self.env)
                time.sleep(rng.uniform(0.1, 0.9) * duration)
                if p.poll() is None:
                    p.send_signal(signal.SIGKILL)
                    kills += 1
                p.wait()
                now = self.contents(paths)
                for before, after in zip(original, now):
                    self.assertTrue(after == before or after.endswith(before[-(8 * 417):]), "a torn file")
                for run in self.runs():
                    if "undo_of" not in run and run["run"] not in undone:
                        undone.add(run["run"])
                        code, _, err = self.run_cli("undo", "--run", str(run["run"]))
                        # A file the killed run never wrote is named, and left as it is.
                        self.assertIn(code, (0, 1), err)
                self.assertEqual(self.contents(paths), original)
                # Leftover copies of the killed run go with the next command on the folder.
                self.run_cli("info", paths[0])
        self.assertGreater(kills, 0)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
