"""The manual pages of sonivex and sonivex-cli as the build makes them: man-db formats
each without a warning from groff, each is gzipped as Debian installs it (no name, no
time stamp), and each says what its program's own help says: every command of
sonivex-cli with every option of its `COMMAND --help`, the options of both programs,
the version in the header.

usage: manpages_test.py --man-dir DIR --program NAME=PATH --program NAME=PATH --version V
"""
import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import unittest

ARGS = None
PAGES = ["sonivex", "sonivex-cli"]


def program(name):
    return dict(p.split("=", 1) for p in ARGS.program)[name]


def help_text(name, *args):
    run = subprocess.run([program(name), *args, "--help"], stdout=subprocess.PIPE, text=True,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    assert run.returncode == 0
    return run.stdout


def option_labels(text):
    """The options a help page lists: the first word of each line under "Options:"."""
    labels, inside = [], False
    for line in text.splitlines():
        if line == "Options:":
            inside = True
        elif inside and re.match(r"  -", line):
            # "-h, --help": the long form
            m = re.match(r"  (-[^\s,]+)(?:, (--[^\s,]+))?", line)
            labels.append(m.group(2) or m.group(1))
        elif inside and not line.strip():
            inside = False
    return labels


def commands(text):
    names, inside = [], False
    for line in text.splitlines():
        if line == "Commands:":
            inside = True
        elif inside and re.match(r"  \S", line):
            names.append(line.split()[0])
        elif inside and not line.strip():
            inside = False
    return names


def man(path, *options):
    """man-db formatting the page file: (exit status, text, what groff said)."""
    man_program = shutil.which("man")
    if not man_program:
        raise AssertionError("man is missing (Debian packages man-db and groff-base; scripts/install-deps)")
    env = dict(os.environ, MANWIDTH="80", MANPAGER="cat", PAGER="cat", LC_ALL="C.UTF-8")
    env.pop("MANOPT", None)
    run = subprocess.run([man_program, *options, "-l", path], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         text=True, env=env)
    # The page as a reader copies it: minus and hyphen signs as the keyboard's "-".
    text = run.stdout.replace("\u2212", "-").replace("\u2010", "-")
    return run.returncode, text, run.stderr


class ManPages(unittest.TestCase):
    def page(self, name):
        return os.path.join(ARGS.man_dir, name + ".1.gz")

    def test_groff_formats_each_page_without_warnings(self):
        for name in PAGES:
            with self.subTest(page=name):
                status, text, said = man(self.page(name), "--warnings")
                self.assertEqual(status, 0, said)
                self.assertEqual(said, "", "groff has remarks on " + name)
                self.assertIn("NAME", text)
                self.assertIn(name + " - ", text)

    def test_pages_are_gzipped_as_debian_wants(self):
        for name in PAGES:
            with self.subTest(page=name):
                with open(self.page(name), "rb") as f:
                    head = f.read(10)
                self.assertEqual(head[:3], b"\x1f\x8b\x08")
                self.assertEqual(head[3] & 0x08, 0, "the file name is stored")
                self.assertEqual(head[4:8], b"\0\0\0\0", "a time stamp is stored")
                with gzip.open(self.page(name), "rt", encoding="utf-8") as f, \
                        open(os.path.join(ARGS.man_dir, name + ".1"), encoding="utf-8") as plain:
                    self.assertEqual(f.read(), plain.read())

    def test_header_carries_the_version(self):
        for name in PAGES:
            with self.subTest(page=name):
                with gzip.open(self.page(name), "rt", encoding="utf-8") as f:
                    header = [l for l in f.read().splitlines() if l.startswith(".TH ")]
                self.assertEqual(len(header), 1)
                self.assertIn('"Sonivex %s"' % ARGS.version, header[0])

    def test_every_option_of_each_program_is_on_its_page(self):
        for name in PAGES:
            text = man(self.page(name))[1]
            for label in option_labels(help_text(name)):
                with self.subTest(page=name, option=label):
                    self.assertRegex(text, r"(?m)^\s+(?:-\w, )?%s\b" % re.escape(label))

    def test_every_command_of_the_command_line_with_its_options(self):
        text = man(self.page("sonivex-cli"))[1]
        names = commands(help_text("sonivex-cli"))
        self.assertGreaterEqual(len(names), 10)
        sections = re.split(r"(?m)^   (?=\S)", text.split("\nCOMMANDS\n", 1)[1].split("\nEXIT STATUS\n", 1)[0])
        by_name = {s.split()[0]: s for s in sections if s.strip()}
        self.assertEqual(list(by_name), names, "the page's commands are not the program's")
        for command in names:
            labels = option_labels(help_text("sonivex-cli", command))
            self.assertTrue(labels)
            for label in labels:
                with self.subTest(command=command, option=label):
                    self.assertRegex(by_name[command], r"(?m)^\s+(?:-\w, )?%s\b" % re.escape(label))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--man-dir", required=True)
    parser.add_argument("--program", action="append", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
