"""End-to-end tests of the tag cache of `sonivex-cli scan` and of `sonivex-cli cache`:
the second scan prints what the first printed, damaged and foreign databases are set
aside, an unusable cache leaves the output alone, and two scans may run at once. Every
test has its own cache folder (SONIVEX_CACHE_DIR), never the user's.
"""
import json
import os
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import unittest

CLI = None

FRAMES = (b"\xff\xfb\x90\x64" + bytes(413)) * 20


def syncsafe(n):
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def v23(frames):
    body = b"".join(fid + struct.pack(">I", len(p)) + b"\x00\x00" + p for fid, p in frames) + bytes(32)
    return b"ID3\x03\x00\x00" + syncsafe(len(body)) + body


def v1(title, artist):
    pad = lambda s, n: s[:n].ljust(n, b"\x00")
    return b"TAG" + pad(title, 30) + pad(artist, 30) + bytes(30 + 4 + 28) + bytes([0, 0, 255])


class CacheTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "music")
        self.cache = os.path.join(self.tmp.name, "cache")
        for i in range(12):
            folder = os.path.join(self.root, "album%d" % (i % 3))
            os.makedirs(folder, exist_ok=True)
            tag = v23([(b"TPE1", b"\x00Artist %d" % i), (b"TIT2", b"\x01" + ("T\u00eftel %d" % i).encode("utf-16"))])
            with open(os.path.join(folder, "%02d.mp3" % i), "wb") as f:
                f.write(tag + FRAMES + v1(b"v1 title", b"v1 artist"))
        with open(os.path.join(self.root, "junk.mp3"), "wb") as f:
            f.write(b"not audio")
        # Files written within the file system's clock tick are not kept: wait past it.
        time.sleep(0.1)

    def tearDown(self):
        for dirpath, dirnames, _ in os.walk(self.tmp.name):
            for d in dirnames:
                os.chmod(os.path.join(dirpath, d), 0o755)
        self.tmp.cleanup()

    def run_cli(self, *args, cache=None):
        env = dict(os.environ, TZ="UTC", SONIVEX_CACHE_DIR=cache or self.cache)
        p = subprocess.run([CLI, *args], capture_output=True, env=env)
        return p.returncode, p.stdout.decode("utf-8"), p.stderr.decode("utf-8")

    def info(self):
        status, out, err = self.run_cli("cache", "info")
        self.assertEqual(status, 0, err)
        return json.loads(out)

    def test_second_scan_prints_the_same_bytes_and_fills_the_cache(self):
        for args in (["--recursive"], ["--recursive", "--json"], ["--recursive", "--read-tag", "0"],
                     ["--recursive", "--codepage", "Windows-1251"]):
            with self.subTest(args=args):
                plain = self.run_cli("scan", "--no-cache", *args, self.root)
                first = self.run_cli("scan", *args, self.root)
                second = self.run_cli("scan", *args, self.root)
                self.assertEqual(first, plain)
                self.assertEqual(second, plain)
        info = self.info()
        self.assertEqual(info["path"], os.path.join(self.cache, "tagcache.sqlite"))
        # One entry per file and reading profile: the last profile replaced the others.
        self.assertEqual(info["entries"], 13)
        self.assertGreater(info["bytes"], 0)

    def test_no_cache_neither_reads_nor_writes_it(self):
        self.run_cli("scan", "--recursive", "--no-cache", self.root)
        self.assertFalse(os.path.exists(os.path.join(self.cache, "tagcache.sqlite")))

    def test_a_changed_file_is_read_again(self):
        self.run_cli("scan", "--recursive", self.root)
        path = os.path.join(self.root, "album0", "00.mp3")
        st = os.stat(path)
        data = open(path, "rb").read().replace(b"Artist 0", b"Artist Q")
        with open(path, "r+b") as f:
            f.write(data)
        os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))  # the old date, as --keep-date
        status, out, err = self.run_cli("scan", "--recursive", self.root)
        self.assertIn("Artist Q", out)
        self.assertEqual((status, out, err), self.run_cli("scan", "--no-cache", "--recursive", self.root))

    def test_clear_empties_it_and_deleting_it_loses_nothing(self):
        expected = self.run_cli("scan", "--recursive", self.root)
        status, out, err = self.run_cli("cache", "clear")
        self.assertEqual(status, 0, err)
        self.assertEqual(json.loads(out)["entries"], 0)
        self.assertTrue(json.loads(out)["cleared"])
        for name in os.listdir(self.cache):
            os.remove(os.path.join(self.cache, name))
        self.assertEqual(self.run_cli("scan", "--recursive", self.root), expected)
        self.assertEqual(self.info()["entries"], 13)

    def test_damaged_and_foreign_databases_are_set_aside(self):
        expected = self.run_cli("scan", "--no-cache", "--recursive", self.root)
        for kind, message in (("damaged", "The tag cache was damaged; it was set aside as "),
                              ("foreign", "The tag cache file was not one this version of Sonivex can use")):
            with self.subTest(kind=kind):
                cache = os.path.join(self.tmp.name, "cache-" + kind)
                os.makedirs(cache)
                path = os.path.join(cache, "tagcache.sqlite")
                if kind == "damaged":
                    with open(path, "wb") as f:
                        f.write(b"SQLite format 3\x00" + os.urandom(4000))
                else:
                    db = sqlite3.connect(path)
                    db.execute("CREATE TABLE playlists (name TEXT)")
                    db.commit()
                    db.close()
                with open(path, "rb") as f:
                    original = f.read()
                status, out, err = self.run_cli("scan", "--recursive", self.root, cache=cache)
                self.assertEqual((status, out), expected[:2])
                self.assertIn("sonivex-cli: warning: " + message, err)
                aside = [n for n in os.listdir(cache) if n.startswith("tagcache.sqlite." + kind)]
                self.assertEqual(len(aside), 1, os.listdir(cache))
                with open(os.path.join(cache, aside[0]), "rb") as f:
                    self.assertEqual(f.read(), original)
                # The new database took the rows.
                self.assertEqual(self.run_cli("scan", "--recursive", self.root, cache=cache), expected)

    def test_an_unusable_cache_folder_leaves_the_output_alone(self):
        expected = self.run_cli("scan", "--no-cache", "--recursive", self.root)
        blocker = os.path.join(self.tmp.name, "blocker")
        with open(blocker, "w") as f:
            f.write("a file where the folder should be")
        status, out, err = self.run_cli("scan", "--recursive", self.root, cache=os.path.join(blocker, "cache"))
        self.assertEqual((status, out), expected[:2])
        self.assertIn("sonivex-cli: warning: The tag cache is off for this run: ", err)
        status, out, err = self.run_cli("cache", "info", cache=os.path.join(blocker, "cache"))
        self.assertEqual(status, 1)

    def test_two_scans_at_once(self):
        expected = self.run_cli("scan", "--no-cache", "--recursive", self.root)
        env = dict(os.environ, TZ="UTC", SONIVEX_CACHE_DIR=self.cache)
        for _ in range(2):
            runs = [subprocess.Popen([CLI, "scan", "--recursive", self.root], stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, env=env) for _ in range(3)]
            for p in runs:
                out, err = p.communicate()
                self.assertEqual((p.returncode, out.decode(), err.decode()), expected)
        self.assertEqual(self.info()["entries"], 13)

    def names_in_cache(self):
        db = sqlite3.connect(os.path.join(self.cache, "tagcache.sqlite"))
        try:
            return sorted(bytes(folder + name).decode() for folder, name in db.execute("SELECT folder, name FROM entries"))
        finally:
            db.close()

    def test_renamed_files_take_their_entries_along(self):
        env = dict(os.environ, TZ="UTC", SONIVEX_CACHE_DIR=self.cache, XDG_DATA_HOME=os.path.join(self.tmp.name, "data"))
        run = lambda *args: subprocess.run([CLI, *args], capture_output=True, env=env)
        album = os.path.join(self.root, "album1")
        files = sorted(os.path.join(album, n) for n in os.listdir(album))
        # Without a cache a rename makes none.
        self.assertEqual(run("rename", files[0], "--mask", "%2").returncode, 0)
        self.assertFalse(os.path.exists(os.path.join(self.cache, "tagcache.sqlite")))
        self.assertEqual(run("undo-rename", "--last").returncode, 0)
        time.sleep(0.1)  # a file renamed within the clock's tick is not kept
        self.run_cli("scan", "--recursive", self.root)
        before = self.names_in_cache()
        self.assertEqual(len(before), 13)
        p = run("rename", *files, "--mask", "%2 (%1)")
        self.assertEqual(p.returncode, 0, p.stderr)
        renamed = sorted(os.path.join(album, n) for n in os.listdir(album))
        self.assertNotEqual(renamed, files)
        self.assertEqual(self.names_in_cache(), sorted(set(before) - set(files) | set(renamed)))
        p = run("undo-rename", "--last")
        self.assertEqual(p.returncode, 0, p.stderr)
        self.assertEqual(self.names_in_cache(), before)
        # And the entries serve: the scan's output is the same as without the cache.
        self.assertEqual(self.run_cli("scan", "--recursive", self.root),
                         self.run_cli("scan", "--no-cache", "--recursive", self.root))

    def test_usage_and_help(self):
        self.assertEqual(self.run_cli("cache")[0], 2)
        self.assertEqual(self.run_cli("cache", "drop")[0], 2)
        status, out, _ = self.run_cli("cache", "--help")
        self.assertEqual(status, 0)
        self.assertIn("Usage: sonivex-cli cache info|clear", out)
        status, out, _ = self.run_cli("scan", "--help")
        self.assertIn("--no-cache", out)
        status, out, _ = self.run_cli("--help")
        self.assertIn("cache info|clear", out)


if __name__ == "__main__":
    CLI = sys.argv.pop(1)
    unittest.main()
