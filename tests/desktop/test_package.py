"""The Debian package, built by CPack, unpacked into a scratch root and played
from there as a player would start it: through the link on the PATH. Then the
same package built twice more, from the checkout and from the source tarball,
in other folders and later, must come out byte for byte the same; and a
`cmake --install` into another prefix gets a manual page that names it."""

import configparser
import io
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from facts import DATA_FILES, SOUND_WARNING, TITLE  # noqa: E402
from checks import wait_for, wav_peak  # noqa: E402
from report import E2ETest  # noqa: E402
from desktop import Desktop  # noqa: E402

APP_ID = os.environ["ZOZIROVI_APP_ID"]
SOURCE = Path(os.environ["ZOZIROVI_SOURCE_DIR"])
ICON_SIZES = (16, 32)
LARGE_ICON_SIZES = (64, 128)
# Where the game and its files live inside the package.
GAME_DIR = Path("usr/libexec/zozirovi")
CMAKE = os.environ["ZOZIROVI_CMAKE"]
CPACK = os.environ["ZOZIROVI_CPACK"]
BUILD = Path(os.environ["ZOZIROVI_BUILD_DIR"])
VERSION = os.environ["ZOZIROVI_VERSION"]
# What goes into the package, and nothing else (no tests, no benchmarks).
PACKAGE_TARGETS = ("zozirovi", "zozirovi_docs")
# The second build starts at least this long after the first, so that a time
# stamp taken from the clock (in whole seconds, as tar and gzip keep it) shows.
APART_SECONDS = 3
# Each build finds its date itself: from the commit, or from the tarball.
BUILD_ENV = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, check=True, **kw).stdout


def relations(field):
    """Package names of a Depends-style field, each alternative counted, without versions."""
    names = set()
    for alternative in re.split(r"[,|]", field):
        name = alternative.strip().split(" ")[0].split(":")[0]
        if name:
            names.add(name)
    return names


# How a desktop's menu reads the entry: GLib picks the keys for the languages
# in LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
MENU_READER = """
import sys, gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
entry = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
print(entry.get_name(), entry.get_generic_name(), entry.get_description(), ";".join(entry.get_keywords()), sep="\\n")
"""


def loaded_plugins(stderr):
    """The Qt plugin files a QT_DEBUG_PLUGINS=1 run reports as loaded."""
    return sorted(set(re.findall(r'"(/[^"]*/plugins/[^"]+\.so)" loaded library', stderr)))


def ar_members(path):
    """The members of an ar archive (a .deb), in order: (name, 60-byte header, data)."""
    data = Path(path).read_bytes()
    if data[:8] != b"!<arch>\n":
        raise ValueError(f"{path} is not an ar archive")
    members, pos = [], 8
    while pos < len(data):
        header = data[pos:pos + 60]
        size = int(header[48:58])
        members.append((header[:16].decode().strip().rstrip("/"), header, data[pos + 60:pos + 60 + size]))
        pos += 60 + size + (size & 1)
    return members


def tar_entries(blob):
    """{name: (mode, owner, mtime, size, content)} of a compressed tar archive."""
    entries = {}
    with tarfile.open(fileobj=io.BytesIO(blob)) as tar:
        for m in tar.getmembers():
            content = tar.extractfile(m).read() if m.isfile() else (m.linkname or "").encode()
            entries[m.name] = (oct(m.mode), f"{m.uid}/{m.gid} {m.uname}/{m.gname}", m.mtime, m.size, content)
    return entries


def package_differences(a, b):
    """What differs between two .deb files, member by member and file by file."""
    lines = [f"{a}\n  vs\n{b}"]
    members_a, members_b = ar_members(a), ar_members(b)
    for label, members in (("first", members_a), ("second", members_b)):
        lines.append(f"{label} package's members: " + ", ".join(
            f"{name} ({len(body)} bytes, header {header[16:48].decode()!r})" for name, header, body in members))
    for (name, header_a, body_a), (_, header_b, body_b) in zip(members_a, members_b):
        if header_a != header_b:
            lines.append(f"{name}: ar headers differ: {header_a!r} / {header_b!r}")
        if body_a == body_b or not name.startswith(("control.tar", "data.tar")):
            continue
        if name.endswith(".gz") and body_a[4:8] != body_b[4:8]:
            lines.append(f"{name}: gzip headers carry different times: "
                         f"{int.from_bytes(body_a[4:8], 'little')} / {int.from_bytes(body_b[4:8], 'little')}")
        files_a, files_b = tar_entries(body_a), tar_entries(body_b)
        if list(files_a) != list(files_b):
            lines.append(f"{name}: members differ or come in another order:\n  {list(files_a)}\n  {list(files_b)}")
        shown = 0
        for path in files_a.keys() & files_b.keys():
            (mode_a, owner_a, mtime_a, size_a, content_a) = files_a[path]
            (mode_b, owner_b, mtime_b, size_b, content_b) = files_b[path]
            if files_a[path] != files_b[path] and shown < 20:
                shown += 1
                what = [f"{field} {x} / {y}" for field, x, y in
                        (("mode", mode_a, mode_b), ("owner", owner_a, owner_b),
                         ("mtime", mtime_a, mtime_b), ("size", size_a, size_b)) if x != y]
                if content_a != content_b:
                    at = next((i for i, (x, y) in enumerate(zip(content_a, content_b)) if x != y),
                              min(len(content_a), len(content_b)))
                    what.append(f"content first differs at byte {at}: "
                                f"{content_a[at:at + 40]!r} / {content_b[at:at + 40]!r}")
                lines.append(f"{name}: {path}: " + "; ".join(what))
    if shutil.which("diffoscope"):
        result = subprocess.run(["diffoscope", "--no-progress", "--text", "-", str(a), str(b)],
                                capture_output=True, text=True, timeout=600)
        lines.append("diffoscope says:\n" + "\n".join(result.stdout.splitlines()[:300]) + result.stderr[-2000:])
    return "\n".join(lines)


def build_package(source, build, out, umask):
    """Configures source in build, builds what the package holds and makes the
    .deb in out, with the packager's umask; returns the .deb."""
    steps = (
        # cpack then installs without building everything first.
        [CMAKE, "-S", source, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
         "-DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON"],
        [CMAKE, "--build", build, "--target", *PACKAGE_TARGETS],
        [CPACK, "-G", "DEB", "-B", out, "--config", Path(build) / "CPackConfig.cmake"],
    )
    for args in steps:
        done = subprocess.run([str(a) for a in args], env=BUILD_ENV, capture_output=True, text=True, umask=umask)
        if done.returncode != 0:
            raise RuntimeError(f"{args} failed:\n{done.stdout[-4000:]}\n{done.stderr[-4000:]}")
    debs = sorted(Path(out).glob("*.deb"))
    if len(debs) != 1:
        raise RuntimeError(f"expected one package in {out}, found {debs}")
    return debs[0]


class ReproduciblePackage(unittest.TestCase):
    """The package built from the checkout and, later, from the source tarball
    unpacked elsewhere, each in a build folder of its own."""

    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="zoz-repro-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        started = time.monotonic()
        made = subprocess.run([CPACK, "-G", "TGZ", "-B", str(cls.work / "tarball"),
                               "--config", str(BUILD / "CPackSourceConfig.cmake")],
                              env=BUILD_ENV, capture_output=True, text=True)
        if made.returncode != 0:
            raise RuntimeError("the source tarball was not made:\n" + made.stdout + made.stderr)
        cls.tarballs = sorted((cls.work / "tarball").glob("*.tar.gz"))
        with tarfile.open(cls.tarballs[0]) as tar:
            cls.tarball_names = tar.getnames()
            tar.extractall(cls.work / "unpacked")

        cls.from_checkout = build_package(SOURCE, cls.work / "a", cls.work / "a-out", umask=0o022)
        time.sleep(max(0.0, started + APART_SECONDS - time.monotonic()))
        cls.unpacked = cls.work / "unpacked" / f"zozirovi-{VERSION}"
        cls.from_tarball_build = cls.work / "elsewhere" / "b"
        cls.from_tarball = build_package(cls.unpacked, cls.from_tarball_build, cls.work / "b-out", umask=0o077)
        print(f"two packages built in {time.monotonic() - started:.0f} s", file=sys.stderr)

    def test_tarball_is_named_for_the_version_and_holds_only_the_sources(self):
        self.assertEqual([p.name for p in self.tarballs], [f"zozirovi-{VERSION}.tar.gz"])
        top = f"zozirovi-{VERSION}"
        self.assertEqual({name.split("/")[0] for name in self.tarball_names}, {top})
        for wanted in ("CMakeLists.txt", "src/main.cpp", "data/Chmury.bmp", "dist/zozirovi.6.in",
                       "SOURCE_DATE_EPOCH"):
            self.assertIn(f"{top}/{wanted}", self.tarball_names)
        for name in self.tarball_names:
            with self.subTest(name=name):
                parts = name.split("/")[1:2] + name.split("/")[2:]
                self.assertFalse(parts and (parts[0] == ".git" or parts[0].startswith("build")), name)
                self.assertNotIn("__pycache__", parts)

    def test_game_built_from_the_tarball_answers(self):
        exe = self.from_tarball_build / "src" / "zozirovi"
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        done = subprocess.run([str(exe), "--version"], env=env, capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout, done.stderr), (0, f"zozirovi {VERSION}\n", ""))

    def test_both_builds_give_the_same_package(self):
        same = self.from_checkout.read_bytes() == self.from_tarball.read_bytes()
        self.assertTrue(same, "\n" + package_differences(self.from_checkout, self.from_tarball) if not same else "")

    def test_every_time_in_the_package_is_the_commits(self):
        epoch = int((self.unpacked / "SOURCE_DATE_EPOCH").read_text())
        if (SOURCE / ".git").exists():
            self.assertEqual(epoch, int(run(["git", "-C", str(SOURCE), "log", "-1", "--format=%ct"])))
        for name, header, body in ar_members(self.from_checkout):
            with self.subTest(member=name):
                self.assertEqual(int(header[16:28]), epoch)
                if name.endswith(".tar.gz"):
                    self.assertEqual(body[4:8], bytes(4), "a gzip header keeps no time")
                    times = {path: entry[2] for path, entry in tar_entries(body).items()}
                    self.assertEqual({path: t for path, t in times.items() if t != epoch}, {})


class InstalledWithCMake(unittest.TestCase):
    """`cmake --install` into another prefix, as a player installing by hand does."""

    def test_manual_page_names_the_folder_of_this_prefix_and_lists_the_options(self):
        work = Path(tempfile.mkdtemp(prefix="zoz-prefix-"))
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        for prefix, destdir in ((work / "opt" / "zozirovi", None), (Path("/usr/local"), work / "staged")):
            with self.subTest(prefix=str(prefix), destdir=str(destdir)):
                env = dict(os.environ, DESTDIR=str(destdir)) if destdir else dict(os.environ)
                run([CMAKE, "--install", str(BUILD), "--prefix", str(prefix)], env=env)
                root = Path(str(destdir) + str(prefix)) if destdir else prefix
                self.assertTrue(os.access(root / "libexec/zozirovi/zozirovi", os.X_OK))
                page = run(["man", "-l", str(root / "share/man/man6/zozirovi.6.gz")],
                           env=dict(os.environ, MANWIDTH="200"))
                self.assertIn(f"folder of its own executable, {prefix}/libexec/zozirovi/.", " ".join(page.split()))
                for option in ("-h, --help", "-v, --version", "-platform"):
                    self.assertIn(option, page)


class InstalledPackage(E2ETest):
    @classmethod
    def setUpClass(cls):
        cls.work = Path(tempfile.mkdtemp(prefix="zoz-deb-"))
        cls.addClassCleanup(shutil.rmtree, cls.work, ignore_errors=True)
        out = cls.work / "out"
        built = subprocess.run([os.environ["ZOZIROVI_CPACK"], "-G", "DEB", "-B", str(out),
                                "--config", os.environ["ZOZIROVI_CPACK_CONFIG"]],
                               capture_output=True, text=True)
        if built.returncode != 0:
            raise RuntimeError("cpack failed:\n" + built.stdout + built.stderr)
        debs = sorted(out.glob("*.deb"))
        if len(debs) != 1:
            raise RuntimeError(f"expected one package, found {debs}")
        cls.deb = debs[0]
        cls.root = cls.work / "root"
        run(["dpkg-deb", "-x", str(cls.deb), str(cls.root)])

    def field(self, name):
        return run(["dpkg-deb", "-f", str(self.deb), name]).strip()

    def desktop_entry(self):
        path = self.root / "usr/share/applications" / f"{APP_ID}.desktop"
        self.assertTrue(path.is_file(), path)
        parser = configparser.ConfigParser(interpolation=None, delimiters=("=",), comment_prefixes=("#",))
        parser.optionxform = str
        parser.read(path)
        return parser["Desktop Entry"]

    def test_game_and_its_files_share_one_folder_and_a_relative_link_is_on_the_path(self):
        game_dir = self.root / GAME_DIR
        self.assertTrue(os.access(game_dir / "zozirovi", os.X_OK))
        for name in DATA_FILES:
            with self.subTest(file=name):
                self.assertEqual((game_dir / name).read_bytes(), (SOURCE / "data" / name).read_bytes())
        link = self.root / "usr/games/zozirovi"
        self.assertTrue(link.is_symlink())
        target = os.readlink(link)
        self.assertFalse(target.startswith("/"), f"the link must survive being unpacked elsewhere: {target}")
        self.assertEqual(link.resolve(), (game_dir / "zozirovi").resolve())

    def test_menu_entry_points_at_the_link_and_at_icons_cut_from_our_artwork(self):
        entry = self.desktop_entry()
        self.assertEqual(entry["Name"], "Zozirovi")
        self.assertEqual(entry["Categories"], "Game;ArcadeGame;")
        self.assertTrue((self.root / "usr/games" / entry["Exec"].split()[0]).is_symlink())
        for size in ICON_SIZES:
            with self.subTest(size=size), Image.open(SOURCE / "assets/Zozirovi.ico") as artwork:
                png = self.root / f"usr/share/icons/hicolor/{size}x{size}/apps/{entry['Icon']}.png"
                with Image.open(png) as icon:
                    self.assertEqual(icon.size, (size, size))
                    drawn = list(icon.convert("RGBA").getdata())
                expected = artwork.ico.getimage((size, size)).convert("RGBA")
                self.assertEqual(drawn, list(expected.getdata()), "not resampled")
        # The larger sizes are drawn apart from the icon file, so they must still
        # show the same picture: reduced to 32 pixels they stay close to it.
        with Image.open(SOURCE / "assets/Zozirovi.ico") as artwork:
            small = list(artwork.ico.getimage((32, 32)).convert("RGB").getdata())
        for size in LARGE_ICON_SIZES:
            with self.subTest(size=size):
                png = self.root / f"usr/share/icons/hicolor/{size}x{size}/apps/{entry['Icon']}.png"
                with Image.open(png) as icon:
                    self.assertEqual(icon.size, (size, size))
                    reduced = list(icon.convert("RGB").resize((32, 32), Image.BOX).getdata())
                mean = sum(abs(a - b) for p, q in zip(small, reduced) for a, b in zip(p, q)) / (32 * 32 * 3)
                self.assertLess(mean, 20, "not our shuttle")

    def test_menu_entry_and_metadata_in_the_players_language(self):
        entry = self.root / "usr/share/applications" / f"{APP_ID}.desktop"
        plain = {k: v for k, v in os.environ.items() if k != "LANGUAGE" and not k.startswith("LC_")}
        # GLib leaves out an entry whose TryExec is not on the PATH.
        plain["PATH"] = f"{self.root / 'usr/games'}:{plain['PATH']}"
        for lang, expected in [
                ("pl_PL.UTF-8", ["Zozirovi", "Gra zręcznościowa",
                                 "Steruj małym pojazdem na nocnym niebie i łap złotą gwiazdę",
                                 "gwiazda;kosmos;pojazd;zręcznościowa;arcade"]),
                ("C.UTF-8", ["Zozirovi", "Arcade Game", "Steer a small craft through the night sky and catch the gold star",
                             "star;space;craft;arcade"])]:
            with self.subTest(LANG=lang):
                read = run(["/usr/bin/python3", "-c", MENU_READER, str(entry)], env=dict(plain, LANG=lang))
                self.assertEqual(read.splitlines(), expected)

        # Every English text of the metadata has its Polish one beside it.
        component = ET.parse(self.root / "usr/share/metainfo" / f"{APP_ID}.metainfo.xml").getroot()
        lang = "{http://www.w3.org/XML/1998/namespace}lang"
        for path in ("summary", "description/p", "description/ul/li", "screenshots/screenshot/caption"):
            with self.subTest(element=path):
                found = component.findall(path)
                english = [e.text for e in found if lang not in e.attrib]
                polish = [e.text for e in found if e.get(lang) == "pl"]
                self.assertTrue(english)
                self.assertEqual(len(polish), len(english), polish)
                self.assertTrue(all(p and p.strip() and p not in english for p in polish), polish)

    def test_metainfo_names_the_menu_entry_and_this_release(self):
        path = self.root / "usr/share/metainfo" / f"{APP_ID}.metainfo.xml"
        component = ET.parse(path).getroot()
        self.assertEqual(component.findtext("id"), APP_ID)
        launchable = component.findtext("launchable")
        self.assertTrue((self.root / "usr/share/applications" / launchable).is_file(), launchable)
        newest = component.find("releases/release")
        self.assertEqual(newest.get("version"), self.field("Version"))
        self.assertRegex(newest.get("date"), r"^\d{4}-\d{2}-\d{2}$")
        shot = component.findtext("screenshots/screenshot/image")
        self.assertTrue(shot.startswith("https://") and shot.endswith("docs/screenshot.png"), shot)
        self.assertTrue((SOURCE / "docs/screenshot.png").is_file())
        # The installed tree as software centres read it: entry, icons and metadata together.
        result = subprocess.run(["appstreamcli", "validate-tree", "--no-net", str(self.root)],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_debian_checker_finds_nothing(self):
        # Copyright, changelog, manual page and the launcher where a game's goes.
        result = subprocess.run(["lintian", "--fail-on", "error,warning", str(self.deb)],
                                capture_output=True, text=True)
        # Its tags go to stdout; stderr may carry a note about running as root.
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
        page = run(["man", "-l", str(self.root / "usr/share/man/man6/zozirovi.6.gz")], env=dict(os.environ, MANWIDTH="80"))
        self.assertIn("steer a small craft and catch the gold star", page)
        self.assertIn(f"folder of its own executable, /{GAME_DIR}/.", " ".join(page.split()))
        self.assertIn("--version", page)

    def test_dependencies_are_the_packages_this_machine_runs_the_game_with(self):
        self.assertEqual(self.field("Section"), "games")
        depends = self.field("Depends")
        for wanted in ("libqt6widgets6", "libqt6gui6", "libsndfile1", "libpulse0", "libsdl2-2.0-0", "fonts-dejavu-core"):
            self.assertIn(wanted, relations(depends))
        # Each relation names a package installed here at a version it accepts.
        for clause in depends.split(","):
            first = clause.split("|")[0].strip()
            m = re.fullmatch(r"([\w.+-]+)(?:\s*\((\S+)\s+(\S+)\))?", first)
            self.assertIsNotNone(m, first)
            name, op, version = m.groups()
            installed = run(["dpkg-query", "-W", "-f", "${Version}", name]).strip()
            if op:
                self.assertEqual(subprocess.run(["dpkg", "--compare-versions", installed, op, version]).returncode,
                                 0, f"{name} {installed} does not satisfy {first}")

    def test_installed_game_starts_from_the_path_finds_its_files_and_plays(self):
        desktop = self.desktop = Desktop()
        self.addCleanup(desktop.close)
        path = f"{self.root / 'usr/games'}:{desktop.env['PATH']}"
        recording = desktop.tmp / "installed.wav"
        recorder = desktop.record(recording)
        time.sleep(0.5)
        exe = shutil.which("zozirovi", path=path)
        self.assertEqual(Path(exe), self.root / "usr/games/zozirovi")
        # Started from elsewhere, so only the real executable's folder can hold the files.
        game = desktop.start_game(exe, cwd=desktop.tmp, env={"PATH": path, "QT_DEBUG_PLUGINS": "1"})
        self.addCleanup(game.quit)
        self.assertEqual(game.title(), TITLE)
        # The first clock tick plays the face cue; a missing file turns the caption into the warning.
        self.assertIsNone(wait_for(lambda: game.title() == SOUND_WARNING, 3), "sound files not found")
        self.assertEqual(game.title(), TITLE)
        recorder.terminate()
        recorder.wait(5)
        self.assertTrue(game.alive())
        self.assertGreater(wav_peak(recording), 2000, "the installed game is heard")

        # Docks match running windows to the menu entry by their class.
        wm_class = game.props(game.window, "WM_CLASS")
        self.assertIn(f'"{self.desktop_entry()["StartupWMClass"]}"', wm_class)

        # Every plugin the game loaded comes from a package the game depends on.
        plugins = loaded_plugins(game.stderr())
        self.assertTrue(any("/platforms/" in p for p in plugins), plugins)
        self.assertTrue(any("/imageformats/" in p for p in plugins), plugins)
        depends = relations(self.field("Depends"))
        # Qt's own Polish texts come from a package the game recommends.
        qt_catalogue = run(["dpkg", "-S", "/usr/share/qt6/translations/qtbase_pl.qm"]).split(":")[0]
        self.assertIn(qt_catalogue, relations(self.field("Recommends")))
        for plugin in plugins:
            owner = run(["dpkg", "-S", plugin]).split(":")[0]
            with self.subTest(plugin=plugin):
                self.assertIn(owner, depends)


if __name__ == "__main__":
    unittest.main(verbosity=2)
