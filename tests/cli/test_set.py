"""End-to-end tests of `sonivex-cli set`: what it writes, what it refuses, exit status."""
import hashlib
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
JPEG = b"\xff\xd8\xff\xe0" + bytes(range(64))


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


class SetTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def info(self, path):
        rc, [line], _ = run("info", path)
        self.assertEqual(rc, 0)
        return line["id3v2"]

    def test_a_file_without_tag_gets_a_23_tag_in_utf16(self):
        path = self.write("plain.mp3", AUDIO)
        rc, [line], _ = run("set", path, "--field", "Title=Привет 🎵", "--field", "Track=3/12")
        self.assertEqual(rc, 0)
        self.assertEqual(line, {"file": path, "ok": True, "version": "2.3", "encoding": "utf16",
                                "fields": ["Title", "Track"], "v1": [], "removed": []})
        v2 = self.info(path)
        self.assertEqual(v2["version"], "2.3.0")
        self.assertEqual(v2["fields"], {"Title": "Привет 🎵", "Track": "3/12"})
        with open(path, "rb") as f:
            self.assertTrue(f.read().endswith(AUDIO))

    def test_a_24_tag_stays_24_and_year_becomes_recording_time(self):
        path = self.write("t24.mp3", base.tag(4, base.frame24(b"TIT2", b"\x03old"), padding=50) + AUDIO)
        rc, [line], _ = run("set", path, "--field", "Year=2014-05-31", "--field", "Title=新しい")
        self.assertEqual(rc, 0)
        self.assertEqual((line["version"], line["encoding"]), ("2.4", "utf8"))
        v2 = self.info(path)
        self.assertEqual(v2["fields"], {"RecordingTime": "2014", "Title": "新しい"})

    def test_explicit_version_and_encoding(self):
        path = self.write("conv.mp3", base.tag(3, base.frame23(b"TYER", b"\x001999")) + AUDIO)
        rc, [line], _ = run("set", path, "--version", "2.4", "--encoding", "utf16be", "--field", "Album=X")
        self.assertEqual(rc, 0)
        v2 = self.info(path)
        self.assertEqual(v2["version"], "2.4.0")
        # Album alone was named: the year keeps its value, carried into 2.4 as TDRC.
        self.assertEqual(v2["fields"], {"Album": "X", "RecordingTime": "1999"})

    def test_refused_values_leave_the_file_untouched(self):
        cases = [
            (3, ["--field", "BPM=12a"], "not a valid integer"),
            (3, ["--field", "Title=ok", "--field", "Year=20x4"], "not a valid integer"),
            (4, ["--field", "RecordingTime=2014-13-45"], "not a valid timestamp"),
            (3, ["--encoding", "latin1", "--field", "Title=Привет"], "cannot hold"),
            (3, ["--field", "ISRC=Ω12345"], "cannot hold"),
        ]
        for major, args, message in cases:
            with self.subTest(args=args):
                frame = base.frame23 if major == 3 else base.frame24
                bad = self.write("bad.mp3", base.tag(major, frame(b"TBPM", b"\x00120")) + AUDIO)
                before = digest(bad)
                rc, [line], _ = run("set", bad, *args)
                self.assertEqual(rc, 1)
                self.assertIn(message, line["error"])
                self.assertEqual(digest(bad), before)

    def test_a_field_the_version_cannot_hold_is_an_error_and_the_file_untouched(self):
        cases = [
            ("2.3", 3, ["--field", "Mood=Happy"], "Mood: ID3v2 2.3 has no frame for this field"),
            ("2.2", 3, ["--field", "Title=ok", "--field", "ReleaseTime=2001"],
             "ReleaseTime: ID3v2 2.2 has no frame for this field"),
            ("2.4", 4, ["--field", "Date=0305"],
             "Date: ID3v2 2.4 keeps the date in RecordingTime, which needs a year first"),
            ("2.4", 4, ["--field", "RecordingTime=2001", "--field", "Time=1020"],
             "Time: ID3v2 2.4 keeps the time in RecordingTime, which needs a date first"),
        ]
        for version, major, args, message in cases:
            with self.subTest(version=version, args=args):
                frame = base.frame23 if major == 3 else base.frame24
                path = self.write("v.mp3", base.tag(major, frame(b"TIT2", b"\x00old")) + AUDIO)
                before = digest(path)
                rc, [line], _ = run("set", path, "--version", version, *args)
                self.assertEqual(rc, 1, line)
                self.assertIs(line["ok"], False)
                self.assertEqual(line["error"], message)
                self.assertEqual(digest(path), before)

    def test_the_year_and_date_family_goes_into_the_frames_of_the_version(self):
        cases = [
            ("2.3", ["RecordingTime=2001-05-03T10:20"], {"Year": "2001", "Date": "0305", "Time": "1020"}),
            ("2.3", ["RecordingTime=2001"], {"Year": "2001"}),
            ("2.3", ["OriginalReleaseTime=1999-02-01"], {"OriginalReleaseYear": "1999"}),
            ("2.4", ["OriginalReleaseYear=1999"], {"OriginalReleaseTime": "1999"}),
            ("2.4", ["RecordingTime=2001", "Date=0305", "Time=1020"], {"RecordingTime": "2001-05-03T10:20"}),
        ]
        for version, fields, expected in cases:
            with self.subTest(version=version, fields=fields):
                path = self.write("d.mp3", AUDIO)
                args = [a for f in fields for a in ("--field", f)]
                rc, [line], _ = run("set", path, "--version", version, *args)
                self.assertEqual(rc, 0, line)
                self.assertEqual(self.info(path)["fields"], expected)

    def test_a_repeated_comment_or_lyrics_key_keeps_one_item(self):
        path = self.write("dup.mp3", AUDIO)
        rc, [line], _ = run("set", path, "--field", "Comment=eng:d:one", "--field", "Comment=deu::zwei",
                            "--field", "Comment=eng:d:three", "--field", "Lyrics=eng::la", "--field", "Lyrics=eng::le")
        self.assertEqual(rc, 0, line)
        v2 = self.info(path)
        self.assertEqual(v2["comments"], [{"language": "eng", "description": "d", "content": "three"},
                                          {"language": "deu", "description": "", "content": "zwei"}])
        self.assertEqual(v2["lyrics"], [{"language": "eng", "description": "", "content": "le"}])

    def test_a_23_year_kept_in_tdrc_is_shown_and_kept(self):
        path = self.write("tdrc.mp3", base.tag(3, base.frame23(b"TDRC", b"\x002001-05-03"), padding=50) + AUDIO)
        self.assertEqual(self.info(path)["fields"]["Year"], "2001")
        rc, [line], _ = run("set", path, "--field", "Album=X")
        self.assertEqual(rc, 0, line)
        self.assertEqual(self.info(path)["fields"]["Year"], "2001")
        # The month and day went into the date frame 2.3 has for them.
        self.assertEqual(self.info(path)["fields"]["Date"], "0305")

    def test_frames_the_version_saved_cannot_hold_are_named(self):
        frames = (base.frame24(b"TIT2", b"\x03old") + base.frame24(b"TMOO", b"\x03calm")
                  + base.frame24(b"TSST", b"\x03one"))
        path = self.write("mood.mp3", base.tag(4, frames, padding=50) + AUDIO)
        rc, [line], _ = run("set", path, "--version", "2.3", "--field", "Title=new")
        self.assertEqual(rc, 0, line)
        self.assertEqual(line["dropped"], ["TMOO", "TSST"])
        self.assertEqual(self.info(path)["fields"], {"Title": "new"})
        # In the version it was read in nothing is left out, and the line has no such key.
        path = self.write("mood24.mp3", base.tag(4, frames, padding=50) + AUDIO)
        rc, [line], _ = run("set", path, "--field", "Title=new")
        self.assertEqual(rc, 0, line)
        self.assertNotIn("dropped", line)

    def test_one_failing_file_does_not_stop_the_others(self):
        missing = os.path.join(self.dir.name, "none.mp3")
        good = self.write("good.mp3", AUDIO)
        rc, lines, _ = run("set", missing, good, "--field", "Title=x")
        self.assertEqual(rc, 1)
        self.assertIn("error", lines[0])
        self.assertTrue(lines[1]["ok"])
        self.assertEqual(self.info(good)["fields"], {"Title": "x"})

    def test_an_empty_value_removes_the_frame_and_unknown_frames_survive(self):
        body = base.frame23(b"TIT2", b"\x00gone") + base.frame23(b"CHAP", b"ch1\x00" + bytes(16))
        path = self.write("rm.mp3", base.tag(3, body, padding=100) + AUDIO)
        rc, _, _ = run("set", path, "--field", "Title=", "--field", "Artist=A")
        self.assertEqual(rc, 0)
        v2 = self.info(path)
        self.assertEqual([f["id"] for f in v2["frames"]], ["CHAP", "TPE1"])

    def test_id3v1_fields(self):
        path = self.write("v1.mp3", AUDIO)
        long_title = "T" * 40
        rc, [line], _ = run("set", path, "--v1", "Title=" + long_title, "--v1", "Artist=Café",
                            "--v1", "Track=5", "--v1", "Genre=rock", "--v1", "Year=1999")
        self.assertEqual(rc, 0, line)
        self.assertEqual(line["v1"], ["Title", "Artist", "Track", "Genre", "Year"])
        self.assertEqual(line["warnings"], ["Title: ID3v1 keeps the first 30 bytes"])
        rc, [info], _ = run("info", path)
        self.assertEqual(info["id3v1"], {"exists": True, "version": "1.1", "title": "T" * 30, "artist": "Café",
                                         "album": "", "year": "1999", "comment": "", "track": 5, "genre": 17,
                                         "genre_name": "Rock"})
        self.assertFalse(info["id3v2"]["exists"], "no --field, so no ID3v2 tag is made")
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(data[:len(AUDIO)], AUDIO)
        self.assertEqual(len(data), len(AUDIO) + 128)
        rc, _, _ = run("set", path, "--v1", "Genre=80")
        self.assertEqual(self.info_all(path)["id3v1"]["genre_name"], "Folk")

    def test_id3v1_takes_tracks_and_genres_as_other_writers_give_them(self):
        # Leading zeros, a plus sign and a total are a track; references to the genre
        # table are a genre, through --v1 and through the fields written into both tags.
        cases = [
            (["--v1", "Track=0007", "--v1", "Genre=(17)"], (7, 17)),
            (["--v1", "Track=+7", "--v1", "Genre=(4)Eurodisco"], (7, 4)),
            (["--write-tag", "2", "--field", "Track=0007/12", "--field", "Genre=(17)"], (7, 17)),
            (["--write-tag", "2", "--field", "Track=+7", "--field", "Genre=(RX)(17)"], (7, 17)),
        ]
        for args, expected in cases:
            with self.subTest(args=args):
                path = self.write("n.mp3", AUDIO)
                rc, [line], _ = run("set", path, *args)
                self.assertEqual(rc, 0, line)
                tag = self.info_all(path)["id3v1"]
                self.assertEqual((tag["track"], tag["genre"]), expected)

    def info_all(self, path):
        rc, [line], _ = run("info", path)
        self.assertEqual(rc, 0)
        return line

    def test_refused_id3v1_values(self):
        path = self.write("v1bad.mp3", AUDIO)
        before = digest(path)
        for value in ["Genre=Nonexistent", "Genre=256", "Track=300", "Track=x", "Title=Привет"]:
            with self.subTest(value=value):
                rc, [line], _ = run("set", path, "--field", "Title=ok", "--v1", value, "--v1-text", "refuse")
                self.assertEqual(rc, 1)
                self.assertIn("error", line)
                self.assertEqual(digest(path), before)

    def test_removing_tags(self):
        lyrics = b"LYRICSBEGIN" + b"LYR00005la la" + b"000024" + b"LYRICS200"
        v1 = b"TAG" + b"Title".ljust(30, b"\0") + bytes(94) + b"\x11"
        v2 = base.tag(3, base.frame23(b"TIT2", b"\x00two"), padding=20)
        # A Lyrics3 block is only found in front of an ID3v1 tag: it goes with the tag, and
        # the line says so.
        cases = [
            (["--remove", "v2"], AUDIO + lyrics + v1, (False, True, True), ["v2"]),
            (["--remove", "v1"], v2 + AUDIO, (True, False, False), ["v1", "lyrics3"]),
            (["--remove", "v1", "--remove", "v2"], AUDIO, (False, False, False), ["v1", "v2", "lyrics3"]),
            (["--remove", "v1", "--field", "Title=t"], None, (True, False, False), ["v1", "lyrics3"]),
            (["--remove", "lyrics3"], v2 + AUDIO + v1, (True, False, True), ["lyrics3"]),
            (["--remove", "v1", "--remove", "lyrics3"], v2 + AUDIO, (True, False, False), ["v1", "lyrics3"]),
            (["--remove", "v1", "--remove", "v2", "--remove", "lyrics3"], AUDIO, (False, False, False),
             ["v1", "v2", "lyrics3"]),
        ]
        for args, expected_bytes, (has_v2, has_lyrics, has_v1), removed in cases:
            with self.subTest(args=args):
                path = self.write("rm.mp3", v2 + AUDIO + lyrics + v1)
                rc, [line], _ = run("set", path, *args)
                self.assertEqual(rc, 0, line)
                self.assertEqual(line["removed"], removed)
                self.assertEqual(any("Lyrics3" in w for w in line.get("warnings", [])),
                                 "lyrics3" in removed and "lyrics3" not in args, line)
                if expected_bytes is None:
                    with open(path, "rb") as f:
                        self.assertTrue(f.read().endswith(AUDIO), "the block went and the audio ends the file")
                    continue
                with open(path, "rb") as f:
                    self.assertEqual(f.read(), expected_bytes)
                info = self.info_all(path)
                self.assertEqual((info["id3v2"]["exists"], info["lyrics3"]["exists"], info["id3v1"]["exists"]),
                                 (has_v2, has_lyrics, has_v1))
        path = self.write("nolyrics.mp3", AUDIO)
        rc, _, _ = run("set", path, "--remove", "lyrics3")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), AUDIO, "removing what is not there adds nothing")

    def test_removing_beside_fields_changes_only_what_it_names(self):
        lyrics = b"LYRICSBEGIN" + b"LYR00005la la" + b"000024" + b"LYRICS200"
        v1 = b"TAG" + b"Title".ljust(30, b"\0") + bytes(94) + b"\x11"
        unsynchronised = base.tag(3, base.frame23(b"TIT2", b"\x00two"), flags=0x80, padding=20)
        v24 = base.tag(4, base.frame24(b"TIT2", b"\x03vier"), padding=10)
        text = "Notes about the concert, nothing to hear.\n".encode() * 40
        # An ID3v2 tag that is not written is still the one the line names.
        path = self.write("v24.mp3", v24 + AUDIO + lyrics + v1)
        rc, [line], _ = run("set", path, "--remove", "lyrics3")
        self.assertEqual((rc, line["version"], line["encoding"]), (0, "2.4", "utf8"), line)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), v24 + AUDIO + v1)
        # The tag written beside a removal keeps being unsynchronised.
        path = self.write("unsync.mp3", unsynchronised + AUDIO + lyrics + v1)
        rc, [line], _ = run("set", path, "--remove", "v1", "--field", "Title=t")
        self.assertEqual(rc, 0, line)
        self.assertEqual(line["removed"], ["v1", "lyrics3"])
        info = self.info_all(path)
        self.assertEqual(info["id3v2"]["flags"], ["hfUnsynchronisation"])
        self.assertEqual(info["id3v2"]["fields"]["Title"], "t")
        self.assertFalse(info["id3v1"]["exists"])
        # A value the engine refuses is named by its field, and the file stays as it was.
        path = self.write("bpm.mp3", unsynchronised + AUDIO + v1)
        rc, [line], _ = run("set", path, "--remove", "v1", "--field", "BPM=12a")
        self.assertEqual((rc, line["error"]), (1, 'BPM: "12a" is not a valid integer value'))
        with open(path, "rb") as f:
            self.assertEqual(f.read(), unsynchronised + AUDIO + v1)
        # Taking a block away is no write into a file of another format: it is not refused.
        path = self.write("text.mp3", text + lyrics + v1)
        rc, [line], _ = run("set", path, "--remove", "lyrics3")
        self.assertEqual(rc, 0, line)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), text + v1)

    def test_a_file_of_another_format_is_refused_and_left_as_it_was(self):
        v2 = base.tag(3, base.frame23(b"TIT2", b"\x00old"), padding=20)
        v1 = b"TAG" + b"Old".ljust(30, b"\0") + bytes(94) + b"\x11"
        png = b"\x89PNG\r\n\x1a\n" + bytes(13) + AUDIO
        wav = b"RIFF" + (36 + len(AUDIO)).to_bytes(4, "little") + b"WAVEfmt " + bytes(20) + b"data" + AUDIO
        flac = b"fLaC" + bytes(38) + AUDIO
        text = "Notes about the concert, nothing to hear.\n".encode() * 40
        refused = [("png", png), ("wav", wav), ("flac", flac), ("text", text), ("tagged text", v2 + text + v1)]
        for name, data in refused:
            for args in (["--field", "Title=a"], ["--write-tag", "0", "--field", "Title=a"],
                         ["--write-tag", "2", "--field", "Title=a"], ["--v1", "Title=a"],
                         ["--remove", "v1", "--field", "Title=a"], ["--remove", "v2", "--v1", "Title=a"]):
                with self.subTest(file=name, args=args):
                    path = self.write("x.mp3", data)
                    rc, [line], _ = run("set", path, *args)
                    self.assertEqual(rc, 1, line)
                    self.assertEqual(line["error"],
                                     f'"{path}" is not an MPEG audio file; its tags were left as they were')
                    with open(path, "rb") as f:
                        self.assertEqual(f.read(), data)
        taken = [("empty", b""), ("tags only", v2 + v1), ("tag only", v2), ("junk in front", v2 + bytes(300) + AUDIO)]
        for name, data in taken:
            with self.subTest(file=name):
                path = self.write("x.mp3", data)
                rc, [line], _ = run("set", path, "--field", "Title=a")
                self.assertEqual(rc, 0, line)
                self.assertEqual(self.info(path)["fields"]["Title"], "a")

    def test_usage_errors(self):
        path = self.write("u.mp3", AUDIO)
        cases = [
            ["set", path],
            ["set", "--field", "Title=x"],
            ["set", path, "--field", "Nope=x"],
            ["set", path, "--field", "Title"],
            ["set", path, "--field", "Title=x", "--version", "3"],
            ["set", path, "--field", "Title=x", "--encoding", "ucs2"],
            ["set", path, "--field", "Title=x", "--version", "2.3", "--encoding", "utf8"],
            ["set", path, "--v1", "Band=x"],
            ["set", path, "--remove", "v3"],
            ["set", path, "--remove", "v2", "--field", "Title=x"],
            ["set", path, "--remove", "v1", "--v1", "Title=x"],
        ]
        for args in cases:
            with self.subTest(args=args):
                rc, lines, err = run(*args)
                self.assertEqual(rc, 2)
                self.assertEqual(lines, [])
                self.assertIn(b"sonivex-cli", err)
        self.assertEqual(digest(path), hashlib.sha256(AUDIO).hexdigest())


    # --- The editor panel's fields and the save options -----------------------------------

    def full_file(self, name="full.mp3"):
        body = (base.frame23(b"TIT2", b"\x00Own Title") + base.frame23(b"TPE1", b"\x00Own Artist")
                + base.frame23(b"TYER", b"\x001999") + base.frame23(b"TRCK", b"\x004/9")
                + base.frame23(b"COMM", b"\x00engdesc\x00own comment")
                + base.frame23(b"USLT", b"\x00eng\x00own lyrics")
                + base.frame23(b"APIC", b"\x00image/jpeg\x00\x03cover\x00" + JPEG))
        return self.write(name, base.tag(3, body, padding=10) + AUDIO)

    def test_panel_fields(self):
        path = self.write("panel.mp3", AUDIO)
        cover = self.write("cover.jpg", JPEG)
        rc, [line], _ = run("set", path, "--field", "Track=3/12", "--field", "Disk=1/2", "--field", "Year=2004",
                            "--field", "Comment=eng:first:one: with colon", "--field", "Comment=deu::zwei",
                            "--field", "Lyrics=eng::la la", "--field", "Picture=%s:3:Front" % cover,
                            "--field", "RemixedBy=Remixer", "--field", "TrackLength=1000")
        self.assertEqual(rc, 0, line)
        self.assertEqual(line["fields"], ["Track", "Disk", "Year", "Comment", "Comment", "Lyrics", "Picture",
                                          "RemixedBy", "TrackLength"])
        info = self.info_all(path)
        v2 = info["id3v2"]
        self.assertEqual(v2["fields"], {"Track": "3/12", "Disk": "1/2", "Year": "2004", "RemixArtist": "Remixer",
                                        "LengthTrack": "1000"})
        self.assertEqual(v2["comments"], [{"language": "eng", "description": "first", "content": "one: with colon"},
                                          {"language": "deu", "description": "", "content": "zwei"}])
        self.assertEqual(v2["lyrics"], [{"language": "eng", "description": "", "content": "la la"}])
        self.assertEqual(v2["pictures"], [{"mime": "image/jpeg", "picture_type": 3, "description": "Front",
                                           "size": len(JPEG)}])
        self.assertFalse(info["id3v1"]["exists"], "--write-tag defaults to ID3v2 only")

    def test_the_fields_not_named_keep_their_values(self):
        path = self.full_file()
        before = self.info(path)
        rc, [line], _ = run("set", path, "--field", "Album=New Album")
        self.assertEqual(rc, 0, line)
        after = self.info(path)
        self.assertEqual(after["fields"], dict(before["fields"], Album="New Album"))
        for key in ("comments", "lyrics", "pictures"):
            self.assertEqual(after[key], before[key], key)

    def test_an_empty_comment_list_removes_every_comment(self):
        path = self.full_file()
        rc, [line], _ = run("set", path, "--field", "Comment=", "--field", "Picture=")
        self.assertEqual(rc, 0, line)
        v2 = self.info(path)
        self.assertNotIn("comments", v2)
        self.assertNotIn("pictures", v2)
        self.assertEqual(v2["lyrics"][0]["content"], "own lyrics")

    def test_write_tag(self):
        for write_tag, has_v2, has_v1 in [("0", False, True), ("1", True, False), ("2", True, True)]:
            with self.subTest(write_tag=write_tag):
                path = self.write("w.mp3", AUDIO)
                rc, [line], _ = run("set", path, "--write-tag", write_tag, "--field", "Title=" + "T" * 40,
                                    "--field", "Track=7/9", "--field", "Comment=eng::memo")
                self.assertEqual(rc, 0, line)
                info = self.info_all(path)
                self.assertEqual(info["id3v2"]["exists"], has_v2)
                self.assertEqual(info["id3v1"]["exists"], has_v1)
                if has_v1:
                    self.assertEqual((info["id3v1"]["title"], info["id3v1"]["track"], info["id3v1"]["comment"]),
                                     ("T" * 30, 7, "memo"))
        path = self.write("v1only.mp3", AUDIO)
        rc, [line], _ = run("set", path, "--field", "Title=x", "--v1", "Artist=v1 artist")
        self.assertEqual(rc, 0, line)
        info = self.info_all(path)
        self.assertEqual((info["id3v1"]["title"], info["id3v1"]["artist"]), ("", "v1 artist"),
                         "--v1 writes ID3v1, the panel's fields stay with --write-tag 1")

    def test_case_and_unsync(self):
        path = self.write("case.mp3", AUDIO)
        rc, [line], _ = run("set", path, "--case", "4", "--unsync", "--field", "Title=the 1st song (live)")
        self.assertEqual(rc, 0, line)
        v2 = self.info(path)
        self.assertEqual(v2["fields"]["Title"], "The 1St Song (Live)")
        self.assertEqual(v2["flags"], ["hfUnsynchronisation"])

    def test_keep_date_keeps_the_exact_time(self):
        path = self.full_file("dated.mp3")
        os.utime(path, ns=(1_000_000_000_123_456_789, 1_234_567_890_987_654_321))
        rc, [line], _ = run("set", path, "--keep-date", "--field", "Title=" + "long " * 100)
        self.assertEqual(rc, 0, line)
        self.assertEqual(os.stat(path).st_mtime_ns, 1_234_567_890_987_654_321)
        rc, _, _ = run("set", path, "--field", "Title=again")
        self.assertNotEqual(os.stat(path).st_mtime_ns, 1_234_567_890_987_654_321)
        # Removing tags, which rewrites the file, keeps it too.
        os.utime(path, ns=(1_000_000_000_123_456_789, 1_234_567_890_987_654_321))
        rc, [line], _ = run("set", path, "--remove", "v2", "--remove", "v1", "--keep-date")
        self.assertEqual(rc, 0, line)
        self.assertFalse(self.info_all(path)["id3v2"]["exists"])
        self.assertEqual(os.stat(path).st_mtime_ns, 1_234_567_890_987_654_321)

    def test_growing_saves_of_several_files_report_in_order_and_keep_the_date(self):
        # Growing saves of many files are made durable together, more than one chunk (128
        # files) of them: every line comes once its file is in place, in the order of the files.
        stamp = 1_234_567_890_987_654_321
        paths = []
        for i in range(140):
            path = self.write("%03d.mp3" % i, base.tag(3, base.frame23(b"TIT2", b"\x00old")) + AUDIO)
            os.utime(path, ns=(stamp, stamp))
            paths.append(path)
        missing = os.path.join(self.dir.name, "none.mp3")
        # A file named twice gets both writes, the second on the first one's content.
        files = paths[:3] + [missing] + paths[3:] + [paths[0]]
        title = ("long " * 100).strip()
        rc, lines, _ = run("set", *files, "--keep-date", "--field", "Title=" + title)
        self.assertEqual(rc, 1)
        self.assertEqual([line["file"] for line in lines], files)
        for path, line in zip(files, lines):
            if path == missing:
                self.assertIn("error", line)
                continue
            self.assertTrue(line["ok"], line)
            self.assertEqual(self.info(path)["fields"]["Title"], title)
            self.assertEqual(os.stat(path).st_mtime_ns, stamp)
            with open(path, "rb") as f:
                self.assertTrue(f.read().endswith(AUDIO))
        self.assertEqual(sorted(os.listdir(self.dir.name)), sorted(os.path.basename(p) for p in paths))

    def test_a_bad_track_leaves_the_file_untouched(self):
        v1 = b"TAG" + b"Title".ljust(30, b"\0") + bytes(94) + b"\x11"
        cases = [
            (["--v1", "Track=x", "--field", "Title=new"], "ID3v1 holds a track number from 0 to 255, not x"),
            (["--v1", "Track=256"], "ID3v1 holds a track number from 0 to 255, not 256"),
            (["--write-tag", "2", "--field", "Track=x/12", "--field", "Title=new"], "'x' is not a valid integer value"),
            (["--write-tag", "0", "--field", "Track=1000"], "'1000' is not a valid integer value"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                path = self.full_file("track.mp3")
                with open(path, "ab") as f:
                    f.write(v1)
                before = digest(path)
                rc, [line], _ = run("set", path, *args)
                self.assertEqual(rc, 1)
                self.assertIn(message, line["error"])
                self.assertEqual(digest(path), before)

    def test_refused_panel_values(self):
        cases = [
            (["--write-tag", "2", "--field", "Artist=Привет", "--v1-text", "refuse"], "ID3v1 cannot hold"),
            (["--encoding", "latin1", "--field", "Comment=eng::Привет"], "cannot hold"),
            (["--field", "Year=20x4", "--field", "Comment=eng::ok"], "not a valid integer"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                path = self.full_file("refused.mp3")
                before = digest(path)
                rc, [line], _ = run("set", path, *args)
                self.assertEqual(rc, 1)
                self.assertIn(message, line["error"])
                self.assertEqual(digest(path), before)

    def test_usage_errors_of_the_panel_fields(self):
        path = self.write("u2.mp3", AUDIO)
        cases = [
            ["--write-tag", "3", "--field", "Title=x"],
            ["--case", "5", "--field", "Title=x"],
            ["--field", "Comment=no colons"],
            ["--field", "Comment=english::x"],
            ["--field", "Picture=%s:3:x" % os.path.join(self.dir.name, "none.jpg")],
            ["--field", "Picture=%s:21:x" % path],
            ["--field", "Picture=%s:3:x" % path],
            ["--write-tag", "0", "--field", "Conductor=x"],
            ["--remove", "v1", "--field", "Comment=eng::x"],
            ["--remove", "lyrics3", "--keep-date"],
            ["--remove", "v2", "--field", "Title=x", "--keep-date"],
            ["--remove", "v1", "--unsync"],
        ]
        for args in cases:
            with self.subTest(args=args):
                rc, lines, err = run("set", path, *args)
                self.assertEqual(rc, 2)
                self.assertEqual(lines, [])
                self.assertIn(b"sonivex-cli", err)
        self.assertEqual(digest(path), hashlib.sha256(AUDIO).hexdigest())

if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
