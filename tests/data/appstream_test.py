"""The AppStream metadata software centres show: the validator's verdict (appstreamcli,
Debian's appstream, without the network), and what it must agree on with the rest of
the program: its file name and component id, the menu entry it launches, the icon, the
newest release being the project's version, a captioned screenshot on the website, and
the programs it provides.

usage: appstream_test.py DATA_DIR VERSION
"""
import os
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

DATA = None
VERSION = None
COMPONENT_ID = "example.sonivex.Sonivex"
WEBSITE = "https://sonivex.example/"


def metainfo_path():
    return os.path.join(DATA, COMPONENT_ID + ".metainfo.xml")


def component():
    return ElementTree.parse(metainfo_path()).getroot()


def validate(path):
    validator = shutil.which("appstreamcli")
    if not validator:
        raise AssertionError("appstreamcli is missing (Debian package appstream; scripts/install-deps)")
    return subprocess.run([validator, "validate", "--no-net", "--no-color", path],
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)


class AppStream(unittest.TestCase):
    def test_validator_accepts_it(self):
        run = validate(metainfo_path())
        self.assertEqual(run.returncode, 0, run.stdout)
        # Infos are allowed (the website's domain is not a known top-level domain);
        # warnings and errors are not.
        remarks = [l for l in run.stdout.splitlines() if l[:2] in ("W:", "E:")]
        self.assertEqual(remarks, [], run.stdout)

    def test_identity_matches_the_files(self):
        c = component()
        self.assertEqual(c.get("type"), "desktop-application")
        self.assertEqual(c.findtext("id"), COMPONENT_ID)
        self.assertEqual(c.findtext("name"), "Sonivex")
        launchables = [l.text for l in c.findall("launchable") if l.get("type") == "desktop-id"]
        self.assertEqual(launchables, ["sonivex.desktop"])
        self.assertTrue(os.path.isfile(os.path.join(DATA, launchables[0])))
        icon = c.find("icon")
        self.assertEqual((icon.get("type"), icon.text), ("stock", "sonivex"))
        self.assertTrue(os.path.isfile(os.path.join(DATA, "icons", "sonivex.svg")))
        self.assertEqual(c.findtext("url[@type='homepage']"), WEBSITE)

    def test_newest_release_is_the_project_version(self):
        releases = component().findall("releases/release")
        self.assertTrue(releases, "no release")
        self.assertEqual(releases[0].get("version"), VERSION)
        self.assertRegex(releases[0].get("date", ""), r"^\d{4}-\d{2}-\d{2}$")

    def test_screenshot_has_a_caption_and_lives_on_the_website(self):
        shots = component().findall("screenshots/screenshot")
        self.assertTrue(shots)
        self.assertEqual([s.get("type") for s in shots].count("default"), 1)
        for shot in shots:
            with self.subTest(image=shot.findtext("image")):
                self.assertTrue(shot.findtext("caption", "").strip())
                self.assertTrue(shot.findtext("image", "").startswith(WEBSITE + "screenshots/"))
                self.assertTrue(shot.findtext("image").endswith(".png"))

    def test_rating_and_what_it_provides(self):
        c = component()
        self.assertEqual(c.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual(sorted(b.text for b in c.findall("provides/binary")), ["sonivex", "sonivex-cli"])
        self.assertIn("audio/mpeg", [m.text for m in c.findall("provides/mediatype")])


if __name__ == "__main__":
    DATA, VERSION = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
