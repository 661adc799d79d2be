"""The Debian package as `make package` makes it, built by cpack into a temporary folder:
its name, its control fields and dependencies, the files it holds (both programs, the
data folders, the menu entry, icons, AppStream metadata, manual pages, the licence),
the freedesktop and AppStream validators on the files as installed, and the programs
run from the package unpacked into a temporary root (dpkg -x): `sonivex-cli --version`
and `sonivex --version` print the project's version, and `sonivex` starts offscreen
with a fresh home, finds its installed data and keeps running.

usage: package_test.py --cpack CPACK --build BUILD_DIR --version VERSION
"""
import argparse
import ctypes
import ctypes.util
import glob
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

ARGS = None
COMPONENT_ID = "example.sonivex.Sonivex"
ICON_SIZES = [16, 32, 48, 64, 128, 256]
# How long the desktop program may take to start from the unpacked package, and how
# long it must keep running after that.
START_SECONDS = 60
RUN_SECONDS = 2


def run(*command, **kwargs):
    return subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)


def depends_groups(text):
    """A Depends field as groups of alternatives, each a list of package names."""
    groups = []
    for group in text.split(","):
        names = [re.match(r"\s*([a-z0-9][a-z0-9+.-]*)", alt).group(1) for alt in group.split("|")]
        groups.append(names)
    return groups


def installed(package):
    return "install ok installed" in run("dpkg-query", "-W", "-f=${Status}", package).stdout


class FileOpenings:
    """The files opened in some folders (inotify, which needs no privileges): how the
    test sees which data folder the program actually read, whatever it prints."""
    IN_OPEN = 0x20
    IN_NONBLOCK = 0o4000

    def __init__(self, folders):
        libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
        self.fd = libc.inotify_init1(self.IN_NONBLOCK)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.folders = {}
        for folder in filter(os.path.isdir, folders):
            wd = libc.inotify_add_watch(self.fd, os.fsencode(folder), self.IN_OPEN)
            if wd < 0:
                raise OSError(ctypes.get_errno(), "inotify_add_watch " + folder)
            self.folders[wd] = folder
        self.opened = set()

    def collect(self):
        while select.select([self.fd], [], [], 0)[0]:
            data = os.read(self.fd, 65536)
            offset = 0
            while offset < len(data):
                wd, _, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
                self.opened.add(os.path.join(self.folders[wd], name) if name else self.folders[wd])
                offset += 16 + length
        return self.opened

    def close(self):
        os.close(self.fd)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="sonivex-package-")
        cls.arch = run("dpkg", "--print-architecture").stdout.strip()
        cls.cpack = run(ARGS.cpack, "-G", "DEB", "-B", os.path.join(cls.work, "out"),
                        "--config", os.path.join(ARGS.build, "CPackConfig.cmake"))
        cls.debs = glob.glob(os.path.join(cls.work, "out", "*.deb"))
        cls.root = os.path.join(cls.work, "root")
        if len(cls.debs) == 1:
            cls.deb = cls.debs[0]
            subprocess.run(["dpkg", "-x", cls.deb, cls.root], check=True)
            cls.fields = {}
            for name in ("Package", "Version", "Architecture", "Maintainer", "Section", "Priority",
                         "Homepage", "Depends", "Recommends", "Description"):
                cls.fields[name] = run("dpkg-deb", "-f", cls.deb, name).stdout.rstrip("\n")
            cls.listing = run("dpkg-deb", "-c", cls.deb).stdout.splitlines()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.cpack.returncode, 0, self.cpack.stdout + self.cpack.stderr)
        self.assertEqual(len(self.debs), 1, self.debs)

    def usr(self, *parts):
        return os.path.join(self.root, "usr", *parts)

    def test_name_and_control_fields(self):
        self.assertEqual(os.path.basename(self.deb), "sonivex_%s_%s.deb" % (ARGS.version, self.arch))
        expected = {"Package": "sonivex", "Version": ARGS.version, "Architecture": self.arch,
                    "Section": "sound", "Priority": "optional", "Homepage": "https://sonivex.example/"}
        for name, value in expected.items():
            with self.subTest(field=name):
                self.assertEqual(self.fields[name], value)
        self.assertTrue(self.fields["Maintainer"].startswith("Halvorin <"), self.fields["Maintainer"])
        summary, _, long_text = self.fields["Description"].partition("\n")
        self.assertEqual(summary, "MP3 tag editor and music manager")
        self.assertTrue(long_text.startswith(" Sonivex reads"), long_text)
        self.assertIn("sonivex-cli", long_text)

    def test_depends_on_what_the_programs_link_and_load(self):
        names = {name for group in depends_groups(self.fields["Depends"]) for name in group}
        # Found by dpkg-shlibdeps in the programs ...
        for package in ("libc6", "libstdc++6", "zlib1g", "libqt6core6", "libqt6gui6", "libqt6widgets6",
                        "libqt6multimedia6", "libqt6dbus6", "libmpg123-0"):
            with self.subTest(package=package):
                self.assertIn(package, names)
        # ... and what they load without linking it.
        for package in ("qt6-qpa-plugins", "qt6-translations-l10n"):
            with self.subTest(package=package):
                self.assertIn(package, names)
        # Every dependency is a real package: on this machine, which built the package, each
        # group has an installed member, so `apt install ./sonivex_*.deb` can be satisfied.
        for group in depends_groups(self.fields["Depends"]):
            with self.subTest(group=group):
                self.assertTrue(any(installed(name) for name in group), group)

    def test_holds_programs_data_menu_entry_icons_metadata_and_pages(self):
        expected = [("bin", "sonivex"), ("bin", "sonivex-cli"),
                    ("share", "sonivex", "Help", "index.html"), ("share", "sonivex", "Skins", "Black Box.qss"),
                    ("share", "sonivex", "Languages", "German.lng"),
                    ("share", "sonivex", "Languages", "French.lng"),
                    ("share", "sonivex", "Languages", "Russian.lng"),
                    ("share", "applications", "sonivex.desktop"),
                    ("share", "icons", "hicolor", "scalable", "apps", "sonivex.svg"),
                    ("share", "metainfo", COMPONENT_ID + ".metainfo.xml"),
                    ("share", "man", "man1", "sonivex.1.gz"), ("share", "man", "man1", "sonivex-cli.1.gz"),
                    ("share", "doc", "sonivex", "copyright")]
        expected += [("share", "icons", "hicolor", "%dx%d" % (s, s), "apps", "sonivex.png") for s in ICON_SIZES]
        for parts in expected:
            with self.subTest(path="/".join(parts)):
                self.assertTrue(os.path.isfile(self.usr(*parts)))
        for name in ("sonivex", "sonivex-cli"):
            self.assertTrue(os.access(self.usr("bin", name), os.X_OK))

    def test_everything_is_under_usr_and_owned_by_root(self):
        for entry in self.listing:
            with self.subTest(entry=entry):
                fields = entry.split(None, 5)
                self.assertEqual(fields[1], "root/root")
                self.assertTrue(fields[5] == "./" or fields[5].startswith("./usr/"), fields[5])

    def test_installed_menu_entry_and_metadata_pass_their_validators(self):
        for tool in ("desktop-file-validate", "appstreamcli"):
            self.assertTrue(shutil.which(tool), tool + " is missing (scripts/install-deps)")
        desktop = run("desktop-file-validate", self.usr("share", "applications", "sonivex.desktop"))
        self.assertEqual((desktop.returncode, desktop.stdout + desktop.stderr), (0, ""))
        # The whole tree: the metadata, and that it launches an installed menu entry.
        tree = run("appstreamcli", "validate-tree", "--no-net", "--no-color", self.root)
        self.assertEqual(tree.returncode, 0, tree.stdout + tree.stderr)
        self.assertEqual([l for l in tree.stdout.splitlines() if l[:2] in ("W:", "E:")], [], tree.stdout)

    def test_programs_print_the_version(self):
        for name in ("sonivex-cli", "sonivex"):
            with self.subTest(program=name):
                result = run(self.usr("bin", name), "--version", env=self.environment())
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertRegex(result.stdout, r"^%s %s \(commit [^)]+\)\n$" % (name, re.escape(ARGS.version)))

    def environment(self):
        home = os.path.join(self.work, "home")
        runtime = os.path.join(self.work, "runtime")
        for folder in (home, runtime):
            os.makedirs(folder, mode=0o700, exist_ok=True)
        # Nothing of the desktop the tests run in: its settings, language, display, session bus.
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "QT_", "LC_", "LANG", "DBUS_", "PULSE_", "DISPLAY", "WAYLAND_"))}
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
                   QT_QPA_PLATFORM="offscreen", LANG="C.UTF-8")
        return env

    def start_sound_server(self, env):
        """A private PulseAudio with a null sink, as a desktop has a sound server: without
        one the program says so in a box at start, before it has read its language."""
        self.assertTrue(shutil.which("pulseaudio") and shutil.which("pactl"),
                        "pulseaudio is missing (Debian packages pulseaudio, pulseaudio-utils; scripts/install-deps)")
        runtime = env["XDG_RUNTIME_DIR"]
        env.update(PULSE_RUNTIME_PATH=os.path.join(runtime, "pulse"), PULSE_STATE_PATH=os.path.join(runtime, "state"),
                   PULSE_CONFIG_PATH=os.path.join(runtime, "config"))
        socket = os.path.join(runtime, "native")
        started = run("pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "--log-target=stderr",
                      "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                      "-L", "module-null-sink sink_name=nullsink", env=env)
        env["PULSE_SERVER"] = "unix:" + socket
        self.addCleanup(lambda: run("pulseaudio", "--kill", env=env))
        for _ in range(100):
            if run("pactl", "info", env=env).returncode == 0:
                return
            time.sleep(0.05)
        self.fail("no private sound server: " + started.stderr)

    def test_desktop_program_starts_from_the_package_with_its_data(self):
        data = self.usr("share", "sonivex")
        language = os.path.join(data, "Languages", "German.lng")
        watch = FileOpenings([data] + [os.path.join(data, name) for name in ("Help", "Languages", "Skins")])
        self.addCleanup(watch.close)
        env = self.environment()
        self.start_sound_server(env)
        # A German desktop: the first start reads the installed German language file,
        # the last thing the main window does before it shows.
        env["LANGUAGE"] = "de_DE"
        env["LANG"] = "de_DE.UTF-8"
        errors = open(os.path.join(self.work, "stderr"), "w+")
        self.addCleanup(errors.close)
        program = subprocess.Popen([self.usr("bin", "sonivex")], env=env, stdout=subprocess.DEVNULL, stderr=errors,
                                   cwd=env["HOME"], start_new_session=True)
        try:
            # Until the window has read its language (a slow machine takes its time),
            # then a while longer: it must still be running, not ended by a failure.
            end = time.monotonic() + START_SECONDS
            while time.monotonic() < end and program.poll() is None and language not in watch.collect():
                time.sleep(0.1)
            end = time.monotonic() + RUN_SECONDS
            while time.monotonic() < end and program.poll() is None:
                time.sleep(0.1)
            status = program.poll()
        finally:
            if program.poll() is None:
                os.killpg(program.pid, signal.SIGTERM)
                try:
                    program.wait(10)
                except subprocess.TimeoutExpired:
                    os.killpg(program.pid, signal.SIGKILL)
                    program.wait()
        opened = watch.collect()
        errors.seek(0)
        said = errors.read()
        self.assertIsNone(status, "sonivex ended by itself with status %s:\n%s" % (status, said))
        self.assertIn(language, opened,
                      "the installed language file was not read; opened: %s\n%s" % (sorted(opened), said))
        # Nothing about its own files or folders, style sheets, or plugins Qt could not load.
        # (The offscreen platform's "This plugin does not support raise()" is no complaint.)
        complaints = [l for l in said.splitlines()
                      if re.search(r"sonivex/|Languages|Skins|Help|\.lng|\.qss|style ?sheet|platform plugin|"
                                   r"qt\.qpa\.plugin|cannot load|could not load|not found|no such file", l, re.IGNORECASE)]
        self.assertEqual(complaints, [], said)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
