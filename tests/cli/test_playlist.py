"""End-to-end tests of `sonivex-cli playlist`: entries from the files' tags and durations,
locations relative to the playlist, every format read back by a small reader of its own
(and M3U8 by ffprobe, FFmpeg's HLS reader, where installed), and a failed replace."""
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)

CLI = None
BOM = b"\xef\xbb\xbf"


def run(*args, preexec_fn=None):
    p = subprocess.run([CLI, *args], capture_output=True, preexec_fn=preexec_fn)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def v2(**fields):
    ids = {"title": b"TIT2", "artist": b"TPE1"}
    body = b"".join(base.frame23(ids[k], b"\x01" + ("\ufeff" + v).encode("utf-16-le")) for k, v in fields.items())
    return base.tag(3, body, padding=20)


def read_playlist(path):
    """The locations of an M3U, M3U8 or PLS file as a player reads them, resolved against
    the playlist's folder, and the titles; checks the line ends and the byte order mark."""
    with open(path, "rb") as f:
        data = f.read()
    m3u8 = path.endswith(".m3u8")
    assert data.startswith(BOM) == m3u8, "the mark belongs to M3U8 alone"
    if m3u8:
        data = data[len(BOM):]
    assert data.endswith(b"\r\n") and b"\n" not in data.replace(b"\r\n", b""), "every line ends in CR LF"
    lines = data.decode("utf-8").split("\r\n")[:-1]
    folder = os.path.dirname(os.path.abspath(path))
    if path.endswith(".pls"):
        assert lines[0] == "[playlist]" and lines[-1] == "Version=2"
        values = dict(line.split("=", 1) for line in lines[1:-1])
        count = int(values["NumberOfEntries"])
        files = [values["File%d" % n] for n in range(1, count + 1)]
        titles = [values["Title%d" % n] for n in range(1, count + 1)]
        lengths = [int(values["Length%d" % n]) for n in range(1, count + 1)]
        return [os.path.join(folder, f) for f in files], titles, lengths
    titles = [line.split(",", 1)[1] for line in lines if line.startswith("#EXTINF:")]
    lengths = [int(line[8:].split(",", 1)[0]) for line in lines if line.startswith("#EXTINF:")]
    files = [os.path.normpath(os.path.join(folder, line)) for line in lines if line and not line.startswith("#")]
    return files, titles, lengths


class PlaylistTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def songs(self, frames=(200, 100, 60, 80)):
        return [
            self.write("music/Кино/Группа крови.mp3", v2(artist="Кино", title="Группа крови") + base.audio(frames[0])),
            self.write("music/日本/曲 一.mp3", v2(title="夜\r\n#EXTINF:1,injected\tline") + base.audio(frames[1])),
            self.write("music/top.mp3", base.audio(frames[2])),
            self.write("elsewhere/far.mp3", v2(artist="Far") + base.audio(frames[3])),
        ]

    def test_every_format_lists_every_file_so_that_it_resolves(self):
        songs = self.songs()
        for fmt in ("m3u", "m3u8", "pls"):
            for relative in ([], ["--relative"]):
                with self.subTest(format=fmt, relative=relative):
                    out = os.path.join(self.root, "music", "lists", "all." + fmt)
                    os.makedirs(os.path.dirname(out), exist_ok=True)
                    rc, lines, err = run("playlist", *songs, "--format", fmt, "--extended", *relative, "-o", out)
                    self.assertEqual(rc, 0, err)
                    self.assertEqual([line.get("file") for line in lines[:-1]], songs)
                    self.assertEqual(lines[-1], {"playlist": out, "format": fmt, "entries": 4, "ok": True})
                    files, titles, lengths = read_playlist(out)
                    self.assertEqual(files, [os.path.normpath(s) for s in songs])
                    self.assertTrue(all(os.path.isfile(f) for f in files))
                    # A line break in a tag never starts a line of its own.
                    self.assertEqual(titles, ["Кино - Группа крови", "夜  #EXTINF:1,injected line", "top", "Far"])
                    self.assertEqual(lengths, [5, 3, 2, 2])
                    self.assertEqual([line["length"] for line in lines[:-1]], lengths)
                    if relative and fmt != "pls":
                        self.assertEqual([line["location"] for line in lines[:-1]],
                                         ["../Кино/Группа крови.mp3", "../日本/曲 一.mp3", "../top.mp3",
                                          "../../elsewhere/far.mp3"])

    def test_a_plain_m3u_holds_only_the_locations(self):
        songs = self.songs()[:3]
        out = os.path.join(self.root, "music", "plain.m3u")
        rc, _, _ = run("playlist", *songs, "--format", "m3u", "--relative", "-o", out)
        self.assertEqual(rc, 0)
        self.assertEqual(self.read(out).decode("utf-8"), "Кино/Группа крови.mp3\r\n日本/曲 一.mp3\r\ntop.mp3\r\n")

    @unittest.skipUnless(shutil.which("ffprobe"), "ffprobe is not installed")
    def test_ffprobe_reads_every_entry_of_an_m3u8(self):
        # Songs of one second: the reader waits about the longest entry for more.
        songs = self.songs(frames=(40, 40, 40, 40))
        out = os.path.join(self.root, "music", "lists", "all.m3u8")
        os.makedirs(os.path.dirname(out))
        rc, _, _ = run("playlist", *songs, "--format", "m3u8", "--extended", "--relative", "-o", out)
        self.assertEqual(rc, 0)
        # FFmpeg's HLS reader wants "#EXTM3U" as the very first bytes: it is given the
        # lines after the byte order mark. Without an end tag it takes the list for a live
        # stream, which it would join three entries before the end.
        data = self.read(out)
        self.assertTrue(data.startswith(BOM))
        body = os.path.join(os.path.dirname(out), "body.m3u8")
        with open(body, "wb") as f:
            f.write(data[len(BOM):])
        # Every packet is shown, so every entry is opened.
        p = subprocess.run(["ffprobe", "-v", "verbose", "-f", "hls", "-live_start_index", "0", "-max_reload", "1",
                            "-show_entries", "packet=pts_time", "-of", "csv", body], capture_output=True, timeout=60)
        opened = [line for line in p.stderr.decode("utf-8", "replace").splitlines() if "Opening '" in line]
        self.assertEqual(len(opened), 4, p.stderr[-2000:])
        for song, line in zip(songs, opened):
            path = line.split("Opening '", 1)[1].rsplit("' for reading", 1)[0]
            self.assertTrue(os.path.samefile(path, song), (path, song))

    def test_a_failed_write_leaves_the_old_playlist_whole(self):
        songs = self.songs()
        out = os.path.join(self.root, "music", "old.m3u8")
        rc, _, _ = run("playlist", songs[0], "--format", "m3u8", "-o", out)
        self.assertEqual(rc, 0)
        old = self.read(out)
        many = songs * 200

        def small_files():
            # No file may grow past 2 KiB, as on a full disk (also for root).
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (2048, resource.RLIM_INFINITY))

        rc, lines, _ = run("playlist", *many, "--format", "m3u8", "--extended", "-o", out, preexec_fn=small_files)
        self.assertEqual(rc, 1)
        self.assertFalse(lines[-1]["ok"])
        self.assertIn("could not be written", lines[-1]["error"])
        self.assertEqual(self.read(out), old)
        # Nothing of the new one is left beside it.
        self.assertEqual([n for n in os.listdir(os.path.dirname(out)) if n.startswith("old")], ["old.m3u8"])
        # A folder in the playlist's place, and a path under a file.
        folder = os.path.join(self.root, "music", "Кино")
        under = os.path.join(songs[2], "x.pls")
        for target in (folder, under):
            with self.subTest(target=target):
                rc, lines, _ = run("playlist", songs[0], "--format", "pls", "-o", target)
                self.assertEqual(rc, 1)
                self.assertIn("could not be written", lines[-1]["error"])
        self.assertTrue(os.path.isdir(folder))
        self.assertEqual(self.read(songs[2]), base.audio(60))

    def test_a_file_that_cannot_be_read_is_left_out_and_reported(self):
        songs = self.songs()
        missing = os.path.join(self.root, "music", "missing.mp3")
        out = os.path.join(self.root, "music", "x.pls")
        rc, lines, _ = run("playlist", songs[2], missing, "--format", "pls", "-o", out)
        self.assertEqual(rc, 1)
        self.assertEqual(lines[1], {"file": missing, "error": "File not found"})
        self.assertEqual(lines[2]["entries"], 1)
        files, _, _ = read_playlist(out)
        self.assertEqual(files, [songs[2]])

    def test_a_name_that_is_not_utf8_is_left_out_and_reported(self):
        song = self.write("a.mp3", base.AUDIO)
        odd = os.path.join(self.root.encode(), b"caf\xe9.mp3")
        with open(odd, "wb") as f:
            f.write(base.AUDIO)
        out = os.path.join(self.root, "x.m3u")
        p = subprocess.run([CLI, "playlist", song, odd, "--format", "m3u", "--relative", "-o", out], capture_output=True)
        self.assertEqual(p.returncode, 1)
        lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
        self.assertIn("not UTF-8", lines[1]["error"])
        self.assertEqual(lines[2]["entries"], 1)
        self.assertEqual(self.read(out), b"a.mp3\r\n")

    def test_usage_errors(self):
        song = self.write("a.mp3", base.AUDIO)
        out = os.path.join(self.root, "a.m3u")
        for args in ([song, "-o", out], [song, "--format", "xspf", "-o", out], [song, "--format", "m3u"],
                     ["--format", "m3u", "-o", out], [song, "--format", "m3u", "-o"]):
            with self.subTest(args=args):
                rc, lines, err = run("playlist", *args)
                self.assertEqual((rc, lines), (2, []))
                self.assertIn(b"sonivex-cli", err)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
