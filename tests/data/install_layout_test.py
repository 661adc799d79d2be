"""`cmake --install` into a temporary prefix puts every file where the program and the
desktop look for it: the programs in bin, the data folders in share/sonivex (where
FindDataFolder looks, beside bin), the menu entry in share/applications and the icons in
the hicolor theme. The help pages arrive whole: every page of every topic, each local
link and anchor resolving inside the installed folder, nothing fetched from elsewhere.

usage: install_layout_test.py --cmake CMAKE --build BUILD_DIR --source SOURCE_DIR
"""
import argparse
import html.parser
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import urllib.parse
import xml.etree.ElementTree as ElementTree

ARGS = None

# The pages the dialogs' Help buttons open, and the contents.
TOPICS = ["index.html", "get_tags.html", "renaming_files.html", "create_playlist.html",
          "setting_general.html", "setting_tags.html", "setting_advanced.html",
          "setting_genres.html", "setting_player.html", "setting_language.html", "about.html"]
ICON_SIZES = [16, 32, 48, 64, 128, 256]
VOID_ELEMENTS = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta",
                 "source", "track", "wbr"}
# Elements whose end tag HTML lets a writer leave out; the pages close them all the same,
# but the check below only insists on the others.
OPTIONAL_END = {"p", "li", "dt", "dd", "tr", "td", "th", "thead", "tbody", "option"}


class Page(html.parser.HTMLParser):
    """The parts of a page the checks look at: its links, ids, title, structure."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []        # (tag, attribute, value)
        self.ids = set()
        self.errors = []
        self.stack = []
        self.title = ""
        self.in_title = False
        self.lang = None
        self.charset = None
        self.scripts = 0

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if tag == "html":
            self.lang = attrs.get("lang")
        if tag == "meta" and "charset" in attrs:
            self.charset = attrs["charset"].lower()
        if tag == "script" or any(name.startswith("on") for name in attrs):
            self.scripts += 1
        if "id" in attrs:
            if attrs["id"] in self.ids:
                self.errors.append("duplicate id %r" % attrs["id"])
            self.ids.add(attrs["id"])
        for name in ("href", "src"):
            if name in attrs:
                self.links.append((tag, name, attrs[name]))
        if tag == "title":
            self.in_title = True
        if tag not in VOID_ELEMENTS:
            self.stack.append((tag, self.getpos()))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID_ELEMENTS:
            self.stack.pop()

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        if tag in VOID_ELEMENTS:
            return
        while self.stack and self.stack[-1][0] != tag and self.stack[-1][0] in OPTIONAL_END:
            self.stack.pop()
        if not self.stack or self.stack[-1][0] != tag:
            self.errors.append("line %d: </%s> closes nothing open" % (self.getpos()[0], tag))
            return
        self.stack.pop()

    def handle_data(self, data):
        if self.in_title:
            self.title += data

    def close(self):
        super().close()
        for tag, (line, _) in self.stack:
            if tag not in OPTIONAL_END:
                self.errors.append("line %d: <%s> is never closed" % (line, tag))


def parse_page(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    page = Page()
    page.feed(text)
    page.close()
    page.doctype = text.lstrip().lower().startswith("<!doctype html>")
    return page


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


class InstallLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="sonivex-install-")
        run = subprocess.run([ARGS.cmake, "--install", ARGS.build, "--prefix", cls.prefix],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        cls.install_output = run.stdout
        cls.install_status = run.returncode
        cls.share = os.path.join(cls.prefix, "share")
        cls.data = os.path.join(cls.share, "sonivex")
        cls.help = os.path.join(cls.data, "Help")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.install_status, 0, "cmake --install failed:\n" + self.install_output)

    def assertSameFile(self, installed, source):
        self.assertTrue(os.path.isfile(installed), "not installed: " + installed)
        with open(installed, "rb") as a, open(source, "rb") as b:
            self.assertEqual(a.read(), b.read(), installed + " differs from " + source)

    def test_programs_are_in_bin_and_run(self):
        for name in ("sonivex", "sonivex-cli"):
            path = os.path.join(self.prefix, "bin", name)
            self.assertTrue(os.path.isfile(path) and os.access(path, os.X_OK), path)
        # The installed copy, with its build-tree run path removed, still starts.
        run = subprocess.run([os.path.join(self.prefix, "bin", "sonivex-cli"), "--help"],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.assertEqual(run.returncode, 0, run.stdout)

    def test_every_help_topic_is_installed_as_shipped(self):
        for topic in TOPICS:
            with self.subTest(topic=topic):
                self.assertSameFile(os.path.join(self.help, topic),
                                    os.path.join(ARGS.source, "Help", topic))

    def test_help_pages_are_sound_and_self_contained(self):
        pages = sorted(name for name in os.listdir(self.help) if name.endswith(".html"))
        parsed = {name: parse_page(os.path.join(self.help, name)) for name in pages}
        for name, page in parsed.items():
            with self.subTest(page=name):
                self.assertEqual(page.errors, [])
                self.assertTrue(page.doctype, "no <!DOCTYPE html>")
                self.assertEqual(page.lang, "en")
                self.assertEqual(page.charset, "utf-8")
                self.assertTrue(page.title.strip(), "no title")
                self.assertEqual(page.scripts, 0, "scripts have no place in the help")
                for tag, attribute, value in page.links:
                    url = urllib.parse.urlsplit(value)
                    self.assertFalse(url.scheme or url.netloc,
                                     "%s %s=%r leaves the help folder" % (tag, attribute, value))
                    target = name if not url.path else urllib.parse.unquote(url.path)
                    path = os.path.normpath(os.path.join(self.help, target))
                    self.assertEqual(os.path.dirname(path), os.path.normpath(self.help),
                                     "%r points outside the help folder" % value)
                    self.assertTrue(os.path.isfile(path), "%r: no such file" % value)
                    if url.fragment:
                        self.assertIn(target, parsed, "%r: anchor in a non-page" % value)
                        self.assertIn(url.fragment, parsed[target].ids, "%r: no such anchor" % value)

    def test_contents_reach_every_page(self):
        # Every topic is linked from the contents itself; any other page at least
        # through some page, so none is stranded.
        pages = {name for name in os.listdir(self.help) if name.endswith(".html")}
        links = {}
        for name in pages:
            paths = (urllib.parse.urlsplit(value).path for _, _, value in parse_page(os.path.join(self.help, name)).links)
            links[name] = {p for p in paths if p.endswith(".html")}
        self.assertEqual(sorted(set(TOPICS[1:]) - links["index.html"]), [])
        reached, todo = set(), ["index.html"]
        while todo:
            name = todo.pop()
            if name not in reached and name in pages:
                reached.add(name)
                todo.extend(links[name])
        self.assertEqual(sorted(pages - reached), [])

    def test_skins_are_installed(self):
        self.assertSameFile(os.path.join(self.data, "Skins", "Black Box.qss"),
                            os.path.join(ARGS.source, "Skins", "Black Box.qss"))

    def test_language_files_are_installed_when_there_are_any(self):
        source = os.path.join(ARGS.source, "Languages")
        files = sorted(os.listdir(source)) if os.path.isdir(source) else []
        files = [f for f in files if not f.startswith(".") and os.path.isfile(os.path.join(source, f))]
        if not files:
            self.skipTest("no language files in the source tree")
        for name in files:
            with self.subTest(file=name):
                self.assertSameFile(os.path.join(self.data, "Languages", name), os.path.join(source, name))

    def test_menu_entry_and_icons(self):
        self.assertSameFile(os.path.join(self.share, "applications", "sonivex.desktop"),
                            os.path.join(ARGS.source, "sonivex.desktop"))
        for size in ICON_SIZES:
            with self.subTest(size=size):
                path = os.path.join(self.share, "icons", "hicolor", "%dx%d" % (size, size), "apps", "sonivex.png")
                self.assertTrue(os.path.isfile(path), path)
                self.assertEqual(png_size(path), (size, size))
        svg = os.path.join(self.share, "icons", "hicolor", "scalable", "apps", "sonivex.svg")
        self.assertTrue(os.path.isfile(svg), svg)
        self.assertEqual(ElementTree.parse(svg).getroot().tag, "{http://www.w3.org/2000/svg}svg")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True, help="the source tree's data folder")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
