"""End-to-end tests of tags that common writers got wrong: `info` reads every whole frame
and says what it tolerated, a one-field `set` keeps every frame python3-mutagen reads
(with its value) and the bytes nobody could read, a save that cannot keep them is refused
with the file untouched, and `repair` writes the tag from what was read."""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

import mutagen.id3

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)

CLI = None
AUDIO = base.audio(frames=6)


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr.decode("utf-8", "replace")


def album_frames(major):
    frame = base.frame24 if major == 4 else base.frame23
    year = b"TDRC" if major == 4 else b"TYER"
    return b"".join([
        frame(b"TIT2", b"\x00River"),
        frame(b"TPE1", b"\x00The Band"),
        frame(b"TALB", b"\x00Old Album"),
        frame(b"TRCK", b"\x003/12"),
        frame(b"TCON", b"\x00Rock"),
        frame(year, b"\x002005"),
        frame(b"COMM", b"\x00engdesc\x00a comment"),
        frame(b"PRIV", b"owner@example\x00" + bytes(range(200))),
    ])


# A TENC frame of one byte whose format flags ask for a data-length indicator.
BROKEN_TENC = b"TENC" + base.syncsafe(1) + b"\x00\x01" + b"\x00"
JUNK = b"\x00\x00left over by an older writer\xff\xfe"

# name -> (file bytes, bytes that must still be in the file after a one-field save)
CASES = {
    "extended_header_flag_without_one_24": (base.tag(4, album_frames(4), flags=0x40, padding=300) + AUDIO, b""),
    "extended_header_flag_without_one_23": (base.tag(3, album_frames(3), flags=0x40, padding=300) + AUDIO, b""),
    "broken_first_frame_24": (base.tag(4, BROKEN_TENC + album_frames(4), padding=300) + AUDIO, BROKEN_TENC),
    "junk_after_the_frames_23": (base.tag(3, album_frames(3) + JUNK, padding=64) + AUDIO, JUNK.lstrip(b"\x00")),
    "rva2_in_a_23_tag": (base.tag(3, album_frames(3) + base.frame23(b"RVA2", b"track\x00\x01\xff\x00\x00"),
                                  padding=100) + AUDIO, b"RVA2"),
}


def mutagen_frames(path):
    """Every frame mutagen reads, as (key, text) pairs, sorted; the album left out."""
    tags = mutagen.id3.ID3(path)
    out = []
    for frame in tags.values():
        if frame.FrameID == "TALB":
            continue
        out.append((frame.HashKey, repr(frame)))
    return sorted(out)


class TolerantTest(unittest.TestCase):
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

    def test_info_reads_every_whole_frame_and_warns(self):
        for name, (data, _) in CASES.items():
            with self.subTest(name):
                path = self.write(name + ".mp3", data)
                rc, [line], _ = run("info", path)
                self.assertEqual(rc, 0, line)
                fields = line["id3v2"]["fields"] if "fields" in line.get("id3v2", {}) else line["id3v2"]
                text = json.dumps(fields)
                for value in ("River", "The Band", "Old Album", "3/12", "Rock", "2005"):
                    self.assertIn(value, text)
                if name != "rva2_in_a_23_tag":
                    self.assertTrue(line.get("warnings"), line)

    def test_a_one_field_save_keeps_every_frame_mutagen_reads(self):
        for name, (data, kept) in CASES.items():
            with self.subTest(name):
                path = self.write(name + ".mp3", data)
                before = mutagen_frames(path)
                self.assertGreaterEqual(len(before), 7, "mutagen reads the frames of the case")
                rc, [line], err = run("set", path, "--field", "Album=New Album")
                self.assertEqual(rc, 0, (line, err))
                self.assertEqual(mutagen_frames(path), before)
                self.assertEqual(str(mutagen.id3.ID3(path)["TALB"]), "New Album")
                after = self.read(path)
                self.assertIn(kept, after)
                self.assertTrue(after.endswith(AUDIO))

    def test_a_file_cut_inside_its_tag_is_read_and_only_repaired(self):
        picture = base.frame24(b"APIC", b"\x00image/png\x00\x03\x00" + b"\x89" * 3000)
        body = album_frames(4) + picture
        data = b"ID3\x04\x00\x00" + base.syncsafe(len(body) + 500) + body[:len(body) - 1500]
        path = self.write("cut.mp3", data)
        rc, [line], _ = run("info", path)
        self.assertEqual(rc, 0, line)
        self.assertIn("Old Album", json.dumps(line))
        self.assertTrue(any("cut short" in w for w in line["warnings"]), line)

        rc, [line], _ = run("set", path, "--field", "Album=New Album")
        self.assertEqual(rc, 1)
        self.assertIn(path, line["error"])
        self.assertIn("APIC", line["error"])
        self.assertIn("Repair", line["error"])
        self.assertEqual(self.read(path), data)

        rc, [line], _ = run("repair", path, "--dry-run")
        self.assertEqual(rc, 0, line)
        self.assertEqual((line["dry_run"], line["repaired"]), (True, False))
        self.assertEqual(len(line["dropped"]), 1)
        self.assertIn("APIC", line["dropped"][0])
        self.assertEqual(self.read(path), data)

        rc, [line], _ = run("repair", path)
        self.assertEqual((rc, line["repaired"]), (0, True), line)
        tags = mutagen.id3.ID3(path)
        self.assertEqual([str(tags[k]) for k in ("TIT2", "TPE1", "TALB")], ["River", "The Band", "Old Album"])
        rc, [line], _ = run("info", path)
        self.assertNotIn("warnings", line)

    def test_repair_drops_a_broken_frame_and_leaves_a_sound_tag_alone(self):
        broken = self.write("broken.mp3", CASES["broken_first_frame_24"][0])
        sound = self.write("sound.mp3", base.tag(4, album_frames(4), padding=100) + AUDIO)
        sound_bytes = self.read(sound)
        rc, lines, _ = run("repair", broken, sound)
        self.assertEqual(rc, 0, lines)
        self.assertEqual(lines[0]["repaired"], True)
        self.assertIn("TENC", lines[0]["dropped"][0])
        self.assertNotIn(BROKEN_TENC, self.read(broken))
        self.assertTrue(self.read(broken).endswith(AUDIO))
        self.assertEqual(lines[1], {"file": sound, "ok": True, "problems": [], "dropped": [], "repaired": False})
        self.assertEqual(self.read(sound), sound_bytes)

    def test_a_version_change_that_would_lose_a_broken_frame_is_refused(self):
        data = CASES["broken_first_frame_24"][0]
        path = self.write("s.mp3", data)
        digest = hashlib.sha256(data).hexdigest()
        rc, [line], _ = run("set", path, "--field", "Album=New", "--version", "2.3")
        self.assertEqual(rc, 1)
        self.assertIn("TENC", line["error"])
        self.assertEqual(hashlib.sha256(self.read(path)).hexdigest(), digest)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
