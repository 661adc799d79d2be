"""End-to-end tests of `sonivex-cli history` and `undo` on a history of their own: what an
empty or damaged history answers, the usage errors, and the exit status."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CLI = None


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


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
