"""The desktop's menu entry: the keys the menu, the file manager's "Open with" list and
the icon theme go by, and the freedesktop validator's verdict when it is installed
(Debian's desktop-file-utils).

usage: desktop_entry_test.py DATA_DIR
"""
import configparser
import os
import shutil
import subprocess
import sys
import unittest

DATA = None


def entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    with open(os.path.join(DATA, "sonivex.desktop"), encoding="utf-8") as f:
        parser.read_file(f)
    return parser["Desktop Entry"]


def values(text):
    """A list value: items ended by ";"."""
    return [item for item in text.split(";") if item]


class DesktopEntry(unittest.TestCase):
    def test_keys(self):
        e = entry()
        cases = [("Type", "Application"), ("Name", "Sonivex"), ("GenericName", "MP3 Tag Editor"),
                 ("Exec", "sonivex"), ("Icon", "sonivex"), ("Terminal", "false")]
        for key, expected in cases:
            with self.subTest(key=key):
                self.assertEqual(e.get(key), expected)
        self.assertTrue(e.get("Comment", "").strip())
        self.assertEqual(values(e["Categories"])[:3], ["AudioVideo", "Audio", "Qt"])
        self.assertTrue(e["Categories"].endswith(";"))
        for mime in ("audio/mpeg", "audio/x-mp3", "audio/mp3"):
            self.assertIn(mime, values(e["MimeType"]))

    def test_icon_is_shipped_under_its_name(self):
        # The theme finds the icon by the file name, without extension.
        icon = entry()["Icon"]
        self.assertTrue(os.path.isfile(os.path.join(DATA, "icons", icon + ".svg")))

    def test_validator_accepts_it(self):
        validator = shutil.which("desktop-file-validate")
        if not validator:
            self.skipTest("desktop-file-validate is not installed (Debian package desktop-file-utils)")
        run = subprocess.run([validator, os.path.join(DATA, "sonivex.desktop")],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)
        self.assertEqual(run.stdout.strip(), "", "the validator has remarks")


if __name__ == "__main__":
    DATA = sys.argv[1]
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
