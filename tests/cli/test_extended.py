"""End-to-end tests of every field of the extended editor from the command line: `set
--field` with each name of the field table, the user texts and URLs, rating, play
counter and frame deletion, the URL percent-encoding, `picture` and `info --fields`.
Each file is read back with python3-mutagen, frame by frame, as another program reads it."""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import unittest

from mutagen.id3 import ID3

sys.path.insert(0, os.path.dirname(__file__))
import test_info as base  # noqa: E402  (fixture builders)

CLI = None
AUDIO = base.AUDIO
JPEG = b"\xff\xd8\xff\xe0" + bytes(range(64))
PNG = b"\x89PNG\r\n\x1a\n" + bytes(range(200, 256)) + b"\x00\x0a\x0d"


def run(*args):
    p = subprocess.run([CLI, *args], capture_output=True)
    lines = [json.loads(line) for line in p.stdout.decode("utf-8").splitlines()]
    return p.returncode, lines, p.stderr


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def frames(path):
    """The frames as mutagen reads them, in the version they were written in."""
    return ID3(path, translate=False)


def text_of(tags, frame_id):
    return [str(t) for t in tags.getall(frame_id)[0].text]


# Every single-valued field of the table: the name, the value given, and the frame (in 2.3
# and in 2.4) with the text mutagen reads from it.
TEXT_FIELDS = [
    ("Title", "Привет 🎵", ("TIT2", "TIT2"), "Привет 🎵"),
    ("Artist", "Artist", ("TPE1", "TPE1"), "Artist"),
    ("Album", "Album", ("TALB", "TALB"), "Album"),
    ("Track", "3/12", ("TRCK", "TRCK"), "3/12"),
    ("Disk", "1/2", ("TPOS", "TPOS"), "1/2"),
    ("Year", "2004", ("TYER", "TDRC"), "2004"),
    ("BPM", "120", ("TBPM", "TBPM"), "120"),
    ("Genre", "Rock", ("TCON", "TCON"), "Rock"),
    ("Composer", "Composer", ("TCOM", "TCOM"), "Composer"),
    ("AlbumArtist", "Band", ("TPE2", "TPE2"), "Band"),
    ("Conductor", "Conductor", ("TPE3", "TPE3"), "Conductor"),
    ("RemixArtist", "Remixer", ("TPE4", "TPE4"), "Remixer"),
    ("Lyricist", "Lyricist", ("TEXT", "TEXT"), "Lyricist"),
    ("Publisher", "Label", ("TPUB", "TPUB"), "Label"),
    ("Copyright", "2004 Label", ("TCOP", "TCOP"), "2004 Label"),
    ("EncodedBy", "Encoder", ("TENC", "TENC"), "Encoder"),
    ("ContentGroup", "Group", ("TIT1", "TIT1"), "Group"),
    ("Subtitle", "Subtitle", ("TIT3", "TIT3"), "Subtitle"),
    ("LengthTrack", "1000", ("TLEN", "TLEN"), "1000"),
    ("ISRC", "USABC0412345", ("TSRC", "TSRC"), "USABC0412345"),
    ("InitialKey", "Abm", ("TKEY", "TKEY"), "Abm"),
    ("OriginalArtist", "Original Artist", ("TOPE", "TOPE"), "Original Artist"),
    ("OriginalAlbum", "Original Album", ("TOAL", "TOAL"), "Original Album"),
    ("OriginalLyricist", "Original Lyricist", ("TOLY", "TOLY"), "Original Lyricist"),
    ("OriginalFileName", "take 1.wav", ("TOFN", "TOFN"), "take 1.wav"),
    ("OriginalReleaseYear", "1999", ("TORY", "TDOR"), "1999"),
    ("OriginalReleaseTime", "1999", ("TORY", "TDOR"), "1999"),
]

URL_FIELDS = [
    ("AudioFileURL", "WOAF"), ("AudioSourceURL", "WOAS"), ("RadioStationURL", "WORS"),
    ("PublisherURL", "WPUB"), ("PaymentURL", "WPAY"), ("CopyrightURL", "WCOP"),
    ("ArtistURL", "WOAR"), ("CommercialURL", "WCOM"),
]


class ExtendedTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def fresh(self, version):
        """A file without a tag, or with an empty tag of the version."""
        if version == "2.3":
            return self.write("x.mp3", AUDIO)
        return self.write("x.mp3", base.tag(4, base.frame24(b"TSSE", b"\x03enc"), padding=20) + AUDIO)

    def set(self, path, *args):
        rc, [line], err = run("set", path, *args)
        self.assertEqual(rc, 0, (line, err))
        return line

    # --- set --field: every name of the table ---------------------------------------------

    def test_each_text_field_of_the_table_is_written_into_its_frame(self):
        for version, column in (("2.3", 0), ("2.4", 1)):
            for name, value, ids, expected in TEXT_FIELDS:
                with self.subTest(version=version, field=name):
                    path = self.fresh(version)
                    line = self.set(path, "--field", "%s=%s" % (name, value))
                    self.assertEqual(line["fields"], [name])
                    tags = frames(path)
                    self.assertEqual(tags.version[1], int(version[-1]))
                    self.assertEqual(text_of(tags, ids[column]), [expected])
                    # Nothing else was added (the 2.4 fixture brings its TSSE).
                    self.assertEqual(sorted(k[:4] for k in tags.keys() if k[:4] != "TSSE"), [ids[column]])

    def test_an_initial_key_outside_the_list_is_written_whole(self):
        # The text-frame property keeps three characters; the extended editor stores the
        # key as given, and so does the command line, with a tag removed beside it too.
        v1 = b"TAG" + b"Title".ljust(30, b"\0") + bytes(94) + b"\x11"
        for args in ([], ["--remove", "v1"], ["--remove", "lyrics3"], ["--version", "2.4", "--remove", "v1"]):
            with self.subTest(args=args):
                path = self.write("key.mp3", AUDIO + v1)
                line = self.set(path, *args, "--field", "InitialKey=Cmaj", "--field", "Title=t")
                self.assertEqual(line["fields"], ["InitialKey", "Title"])
                tags = frames(path)
                self.assertEqual(text_of(tags, "TKEY"), ["Cmaj"])
                self.assertEqual(text_of(tags, "TIT2"), ["t"])
                with open(path, "rb") as f:
                    self.assertEqual(f.read().endswith(v1), "v1" not in args)

    def test_refused_extended_values_leave_the_file_untouched(self):
        cases = [
            (["--encoding", "latin1", "--field", "Conductor=Привет"], "Conductor: ", "cannot hold"),
            (["--field", "OriginalReleaseYear=19x9"], "OriginalReleaseYear: ", "not a whole number"),
            (["--version", "2.4", "--field", "OriginalReleaseTime=1999-13-45"], "OriginalReleaseTime: ", ""),
        ]
        for args, field, message in cases:
            with self.subTest(args=args):
                path = self.write("r.mp3", base.tag(3, base.frame23(b"TIT2", b"\x00keep"), padding=10) + AUDIO)
                before = digest(path)
                rc, [line], _ = run("set", path, *args)
                self.assertEqual(rc, 1, line)
                self.assertTrue(line["error"].startswith(field), line)
                self.assertIn(message, line["error"])
                self.assertEqual(digest(path), before)

    def test_the_list_fields_of_the_table(self):
        path = self.write("lists.mp3", AUDIO)
        cover = self.write("cover.jpg", JPEG)
        self.set(path, "--field", "Comment=eng:note:first", "--field", "Lyrics=deu::la la",
                 "--field", "Picture=%s:3:Front" % cover)
        tags = frames(path)
        [comm] = tags.getall("COMM")
        self.assertEqual((comm.lang, comm.desc, comm.text), ("eng", "note", ["first"]))
        [uslt] = tags.getall("USLT")
        self.assertEqual((uslt.lang, uslt.desc, uslt.text), ("deu", "", "la la"))
        [apic] = tags.getall("APIC")
        self.assertEqual((apic.mime, apic.type, apic.desc, apic.data), ("image/jpeg", 3, "Front", JPEG))

    def test_each_url_field_is_written_into_its_frame(self):
        for name, frame_id in URL_FIELDS:
            with self.subTest(field=name):
                path = self.write("u.mp3", AUDIO)
                line = self.set(path, "--field", "%s=https://example.org/%s" % (name, name))
                self.assertEqual(line["fields"], [name])
                tags = frames(path)
                self.assertEqual([f.url for f in tags.getall(frame_id)], ["https://example.org/" + name])
                self.assertEqual([k[:4] for k in tags.keys()], [frame_id], "no other frame")

    def test_an_empty_url_removes_every_frame_of_its_kind(self):
        body = (base.frame23(b"WOAF", b"http://x") + base.frame23(b"TIT2", b"\x00t")
                + base.frame23(b"WOAF", b"http://y") + base.frame23(b"WPAY", b"http://pay"))
        path = self.write("empty.mp3", base.tag(3, body, padding=10) + AUDIO)
        self.set(path, "--field", "AudioFileURL=")
        tags = frames(path)
        self.assertEqual([k[:4] for k in tags.keys()], ["TIT2", "WPAY"])
        # Given empty and then again, the last value is the one written.
        self.set(path, "--field", "PaymentURL=", "--field", "PaymentURL=http://new")
        self.assertEqual([f.url for f in frames(path).getall("WPAY")], ["http://new"])

    def test_names_are_taken_in_any_case(self):
        path = self.write("case.mp3", AUDIO)
        self.set(path, "--field", "conductor=C", "--field", "audiofileurl=http://a", "--field", "INITIALKEY=F#m")
        tags = frames(path)
        self.assertEqual((text_of(tags, "TPE3"), tags.getall("WOAF")[0].url, text_of(tags, "TKEY")),
                         (["C"], "http://a", ["F#m"]))

    def test_three_artist_pages_keep_their_order_and_an_empty_value_removes_them(self):
        body = (base.frame23(b"WOAR", b"http://old/1") + base.frame23(b"TIT2", b"\x00Title")
                + base.frame23(b"WCOM", b"http://shop"))
        path = self.write("woar.mp3", base.tag(3, body, padding=30) + AUDIO)
        self.set(path, "--field", "ArtistURL=http://c/3", "--field", "ArtistURL=http://a/1",
                 "--field", "ArtistURL=http://b/2")
        tags = frames(path)
        self.assertEqual([f.url for f in tags.getall("WOAR")], ["http://c/3", "http://a/1", "http://b/2"])
        self.assertEqual([f.url for f in tags.getall("WCOM")], ["http://shop"], "an unnamed list stays")
        self.assertEqual(text_of(tags, "TIT2"), ["Title"])
        self.set(path, "--field", "ArtistURL=", "--field", "CommercialURL=")
        tags = frames(path)
        self.assertEqual((tags.getall("WOAR"), tags.getall("WCOM")), ([], []))
        self.assertEqual(text_of(tags, "TIT2"), ["Title"])

    def test_a_url_the_frame_cannot_hold_is_percent_encoded_not_cut(self):
        # A web frame holds ISO-8859-1: "é" stays, Cyrillic and the emoji would be lost as
        # question marks; they are written as URLs write them.
        typed = "http://пример.рф/café?q=🎵"
        stored = "http://%D0%BF%D1%80%D0%B8%D0%BC%D0%B5%D1%80.%D1%80%D1%84/café?q=%F0%9F%8E%B5"
        for args, read in [
            (["--field", "AudioFileURL=" + typed], lambda t: t.getall("WOAF")[0].url),
            (["--field", "ArtistURL=" + typed], lambda t: t.getall("WOAR")[0].url),
            (["--user-url", "Shop=" + typed], lambda t: t.getall("WXXX")[0].url),
        ]:
            with self.subTest(args=args[0]):
                path = self.write("pct.mp3", AUDIO)
                self.set(path, *args)
                url = read(frames(path))
                self.assertNotIn("?q=?", url)
                self.assertEqual(url, stored)

    # --- user frames, rating, play counter, deleting ---------------------------------------

    def test_user_texts_replace_their_description_and_keep_the_others(self):
        body = (base.frame23(b"TXXX", b"\x00replaygain_track_gain\x00-6.5 dB")
                + base.frame23(b"TXXX", b"\x00Mood\x00calm"))
        path = self.write("txxx.mp3", base.tag(3, body, padding=30) + AUDIO)
        self.set(path, "--user-text", "Настроение=Радость 🎵", "--user-text", "Mood=lively",
                 "--user-text", "=no description")
        tags = frames(path)
        self.assertEqual([(f.desc, f.text) for f in tags.getall("TXXX")],
                         [("replaygain_track_gain", ["-6.5 dB"]), ("Mood", ["lively"]),
                          ("Настроение", ["Радость 🎵"]), ("", ["no description"])])
        # The item kept keeps its frame: still ISO-8859-1, as the file had it.
        self.assertEqual(tags.getall("TXXX")[0].encoding, 0)
        self.set(path, "--user-text", "Mood=")
        self.assertEqual([f.desc for f in frames(path).getall("TXXX")],
                         ["replaygain_track_gain", "Настроение", ""])

    def test_a_user_url_with_an_empty_description(self):
        path = self.write("wxxx.mp3", AUDIO)
        self.set(path, "--user-url", "=http://example.org/", "--user-url", "Shop=http://shop.example/")
        tags = frames(path)
        self.assertEqual([(f.desc, f.url) for f in tags.getall("WXXX")],
                         [("", "http://example.org/"), ("Shop", "http://shop.example/")])

    def test_rating_and_play_count(self):
        body = base.frame23(b"POPM", b"me@example.org\x00\x40\x00\x00\x00\x07")
        path = self.write("popm.mp3", base.tag(3, body, padding=30) + AUDIO)
        self.set(path, "--rating", "me@example.org=196", "--rating", "you@example.org=1", "--play-count", "42")
        tags = frames(path)
        self.assertEqual([(f.email, f.rating, getattr(f, "count", 0)) for f in tags.getall("POPM")],
                         [("me@example.org", 196, 7), ("you@example.org", 1, 0)])
        self.assertEqual(tags.getall("PCNT")[0].count, 42)
        self.set(path, "--play-count", "0")
        self.assertEqual(frames(path).getall("PCNT"), [])

    def test_delete_frame_deletes_every_frame_of_the_identifier(self):
        body = (base.frame23(b"TXXX", b"\x00a\x00one") + base.frame23(b"TIT2", b"\x00Title")
                + base.frame23(b"TXXX", b"\x00b\x00two") + base.frame23(b"PRIV", b"owner\x00data")
                + base.frame23(b"COMM", b"\x00engd\x00note"))
        path = self.write("del.mp3", base.tag(3, body, padding=30) + AUDIO)
        line = self.set(path, "--delete-frame", "TXXX", "--delete-frame", "PRIV")
        self.assertEqual(line["deleted"], 3)
        tags = frames(path)
        self.assertEqual(sorted(k[:4] for k in tags.keys()), ["COMM", "TIT2"])
        # Deleting first, then setting: the frame given beside it is the one left.
        self.set(path, "--delete-frame", "TIT2", "--field", "Title=New", "--delete-frame", "WOAR",
                 "--field", "ArtistURL=http://new")
        tags = frames(path)
        self.assertEqual((text_of(tags, "TIT2"), [f.url for f in tags.getall("WOAR")]), (["New"], ["http://new"]))
        # The picture of a 2.2 tag is a PIC frame: APIC deletes it too.
        pic = b"PIC" + (len(b"\x00JPG\x03\x00" + JPEG)).to_bytes(3, "big") + b"\x00JPG\x03\x00" + JPEG
        tt2 = b"TT2" + (4).to_bytes(3, "big") + b"\x00old"
        path = self.write("v22.mp3", base.tag(2, tt2 + pic, padding=10) + AUDIO)
        line = self.set(path, "--delete-frame", "APIC")
        self.assertEqual(line["deleted"], 1)
        self.assertEqual(frames(path).getall("APIC"), [])

    # --- usage errors and exit status -------------------------------------------------------

    def test_usage_errors(self):
        path = self.write("u.mp3", AUDIO)
        cases = [
            ["--delete-frame", "TXX"], ["--delete-frame", "txxx"], ["--delete-frame", "TXXXX"],
            ["--delete-frame", "1ABC"], ["--rating", "me=256"], ["--rating", "=3"], ["--rating", "me"],
            ["--rating", "me=x"], ["--rating", "я@example.org=3"], ["--play-count", "-1"],
            ["--play-count", "4294967296"], ["--play-count", "x"],
            ["--user-text", "no equals sign"], ["--user-url", "no equals sign"],
            ["--field", "UserText=x"], ["--field", "UserURL=x"],
            ["--write-tag", "0", "--field", "AudioFileURL=http://a"], ["--write-tag", "0", "--play-count", "1"],
            ["--remove", "v1", "--field", "ArtistURL=http://a"], ["--remove", "v1", "--rating", "me=1"],
        ]
        for args in cases:
            with self.subTest(args=args):
                rc, lines, err = run("set", path, *args)
                self.assertEqual((rc, lines), (2, []), err)
                self.assertIn(b"sonivex-cli", err)
        self.assertEqual(digest(path), hashlib.sha256(AUDIO).hexdigest())

    def test_one_failing_file_gives_exit_status_1(self):
        good = self.write("good.mp3", AUDIO)
        missing = os.path.join(self.dir.name, "none.mp3")
        rc, lines, _ = run("set", good, missing, "--field", "PaymentURL=http://pay", "--rating", "a@b=5")
        self.assertEqual(rc, 1)
        self.assertTrue(lines[0]["ok"])
        self.assertIn("error", lines[1])
        self.assertEqual(frames(good).getall("WPAY")[0].url, "http://pay")

    # --- picture ----------------------------------------------------------------------------

    def pictures_file(self):
        body = (base.frame23(b"APIC", b"\x00image/jpeg\x00\x03Front\x00" + JPEG)
                + base.frame23(b"TIT2", b"\x00Title")
                + base.frame23(b"APIC", b"\x01image/png\x00\x04\xff\xfeB\x00a\x00c\x00k\x00\x00\x00" + PNG))
        return self.write("pics.mp3", base.tag(3, body, padding=10) + AUDIO)

    def test_picture_writes_the_stored_bytes(self):
        path = self.pictures_file()
        before = digest(path)
        out = os.path.join(self.dir.name, "front.jpg")
        rc, [line], _ = run("picture", path, "-o", out)
        self.assertEqual(rc, 0, line)
        self.assertEqual(line, {"file": path, "ok": True, "index": 0, "mime": "image/jpeg", "type": 3,
                                "description": "Front", "size": len(JPEG), "output": out})
        with open(out, "rb") as f:
            self.assertEqual(f.read(), JPEG)
        out = os.path.join(self.dir.name, "back.png")
        rc, [line], _ = run("picture", path, "--index", "1", "-o", out)
        self.assertEqual(rc, 0, line)
        self.assertEqual((line["mime"], line["type"], line["description"], line["size"]),
                         ("image/png", 4, "Back", len(PNG)))
        with open(out, "rb") as f:
            self.assertEqual(f.read(), PNG)
        self.assertEqual(digest(path), before, "reading changes nothing")
        # The 2.2 form: PIC with its image format.
        pic = b"\x00PNG\x00\x00" + PNG
        path = self.write("v22.mp3", base.tag(2, b"PIC" + len(pic).to_bytes(3, "big") + pic, padding=10) + AUDIO)
        rc, [line], _ = run("picture", path, "-o", out)
        self.assertEqual((rc, line["mime"], line["type"], line["size"]), (0, "PNG", 0, len(PNG)))
        with open(out, "rb") as f:
            self.assertEqual(f.read(), PNG)

    def test_picture_failures_leave_an_existing_output_alone(self):
        path = self.pictures_file()
        out = self.write("existing.bin", b"keep me")
        plain = self.write("plain.mp3", AUDIO)
        cases = [
            ([path, "--index", "2", "-o", out], "There is no picture 2: the file has 2 pictures, index 0 to 1"),
            ([plain, "-o", out], "The file has no picture"),
            ([os.path.join(self.dir.name, "none.mp3"), "-o", out], "File not found"),
            ([path, "-o", os.path.join(self.dir.name, "no", "such", "folder.jpg")], "could not be written"),
            ([path, "-o", self.dir.name], "it is a folder"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                rc, [line], _ = run("picture", *args)
                self.assertEqual(rc, 1, line)
                self.assertIn(message, line["error"])
                with open(out, "rb") as f:
                    self.assertEqual(f.read(), b"keep me")
        # A successful export replaces it.
        rc, _, _ = run("picture", path, "-o", out)
        with open(out, "rb") as f:
            self.assertEqual((rc, f.read()), (0, JPEG))

    def test_picture_usage_errors(self):
        path = self.pictures_file()
        out = os.path.join(self.dir.name, "o.jpg")
        for args in ([path], ["-o", out], [path, path, "-o", out], [path, "--index", "x", "-o", out],
                     [path, "--index", "-1", "-o", out], [path, "-o", ""]):
            with self.subTest(args=args):
                rc, lines, err = run("picture", *args)
                self.assertEqual((rc, lines), (2, []), err)
        self.assertFalse(os.path.exists(out))

    # --- info --fields ----------------------------------------------------------------------

    def test_info_prints_only_the_named_fields(self):
        body = (base.frame23(b"TIT2", b"\x00Title") + base.frame23(b"TPE1", b"\x00Artist")
                + base.frame23(b"TYER", b"\x002004") + base.frame23(b"WOAR", b"http://a")
                + base.frame23(b"WOAR", b"http://b") + base.frame23(b"TXXX", b"\x00Mood\x00calm")
                + base.frame23(b"WOAF", b"http://file") + base.frame23(b"TKEY", b"\x00Am"))
        path = self.write("info.mp3", base.tag(3, body, padding=10) + AUDIO)
        rc, [line], _ = run("info", path, "--fields", "title,Year,ArtistURL,UserText,AudioFileURL,InitialKey,Album,"
                                                      "Title,UserURL,Picture")
        self.assertEqual(rc, 0, line)
        self.assertEqual(line, {"file": path, "fields": {
            "Title": "Title", "Year": "2004", "ArtistURL": ["http://a", "http://b"],
            "UserText": [{"description": "Mood", "text": "calm"}], "AudioFileURL": "http://file",
            "InitialKey": "Am", "Album": "", "UserURL": [], "Picture": []}})
        self.assertEqual(list(line["fields"]), ["Title", "Year", "ArtistURL", "UserText", "AudioFileURL",
                                                "InitialKey", "Album", "UserURL", "Picture"], "in the order asked")

    def test_info_fields_usage_errors(self):
        path = self.write("i.mp3", AUDIO)
        for value in ("Nope", "Title,", "Title,,Artist", ""):
            with self.subTest(value=value):
                rc, lines, err = run("info", path, "--fields", value)
                self.assertEqual((rc, lines), (2, []), err)
                self.assertIn(b"sonivex-cli", err)

    def test_every_table_name_is_accepted_by_info_and_set(self):
        names = [n for n, *_ in TEXT_FIELDS] + [n for n, _ in URL_FIELDS] + ["Comment", "Lyrics", "Picture",
                                                                              "UserURL", "UserText"]
        self.assertEqual(len(set(names)), 40)
        path = self.write("all.mp3", AUDIO)
        rc, [line], _ = run("info", path, "--fields", ",".join(names))
        self.assertEqual(rc, 0, line)
        self.assertEqual(list(line["fields"]), names)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main()
