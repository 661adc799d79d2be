"""End-to-end tests of `sonivex-cli copy-tag`: what is pasted where, what stays, exit status."""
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


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def v1(title=b"", artist=b"", album=b"", year=b"", track=0, genre=255):
    def slot(text, width):
        return text[:width].ljust(width, b"\x00")
    return (b"TAG" + slot(title, 30) + slot(artist, 30) + slot(album, 30) + slot(year, 4) + slot(b"", 28)
            + bytes([0, track, genre]))


def lyrics3(text):
    body = b"LYRICSBEGIN" + b"LYR" + b"%05d" % len(text) + text
    return body + b"%06d" % len(body) + b"LYRICS200"


def v2(title, padding=40):
    return base.tag(3, base.frame23(b"TIT2", b"\x00" + title), padding=padding)


class CopyTagTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_both_tags_are_pasted_into_every_file(self):
        src_v2, src_tail = v2(b"Source"), lyrics3(b"words") + v1(b"Source v1", track=4, genre=17)
        src = self.write("src.mp3", src_v2 + AUDIO + src_tail)
        other_audio = base.audio(4, shift=9)
        a = self.write("a.mp3", v2(b"Old A", padding=3000) + other_audio + v1(b"Old A"))
        b = self.write("b.mp3", other_audio)
        rc, lines, _ = run("copy-tag", src, "--to", a, b, "--lyrics3")
        self.assertEqual(rc, 0)
        self.assertEqual(lines, [{"file": p, "ok": True, "source": src, "pasted": ["v2", "v1", "lyrics3"]}
                                 for p in (a, b)])
        for p in (a, b):
            self.assertEqual(self.read(p), src_v2 + other_audio + src_tail)
        rc, [info], _ = run("info", a)
        self.assertEqual(info["id3v2"]["fields"], {"Title": "Source"})
        self.assertEqual((info["id3v1"]["title"], info["id3v1"]["track"]), ("Source v1", 4))

    def test_without_lyrics3_only_the_id3v1_tag_is_pasted_and_the_targets_block_stays(self):
        src = self.write("src.mp3", AUDIO + lyrics3(b"source words") + v1(b"Source"))
        target_tail = lyrics3(b"target words")
        dst = self.write("dst.mp3", v2(b"Kept") + AUDIO + target_tail + v1(b"Old"))
        rc, [line], _ = run("copy-tag", src, "--to", dst)
        self.assertEqual(rc, 0)
        self.assertEqual(line["pasted"], ["v1"])
        self.assertEqual(self.read(dst), v2(b"Kept") + AUDIO + target_tail + v1(b"Source"))

    def test_write_tag_chooses_the_kind(self):
        src = self.write("src.mp3", v2(b"New") + AUDIO + v1(b"New v1"))
        for write_tag, expected in (("0", v2(b"Old") + AUDIO + v1(b"New v1")),
                                    ("1", v2(b"New") + AUDIO + v1(b"Old v1"))):
            with self.subTest(write_tag=write_tag):
                dst = self.write("dst.mp3", v2(b"Old") + AUDIO + v1(b"Old v1"))
                rc, [line], _ = run("copy-tag", src, "--to", dst, "--write-tag", write_tag)
                self.assertEqual(rc, 0)
                self.assertEqual(self.read(dst), expected)

    def test_a_source_without_tags_touches_no_file(self):
        src = self.write("plain.mp3", AUDIO)
        dst = self.write("dst.mp3", v2(b"Kept") + AUDIO)
        rc, lines, _ = run("copy-tag", src, "--to", dst)
        self.assertEqual(rc, 1)
        self.assertEqual(lines, [{"file": src, "error": "The file has no tag to copy"}])
        self.assertEqual(self.read(dst), v2(b"Kept") + AUDIO)

    def test_a_failing_target_is_reported_and_the_others_done(self):
        src = self.write("src.mp3", v2(b"New") + AUDIO)
        missing = os.path.join(self.dir.name, "missing.mp3")
        dst = self.write("dst.mp3", AUDIO)
        rc, lines, _ = run("copy-tag", src, "--to", missing, dst)
        self.assertEqual(rc, 1)
        self.assertEqual(lines[0], {"file": missing, "error": "File not found"})
        self.assertTrue(lines[1]["ok"])
        self.assertEqual(self.read(dst), v2(b"New") + AUDIO)

    def test_keep_date(self):
        src = self.write("src.mp3", v2(b"New") + AUDIO)
        dst = self.write("dst.mp3", AUDIO)
        os.utime(dst, ns=(1_000_000_000_123_456_789, 1_000_000_000_123_456_789))
        rc, _, _ = run("copy-tag", src, "--to", dst, "--keep-date")
        self.assertEqual(rc, 0)
        self.assertEqual(os.stat(dst).st_mtime_ns, 1_000_000_000_123_456_789)

    def test_version_converts_the_pasted_tag(self):
        src = self.write("src.mp3", v2(b"Converted") + AUDIO)
        dst = self.write("dst.mp3", AUDIO)
        rc, [line], _ = run("copy-tag", src, "--to", dst, "--version", "2.4", "--encoding", "utf8")
        self.assertEqual(rc, 0, line)
        rc, [info], _ = run("info", dst)
        self.assertEqual(info["id3v2"]["version"], "2.4.0")
        self.assertEqual(info["id3v2"]["fields"], {"Title": "Converted"})
        self.assertTrue(self.read(dst).endswith(AUDIO))

    def test_usage_errors(self):
        src = self.write("src.mp3", v2(b"x") + AUDIO)
        for args in ([src], ["--to", src], [src, src, "--to", src], [src, "--to", src, "--write-tag", "3"],
                     [src, "--to", src, "--bogus"], [src, "--to", src, "--version", "2.3", "--encoding", "utf8"]):
            with self.subTest(args=args):
                rc, lines, err = run("copy-tag", *args)
                self.assertEqual(rc, 2)
                self.assertEqual(lines, [])
                self.assertIn(b"sonivex-cli", err)

    def test_help_names_the_defaults(self):
        p = subprocess.run([CLI, "copy-tag", "--help"], capture_output=True)
        self.assertEqual(p.returncode, 0)
        self.assertIn(b"copy-tag SRC --to FILE...", p.stdout)
        self.assertIn(b"(default: 2", p.stdout)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
