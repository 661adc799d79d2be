"""End-to-end tests of files whose write permission was removed: every writing command
refuses them unless --force is given, and with --force writes them (read back by
python3-mutagen) and gives them their mode back. Told by the mode bits, so the same holds
when the tests run as root."""
import json
import os
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)
from test_copytag import v1  # noqa: E402

from mutagen.id3 import ID3  # noqa: E402

CLI = None
AUDIO = base.AUDIO


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def v2(title, padding=200):
    return base.tag(3, base.frame23(b"TIT2", b"\x00" + title.encode("latin-1")), padding=padding)


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def title(path):
    return str(ID3(path)["TIT2"])


class WriteProtectedTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.xdg = tempfile.TemporaryDirectory()
        os.environ["XDG_DATA_HOME"] = self.xdg.name

    def tearDown(self):
        for name in os.listdir(self.dir.name):
            os.chmod(os.path.join(self.dir.name, name), 0o644)
        self.dir.cleanup()
        self.xdg.cleanup()

    def protected(self, name, data, protection=0o444):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, protection)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    # Each writing command, with what it writes into a file titled "Old" (and, where it
    # writes the title, the title it gives), in place and through a copy that grows.
    COMMANDS = [
        ("set in place", lambda f: ["set", f, "--field", "Title=New"], 200, "New"),
        ("set growing", lambda f: ["set", f, "--field", "Title=" + "N" * 300], 0, "N" * 300),
        ("set --remove v1", lambda f: ["set", f, "--remove", "v1"], 200, "Old"),
        ("sync", lambda f: ["sync", f, "--direction", "v2-to-v1", "--overwrite"], 200, "Old"),
        ("number", lambda f: ["number", f, "--start", "4"], 200, "Old"),
        ("get-tags", lambda f: ["get-tags", f, "--mask", "%2"], 200, "song"),
    ]

    def test_each_writing_command_refuses_the_file_and_writes_it_with_force(self):
        for name, args, padding, written in self.COMMANDS:
            for protection in (0o444, 0o555, 0o400):
                with self.subTest(command=name, mode=oct(protection)):
                    path = self.protected("song.mp3", v2("Old", padding) + AUDIO + v1(b"Old1"), protection)
                    before = self.read(path)
                    rc, lines, _ = run(*args(path))
                    self.assertEqual(rc, 1, lines)
                    self.assertEqual(lines[-1]["file"], path)
                    self.assertIn("write-protected", lines[-1]["error"])
                    self.assertEqual(self.read(path), before)
                    self.assertEqual(mode(path), protection)

                    rc, lines, _ = run(*args(path), "--force")
                    self.assertEqual(rc, 0, lines)
                    self.assertNotEqual(self.read(path), before)
                    self.assertEqual(title(path), written)
                    self.assertEqual(mode(path), protection)
                    os.chmod(path, 0o644)
                    os.remove(path)

    def test_copy_tag_refuses_and_forces_too(self):
        source = self.protected("src.mp3", v2("From source") + AUDIO, 0o644)
        path = self.protected("song.mp3", v2("Old") + AUDIO)
        before = self.read(path)
        rc, lines, _ = run("copy-tag", source, "--to", path)
        self.assertEqual(rc, 1, lines)
        self.assertIn("write-protected", lines[-1]["error"])
        self.assertEqual(self.read(path), before)
        # A conversion after the paste writes the file a second time: protected again in
        # between, it must not be made writable behind the user's back either.
        rc, lines, _ = run("copy-tag", source, "--to", path, "--version", "2.4", "--force")
        self.assertEqual(rc, 0, lines)
        self.assertEqual(title(path), "From source")
        self.assertEqual(ID3(path).version[:2], (2, 4))
        self.assertEqual(mode(path), 0o444)

    def test_a_run_over_several_files_writes_the_others_and_restores_every_mode(self):
        # Several files are made durable together: the mode must reach the copies that
        # wait for their commit, not only the originals.
        writable = self.protected("a.mp3", v2("Old", 0) + AUDIO, 0o644)
        first = self.protected("b.mp3", v2("Old", 0) + AUDIO)
        second = self.protected("c.mp3", v2("Old", 0) + AUDIO, 0o440)
        long_title = "L" * 300
        rc, lines, _ = run("set", writable, first, second, "--field", "Title=" + long_title)
        self.assertEqual(rc, 1)
        self.assertEqual([("error" in line) for line in lines], [False, True, True])
        self.assertEqual((title(writable), title(first), title(second)), (long_title, "Old", "Old"))

        longer = "M" * 400
        rc, lines, _ = run("set", writable, first, second, "--field", "Title=" + longer, "--force")
        self.assertEqual(rc, 0, lines)
        self.assertEqual([title(p) for p in (writable, first, second)], [longer] * 3)
        self.assertEqual([mode(p) for p in (writable, first, second)], [0o644, 0o444, 0o440])

    def test_a_failed_forced_write_gives_the_mode_back(self):
        # A value the file cannot take is refused before the question of its protection;
        # a forced write that fails leaves the file and its mode as they were.
        path = self.protected("song.mp3", v2("Old") + AUDIO)
        before = self.read(path)
        rc, lines, _ = run("set", path, "--write-tag", "2", "--field", "Track=300", "--force")
        self.assertEqual(rc, 1, lines)
        self.assertNotIn("write-protected", lines[0]["error"])
        self.assertEqual(self.read(path), before)
        self.assertEqual(mode(path), 0o444)

    def test_the_help_of_every_writing_command_offers_force(self):
        for command in ("set", "copy-tag", "sync", "get-tags", "number", "repair"):
            with self.subTest(command=command):
                p = subprocess.run([CLI, command, "--help"], capture_output=True, text=True)
                self.assertEqual(p.returncode, 0)
                self.assertIn("--force", p.stdout)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    base.CLI = CLI
    unittest.main()
