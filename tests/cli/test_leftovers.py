"""End to end: the hidden copies a batch killed in the middle of its chunk leaves beside
the songs (".<name>.sonivex-XXXXXX", each a full copy of a song) are removed by the next
run that reads or writes that folder, which says so on stderr. A copy a running writer
still holds (its lock), and anything that only looks like a copy, stays.
"""
import fcntl
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)

CLI = None
COPY = re.compile(r"^\..+\.sonivex-[A-Za-z0-9]{6}$")
TITLE = "Interrupted"


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def copies(folder):
    return sorted(name for name in os.listdir(folder) if COPY.match(name))


def removed_line(count, folder):
    return "sonivex-cli: warning: Removed %d hidden copy(ies) left by an interrupted save in %s" % (count, folder)


class LeftoverTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def put(self, relative, data=b"x" * 100):
        path = os.path.join(self.dir.name, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def kill_a_batch(self, folder, frames, count):
        """Runs `set` over `count` songs of `frames` frames each, each save growing the file
        and so going through a copy that waits in the run's chunk, and kills the run with
        SIGKILL once copies are there. The songs, their audio, and the copies left."""
        songs, audio = [], []
        for i in range(count):
            audio.append(base.audio(frames, shift=i))
            songs.append(self.put(os.path.join(folder, "song%02d.mp3" % i), audio[-1]))
        process = subprocess.Popen([CLI, "set", *songs, "--field", "Title=" + TITLE],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # No time limit of its own: the run ends by itself, with or without copies seen.
            while process.poll() is None:
                if copies(folder):
                    process.kill()
                    break
                time.sleep(0.001)
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()
        return songs, audio, copies(folder)

    def assert_whole(self, songs, audio):
        """Each song is as it was or completely written: never a mix, never missing."""
        for path, sound in zip(songs, audio):
            with open(path, "rb") as f:
                data = f.read()
            if data == sound:
                continue
            self.assertTrue(data.startswith(b"ID3") and data.endswith(sound), path)
            rc, out, _ = run("info", path)
            self.assertEqual(rc, 0, path)
            self.assertEqual(json.loads(out)["id3v2"]["fields"]["Title"], TITLE, path)

    def test_a_killed_batch_leaves_copies_the_next_scan_removes_and_reports(self):
        # Larger songs keep the chunk open longer, for a machine fast enough to finish a
        # smaller run between two looks at the folder.
        for frames, count in ((2500, 24), (10000, 12), (40000, 4)):  # about 1, 4 and 16 MB a song
            folder = os.path.join(self.dir.name, "run%d" % frames)
            songs, audio, left = self.kill_a_batch(folder, frames, count)
            if left:
                break
            shutil.rmtree(folder)
        else:
            self.fail("no run was caught while its copies waited")
        self.assert_whole(songs, audio)
        before = {path: digest(path) for path in songs}

        rc, _, err = run("scan", folder)
        self.assertEqual(rc, 0, err)
        self.assertIn(removed_line(len(left), folder), err.splitlines())
        self.assertEqual(copies(folder), [])
        self.assertEqual(sorted(os.listdir(folder)), sorted(os.path.basename(p) for p in songs))
        self.assertEqual({path: digest(path) for path in songs}, before)
        # Said once: nothing is left for the next run.
        rc, _, err = run("scan", folder)
        self.assertEqual(rc, 0, err)
        self.assertNotIn("Removed", err)

        # The songs the killed run did not finish are written whole by a new run.
        rc, _, err = run("set", *songs, "--field", "Title=" + TITLE)
        self.assertEqual(rc, 0, err)
        self.assertNotIn("Removed", err)
        self.assertEqual(copies(folder), [])
        for path, sound in zip(songs, audio):
            with open(path, "rb") as f:
                self.assertTrue(f.read().endswith(sound), path)

    def test_commands_on_files_remove_the_leftovers_beside_them_and_keep_the_rest(self):
        cases = [
            ("info", []),
            ("set", ["--field", "Title=x"]),  # several files: the batch's way
            ("rename", ["--mask", "renamed", "--dry-run"]),
        ]
        for command, options in cases:
            with self.subTest(command=command):
                root = os.path.join(self.dir.name, command)
                one = self.put(os.path.join(root, "a", "one.mp3"), base.AUDIO)
                two = self.put(os.path.join(root, "b", "two.mp3"), base.AUDIO)
                a, b = os.path.dirname(one), os.path.dirname(two)
                for name in ("a/.one.mp3.sonivex-Ab12Cd", "b/.two.mp3.sonivex-Zz99zZ", "b/.gone.mp3.sonivex-000000"):
                    self.put(os.path.join(root, name))
                # Looks alike, and stays: other names, a folder, a link and its target, a
                # copy in a folder the command does not touch.
                alike = ["a/.one.mp3.sonivex-12345", "a/one.mp3.sonivex-ABCDEF", "c/.three.mp3.sonivex-Ab12Cd"]
                for name in alike:
                    self.put(os.path.join(root, name))
                os.mkdir(os.path.join(a, ".dir.mp3.sonivex-ABCDEF"))
                target = self.put(os.path.join(root, "target.mp3"))
                os.symlink(target, os.path.join(a, ".link.mp3.sonivex-ABCDEF"))
                # A copy a running writer holds: this process, through its lock.
                held = self.put(os.path.join(root, "a/.one.mp3.sonivex-HeLd01"))
                with open(held, "rb+") as writer:
                    fcntl.flock(writer, fcntl.LOCK_EX)
                    rc, _, err = run(command, one, two, *options)
                    self.assertEqual(rc, 0, err)
                    lines = err.splitlines()
                    self.assertIn(removed_line(1, a), lines)
                    self.assertIn(removed_line(2, b), lines)
                    self.assertEqual(sum("Removed" in line for line in lines), 2, err)
                    self.assertEqual(sorted(os.listdir(a)),
                                     [".dir.mp3.sonivex-ABCDEF", ".link.mp3.sonivex-ABCDEF", ".one.mp3.sonivex-12345",
                                      ".one.mp3.sonivex-HeLd01", "one.mp3", "one.mp3.sonivex-ABCDEF"])
                    self.assertEqual(os.listdir(b), ["two.mp3"])
                    for name in alike:
                        self.assertTrue(os.path.exists(os.path.join(root, name)), name)
                    self.assertTrue(os.path.isfile(target))
                # Its writer gone, the copy is a leftover like the others.
                rc, _, err = run("info", one)
                self.assertEqual(rc, 0, err)
                self.assertIn(removed_line(1, a), err.splitlines())
                self.assertFalse(os.path.exists(held))

    def test_a_run_over_many_folders_sweeps_each_and_says_so_once_per_folder(self):
        # Enough folders that the sweep runs beside the files' work: every folder's
        # copies still go, each warning comes once, and the songs are written.
        folders = ["album%d" % i for i in range(6)]
        songs = []
        for i, folder in enumerate(folders):
            for n in range(2):
                songs.append(self.put(os.path.join(folder, "song%d.mp3" % n), base.AUDIO))
            for k in range(i % 3 + 1):
                self.put(os.path.join(folder, ".song0.mp3.sonivex-Ab12C%d" % k))
        for command, options in (("set", ["--field", "Title=Swept"]), ("info", [])):
            with self.subTest(command=command):
                rc, out, err = run(command, *songs, *options)
                self.assertEqual(rc, 0, err)
                self.assertEqual(len(out.splitlines()), len(songs))
                lines = err.splitlines()
                for i, folder in enumerate(folders):
                    path = os.path.join(self.dir.name, folder)
                    expected = removed_line(i % 3 + 1, path) if command == "set" else None
                    if expected:
                        self.assertIn(expected, lines)
                    self.assertEqual(copies(path), [])
                self.assertEqual(sum("Removed" in line for line in lines), len(folders) if command == "set" else 0,
                                 err)
        for song in songs:
            rc, out, _ = run("info", song)
            self.assertEqual(json.loads(out)["id3v2"]["fields"]["Title"], "Swept", song)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
