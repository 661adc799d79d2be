"""What every command of `sonivex-cli` shares: its own help page, the one option scanner
(unknown options and missing values are usage errors with exit status 2), the overview
of all commands, and the exit status of the run over the files."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)

CLI = None

# Every command with its options and, for the options that take a value, the usage
# error when the value is missing.
COMMANDS = {
    "info": {"--fields": "--fields needs the names of fields, such as Title,Artist"},
    "picture": {"--index": "--index needs a whole number from 0"},
    "set": {"--field": "--field needs NAME=VALUE", "--v1": "--v1 needs NAME=VALUE",
            "--remove": "--remove needs v1, v2 or lyrics3", "--version": "--version needs 2.2, 2.3 or 2.4",
            "--encoding": "--encoding needs latin1, utf16, utf16be or utf8",
            "--write-tag": "--write-tag needs 0, 1 or 2", "--case": "--case needs 0, 1, 2, 3 or 4",
            "--unsync": None, "--keep-date": None, "--user-text": "--user-text needs DESC=TEXT",
            "--user-url": "--user-url needs DESC=URL", "--rating": "--rating needs EMAIL=RATING",
            "--play-count": "--play-count needs a whole number",
            "--delete-frame": "--delete-frame needs a frame identifier such as TXXX"},
    "scan": {"--recursive": None, "--hidden": None, "--read-tag": "--read-tag needs a value: 0, 1 or 2",
             "--json": None},
    "copy-tag": {"--to": None, "--write-tag": "--write-tag needs 0, 1 or 2", "--lyrics3": None, "--keep-date": None,
                 "--version": "--version needs 2.2, 2.3 or 2.4",
                 "--encoding": "--encoding needs latin1, utf16, utf16be or utf8"},
    "sync": {"--direction": "--direction needs v1-to-v2 or v2-to-v1", "--overwrite": None, "--keep-date": None,
             "--lyrics3": None, "--version": "--version needs 2.2, 2.3 or 2.4",
             "--encoding": "--encoding needs latin1, utf16, utf16be or utf8"},
    "get-tags": {"--mask": "--mask needs a MASK such as '%6. %1 - %2'", "--dry-run": None,
                 "--write-tag": "--write-tag needs 0, 1 or 2", "--case": "--case needs 0, 1, 2, 3 or 4",
                 "--unsync": None, "--keep-date": None, "--version": "--version needs 2.2, 2.3 or 2.4",
                 "--encoding": "--encoding needs latin1, utf16, utf16be or utf8"},
    "rename": {"--mask": "--mask needs a MASK such as '%6 - %2'",
               "--start": "--start needs a whole number from 0 to 2147483647",
               "--digits": "--digits needs a number from 1 to 10", "--case": "--case needs 0, 1, 2, 3 or 4",
               "--caps-mask": "--caps-mask needs the CHARS that separate words",
               "--spaces": "--spaces needs 0, 1, 2, 3 or 4", "--read-tag": "--read-tag needs 0, 1 or 2",
               "--dry-run": None},
    "undo-rename": {"--last": None, "--run": "--run needs the ID of a run", "--dry-run": None},
}


# rename and undo-rename keep a journal in the user's data folder: never the real one.
DATA_HOME = tempfile.TemporaryDirectory()


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True, env=dict(os.environ, XDG_DATA_HOME=DATA_HOME.name))
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def usage_error(message):
    return "sonivex-cli: %s\nTry 'sonivex-cli --help'.\n" % message


def options_in(text):
    """The options a help text names (words that start with "--")."""
    words = text.replace("[", " ").replace("]", " ").replace(",", " ").replace("(", " ").replace(")", " ").split()
    return {w.split("=")[0] for w in words if w.startswith("--") and len(w) > 2}


class CommandTableTest(unittest.TestCase):
    def test_the_help_of_a_command_is_its_own(self):
        for command, options in COMMANDS.items():
            others = set().union(*(o for c, o in COMMANDS.items() if c != command)) - set(options)
            for flag in ("--help", "-h"):
                with self.subTest(command=command, flag=flag):
                    rc, out, err = run(command, flag)
                    self.assertEqual((rc, err), (0, ""))
                    self.assertTrue(out.startswith("Usage: sonivex-cli %s " % command), out)
                    named = options_in(out)
                    for option in options:
                        self.assertIn(option, named)
                    self.assertEqual(named & others, set(), out)
                    for name in COMMANDS:
                        if name != command:
                            self.assertNotIn("sonivex-cli %s " % name, out)

    def test_help_wins_over_the_other_arguments_until_double_dash(self):
        rc, out, _ = run("set", "--bogus", "--help")
        self.assertEqual(rc, 0)
        self.assertTrue(out.startswith("Usage: sonivex-cli set "))
        rc, out, err = run("info", "--", "--help")
        self.assertEqual(rc, 1)
        self.assertEqual(json.loads(out), {"file": "--help", "error": "File not found"})

    def test_the_overview_lists_every_command_with_its_summary(self):
        for args in (["--help"], ["-h"], ["help"]):
            with self.subTest(args=args):
                rc, out, err = run(*args)
                self.assertEqual((rc, err), (0, ""))
                lines = out.splitlines()
                for command in COMMANDS:
                    at = [i for i, line in enumerate(lines) if line.startswith("  %s " % command)]
                    self.assertEqual(len(at), 1, command)
                    self.assertTrue(lines[at[0] + 1].strip(), command)  # its summary
                self.assertIn("COMMAND --help", out)
                self.assertIn("--version", out)

    def test_an_unknown_option_is_a_usage_error_of_every_command(self):
        for command in COMMANDS:
            for bogus in ("--bogus", "-x", "--Field"):
                with self.subTest(command=command, option=bogus):
                    rc, out, err = run(command, "file.mp3", bogus)
                    self.assertEqual((rc, out, err), (2, "", usage_error("unknown option " + bogus)))

    def test_an_option_of_another_command_is_unknown(self):
        for command, options in COMMANDS.items():
            for other, other_options in COMMANDS.items():
                for option in set(other_options) - set(options):
                    with self.subTest(command=command, option=option):
                        rc, out, err = run(command, "file.mp3", option, "x")
                        self.assertEqual((rc, out, err), (2, "", usage_error("unknown option " + option)))

    def test_a_missing_value_is_a_usage_error(self):
        for command, options in COMMANDS.items():
            for option, missing in options.items():
                if missing is None:
                    continue
                with self.subTest(command=command, option=option):
                    rc, out, err = run(command, "file.mp3", option)
                    self.assertEqual((rc, out, err), (2, "", usage_error(missing)))

    def test_no_command_and_an_unknown_command(self):
        self.assertEqual(run(), (2, "", usage_error("no command given")))
        self.assertEqual(run("frobnicate", "x"), (2, "", usage_error("unknown command frobnicate")))

    def test_the_exit_status_of_the_run_over_the_files(self):
        with tempfile.TemporaryDirectory() as folder:
            good = os.path.join(folder, "good.mp3")
            with open(good, "wb") as f:
                f.write(base.AUDIO)
            missing = os.path.join(folder, "missing.mp3")
            runs = {
                "info": ([], 0),
                "set": (["--field", "Title=x"], 0),
                "sync": (["--direction", "v2-to-v1"], 0),
            }
            for command, (options, _) in runs.items():
                for files, expected in (([good], 0), ([good, missing, good], 1), ([missing], 1)):
                    with self.subTest(command=command, files=len(files)):
                        rc, out, err = run(command, *files, *options)
                        self.assertEqual(rc, expected, err)
                        lines = [json.loads(line) for line in out.splitlines()]
                        self.assertEqual([line["file"] for line in lines], files)
                        for path, line in zip(files, lines):
                            self.assertEqual("error" in line, path == missing, line)

    def test_a_path_that_is_no_regular_file_is_told_by_every_saving_command(self):
        # The saves look at a path only once its open failed, or found something other than
        # a regular file: the words stay those of the look taken before every save, in a
        # run of many files (the batch) and of one, and the good file beside is written.
        with tempfile.TemporaryDirectory() as folder:
            good = os.path.join(folder, "01 - Good.mp3")
            with open(good, "wb") as f:
                f.write(base.AUDIO)
            plain = os.path.join(folder, "plain.mp3")
            with open(plain, "wb") as f:
                f.write(base.AUDIO)
            os.mkdir(os.path.join(folder, "02 - Folder.mp3"))
            os.mkfifo(os.path.join(folder, "03 - Pipe.mp3"))
            os.mkfifo(os.path.join(folder, "04 - Closed pipe.mp3"), 0o444)
            paths = {
                os.path.join(folder, "05 - Missing.mp3"): "File not found",
                os.path.join(folder, "gone", "06 - In a missing folder.mp3"): "File not found",
                os.path.join(plain, "07 - Under a file.mp3"): "File not found",
                os.path.join(folder, "02 - Folder.mp3"): "Not a regular file",
                os.path.join(folder, "03 - Pipe.mp3"): "Not a regular file",
                os.path.join(folder, "04 - Closed pipe.mp3"): "Not a regular file",
                "/dev/null": "Not a regular file",
            }
            commands = {
                "set": ["--field", "Album=Saved"],
                "number": [],
                "get-tags": ["--mask", "%6 - %2"],
            }
            for command, options in commands.items():
                for path, error in paths.items():
                    for files in ([path], [path, good]):
                        with self.subTest(command=command, path=path, files=len(files)):
                            p = subprocess.run([CLI, command, *files, *options], capture_output=True, timeout=60,
                                               env=dict(os.environ, XDG_DATA_HOME=DATA_HOME.name))
                            self.assertEqual(p.returncode, 1, p.stderr)
                            lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
                            self.assertEqual(lines[0]["file"], path)
                            self.assertEqual(lines[0]["error"], error, lines[0])
                            self.assertNotIn("tags", lines[0])
                            if len(files) == 2:
                                self.assertTrue(lines[1].get("ok"), lines[1])
            self.assertEqual(os.listdir(os.path.join(folder, "02 - Folder.mp3")), [])


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
