"""The Debian package, built by CPack, unpacked into a scratch root and played
from there as a player would start it: through the link on the PATH."""

import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from harness import DATA_FILES, SOUND_WARNING, TITLE, Desktop, E2ETest, wait_for, wav_peak  # noqa: E402

APP_ID = os.environ["ZOZIROVI_APP_ID"]
SOURCE = Path(os.environ["ZOZIROVI_SOURCE_DIR"])
ICON_SIZES = (16, 32)
LARGE_ICON_SIZES = (64, 128)
# Where the game and its files live inside the package.
GAME_DIR = Path("usr/libexec/zozirovi")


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

    def test_dependencies_are_the_packages_this_machine_runs_the_game_with(self):
        self.assertEqual(self.field("Section"), "games")
        depends = self.field("Depends")
        for wanted in ("libqt6widgets6", "libqt6gui6", "libsndfile1", "libpulse0", "fonts-dejavu-core"):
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
