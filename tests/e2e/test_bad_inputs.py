"""Broken run-time files, no sound server, no browser, odd ways of starting:
the game keeps running and writes nothing, in its folder, its home or the
current directory."""

import os
import shutil
import struct
import sys
import tempfile
import time
import wave
from contextlib import contextmanager
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).parent))
sys.path.insert(0, str(Path(__file__).parent.parent))
from facts import OUTCOMES, SOUND_WARNING  # noqa: E402
from checks import peak_so_far, snapshot_tree, wait_for, wav_peak  # noqa: E402
from report import E2ETest, main  # noqa: E402
from desktop import Desktop  # noqa: E402
from pilot import CraftStuck, Pilot  # noqa: E402
from wavfiles import wav_header  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
DATA = Path(EXE).parent
NORMAL = "Zozirovi"
HEARD = 2000  # peak of a cue on the sink's monitor; silence stays near 0
MB = 1024 * 1024
# A file read whole or a picture decoded would add far more than this to the
# game's peak memory. A sanitized build also keeps up to 32 MB of freed memory
# aside (the harness sets that limit).
MEMORY_SLACK_KB = (96 if os.environ.get("ZOZIROVI_E2E_SANITIZED") else 64) * 1024
# Qt's own notes when it finds no sound server or nothing to open a link with.
NO_SERVER_NOTE = "PulseAudioService: pa_context_connect() failed"
NO_LAUNCHER_NOTE = "Unable to detect a launcher for"


def write_24bit(path):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(3)
        w.setframerate(22050)
        w.writeframes(b"".join(struct.pack("<i", int(8000000 * ((i // 25) % 2 * 2 - 1)))[:3]
                               for i in range(11025)))


def write_adpcm(path):
    # IMA ADPCM, 4 bits a sample in 256-byte blocks of 505 samples.
    blocks = bytes(range(256)) * 40
    path.write_bytes(wav_header(0x11, 1, 22050, 4, len(blocks), extra=struct.pack("<HH", 2, 505), block=256)
                     + blocks)


def write_huge(path):
    # A valid 16-bit header over 200 MB: half a second of a loud square wave,
    # then (sparse) silence.
    size = 200 * MB
    with open(path, "wb") as f:
        f.write(wav_header(1, 1, 22050, 16, size - 44))
        f.write(b"".join(struct.pack("<h", 16000 if (i // 25) % 2 else -16000) for i in range(11025)))
        f.truncate(size)


# Each odd or broken sound file: how to make it from the good one, and
# whether the game must call it unplayable (the caption warning) or play it.
# What libsndfile reads plays: other sample formats, compressed ones, a
# truncated file (what is there), a huge one (streamed from the disk).
SOUND_CASES = {
    "missing": (lambda p: p.unlink(), True),
    "empty": (lambda p: p.write_bytes(b""), True),
    "not a WAV": (lambda p: shutil.copyfile(DATA / "Chmury.bmp", p), True),
    "truncated": (lambda p: p.write_bytes(p.read_bytes()[:p.stat().st_size // 2]), False),
    "24-bit": (write_24bit, False),
    "ADPCM": (write_adpcm, False),
    "huge": (write_huge, False),
}


def bmp_as_png(path):
    # A real cloud picture, in another format: the bitmap reader must refuse it.
    Image.open(DATA / "Chmury.bmp").save(path, format="PNG")


def bmp_claiming_60000(path):
    # The header says 60000 × 60000 at 24 bits, and the file really is that long (sparse).
    width = height = 60000
    stride = (width * 3 + 3) // 4 * 4
    size = 54 + stride * height
    header = (b"BM" + struct.pack("<IHHI", size & 0xFFFFFFFF, 0, 0, 54)
              + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, stride * height & 0xFFFFFFFF,
                            2835, 2835, 0, 0))
    with open(path, "wb") as f:
        f.write(header)
        f.truncate(size)


def make_directory(path):
    path.unlink()
    path.mkdir()
    (path / "Chmury.bmp").write_bytes(b"")


SKY_CASES = {
    "missing": lambda p: p.unlink(),
    "empty": lambda p: p.write_bytes(b""),
    "truncated": lambda p: p.write_bytes(p.read_bytes()[:p.stat().st_size // 2]),
    "not a bitmap": bmp_as_png,
    "header claiming 60000 x 60000": bmp_claiming_60000,
    "a directory": make_directory,
}


class BadInputs(E2ETest):
    sound = True

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(sound=cls.sound)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    @contextmanager
    def game(self, broken=None, allowed_stderr=(), env=None, launch=None):
        """Installs the game, lets `broken(folder)` spoil it, starts it with a fresh
        home and current directory, and at the end checks that it still runs,
        closes normally and left every file as it was."""
        exe = self.desktop.install_game(EXE)
        folder = exe.parent
        if broken:
            broken(folder)
        home = self.desktop.player_home()
        cwd = Path(tempfile.mkdtemp(prefix="cwd-", dir=self.desktop.tmp))
        target = launch(exe, cwd) if launch else exe
        watched = {folder, home, cwd, target.parent}
        before = snapshot_tree(*watched)
        game = self.desktop.start_game(target, cwd=cwd, env=dict(env or {}, HOME=str(home)))
        try:
            game.layout()
            yield game
            self.assertTrue(game.alive(), "the game died; stderr: " + game.stderr())
            for title in OUTCOMES:
                game.dismiss(title)
            self.assertEqual(game.close_by_menu(), 0, "File ▸ Close ends the game normally")
            unexpected = [line for line in game.stderr().splitlines()
                          if line.strip() and not any(note in line for note in allowed_stderr)]
            self.assertEqual(unexpected, [], "the game printed")
        finally:
            game.quit()
        self.assertEqual(snapshot_tree(*watched), before, "the game wrote or changed files")

    def assert_responsive(self, game):
        """The game still takes keys: the craft goes where the arrows send it."""
        seen, target = Pilot(game).nudge()
        self.assertEqual(seen, target)


class BadSoundFiles(BadInputs):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        try:
            # The most memory a game with good files takes in its first seconds.
            game = cls.desktop.start_game(cls.desktop.install_game(EXE))
            # Watching, not waiting: the peak over the first seconds, cues and frames included.
            time.sleep(3)
            cls.normal_peak = game.peak_rss_kb()
            game.quit()
        except BaseException:
            cls.desktop.close()
            raise

    def check_cue(self, name, spoil, must_warn, trigger):
        def broken(folder):
            spoil(folder / name)
        with self.game(broken) as game:
            with self.desktop.listening(f"{name}-{time.monotonic_ns()}") as heard:
                trigger(game)
                if not must_warn:
                    wait_for(lambda: peak_so_far(heard) > HEARD, 5, 0.1)
            if must_warn:
                self.assertTrue(wait_for(lambda: game.title() == SOUND_WARNING, 5), game.title())
            else:
                self.assertGreater(wav_peak(heard), HEARD, "the cue is not heard")
                self.assertEqual(game.title(), NORMAL)
            self.assertLess(game.peak_rss_kb(), self.normal_peak + MEMORY_SLACK_KB, "the file was read into memory")
            self.assert_responsive(game)

    def test_face_cue_file(self):
        # The craft starts on the face: the first clock tick plays Buzka.wav.
        for case, (spoil, must_warn) in SOUND_CASES.items():
            with self.subTest(case):
                # The first tick, 600 ms after the start, plays it.
                self.check_cue("Buzka.wav", spoil, must_warn, lambda game: None)

    def test_star_cue_file(self):
        # The star starts where a straight course catches it.
        def catch(game):
            time.sleep(1)  # the face cue, from the good Buzka.wav
            self.assertEqual(game.title(), NORMAL)
            Pilot(game).catch_star()
        for case, (spoil, must_warn) in SOUND_CASES.items():
            with self.subTest(case):
                self.check_cue("Star.wav", spoil, must_warn, catch)

    def test_applause_file(self):
        # The applause needs a passed round: half the goal, then the time runs
        # out, about 40 s in Turbo. The applause goes through the same checks
        # as the two cues above, which try every broken file; here one game
        # plays two rounds: with the file missing (the caption turns, the
        # outcome and the next round come all the same), then with it huge.
        applause = [None]

        def broken(folder):
            applause[0] = folder / "Oklaski.wav"
        with self.game(broken) as game:
            game.choose_speed("Turbo")
            pilot = Pilot(game)
            for case, caption_before in (("missing", NORMAL), ("huge", SOUND_WARNING)):
                spoil, _ = SOUND_CASES[case]
                with self.subTest(case):
                    shutil.copy2(DATA / "Oklaski.wav", applause[0])
                    spoil(applause[0])
                    game.dismiss("Information")
                    game.click(*self.start_label(game))
                    game.activate(game.window)
                    self.assertEqual(game.title(), caption_before)
                    for _ in range(40):
                        # A slow hunt may lose the round first; the count starts again then.
                        pilot.catch_star(dismiss=("Information",))
                        if wait_for(game.sack_shows, 1):
                            break
                    self.assertTrue(game.sack_shows(), "half the goal shows the first sack")
                    try:
                        pilot.move_away()
                    except CraftStuck:
                        pass  # the time ran out meanwhile: the outcome is up already
                    box = game.find_window("Congratulations", timeout=120)
                    self.assertIsNotNone(box, f"no outcome; windows: {game.windows()}")
                    self.assertEqual(game.title(), SOUND_WARNING)
                    self.assertLess(game.peak_rss_kb(), self.normal_peak + MEMORY_SLACK_KB)
                    self.assertEqual(game.dismiss("Congratulations"), ["Congratulations"])
                    self.assertTrue(wait_for(lambda: game.bar_fill() > 0.9, 3), "the next round starts")
            shutil.copy2(DATA / "Oklaski.wav", applause[0])

    @staticmethod
    def start_label(game):
        px, py = game.layout().panel
        return px + 40, py + 33


class BadCloudPicture(BadInputs):
    def test_broken_cloud_pictures_fall_back_to_the_night_sky(self):
        # The clouds load only while the first sack shows: catch half the goal,
        # then raise the goal so the round can only be lost and the sack stays.
        # Each return from the options window reloads the sky from the file,
        # alternating a broken file with the good one.
        picture = [None]

        def keep(folder):
            picture[0] = folder / "Chmury.bmp"
        with self.game(keep) as game:
            pilot = Pilot(game)
            for _ in range(40):
                # The first round is short (the bar holds only the face's bonus) and
                # may end meanwhile, lost or passed, which starts the count again.
                pilot.catch_star(dismiss=OUTCOMES)
                if wait_for(game.sack_shows, 1):
                    break
            self.assertTrue(game.sack_shows(), "half the goal shows the first sack")
            game.choose("Level", "Difficult")
            self.assertEqual(wait_for(game.sky, 3), "clouds", "the good picture is shown")
            base = game.peak_rss_kb()
            for case, spoil in SKY_CASES.items():
                with self.subTest(case):
                    try:
                        spoil(picture[0])
                        self.reload(game)
                        self.assertEqual(wait_for(lambda: game.sky() == "night" and "night", 3) or game.sky(),
                                         "night")
                        self.assertTrue(game.alive())
                        self.assertLess(game.peak_rss_kb() - base, MEMORY_SLACK_KB, "the picture was decoded")
                    finally:
                        if picture[0].is_dir():
                            shutil.rmtree(picture[0])
                        else:
                            picture[0].unlink(missing_ok=True)
                        shutil.copy2(DATA / "Chmury.bmp", picture[0])
                    self.reload(game)
                    self.assertEqual(wait_for(lambda: game.sky() == "clouds" and "clouds", 3) or game.sky(),
                                     "clouds", "the good picture is read again")
            self.assertTrue(game.sack_shows())
            self.assert_responsive(game)

    def reload(self, game):
        # A lost round's message may be up: the main window takes no input then.
        game.dismiss("Information")
        game.menu("Option", "Level")
        window = game.find_window("Option")
        self.assertIsNotNone(window)
        game.activate(window)
        game.key("Return")
        self.assertTrue(game.window_gone("Option"))
        game.activate(game.window)


class NoSoundServer(BadInputs):
    sound = False

    def test_no_sound_server(self):
        with self.game(allowed_stderr=(NO_SERVER_NOTE,)) as game:
            self.assertTrue(wait_for(lambda: game.title() == SOUND_WARNING, 5), game.title())
            Pilot(game).catch_star()  # the star cue fails the same way
            self.assert_responsive(game)


class Launching(BadInputs):
    def test_no_browser_for_the_links(self):
        # One game with no browser at all, one whose browser never returns.
        stub_dir = Path(tempfile.mkdtemp(prefix="bin-", dir=self.desktop.tmp))
        opened = self.desktop.tmp / "opened.txt"
        stub = stub_dir / "xdg-open"
        stub.write_text(f'#!/bin/sh\necho "$@" >> {opened}\nexec /bin/sleep 20\n')
        stub.chmod(0o755)
        empty_dir = Path(tempfile.mkdtemp(prefix="nobin-", dir=self.desktop.tmp))
        for case, path in (("no browser", str(empty_dir)), ("a browser that never returns", str(stub_dir))):
            with self.subTest(case), self.game(env={"PATH": path}, allowed_stderr=(NO_LAUNCHER_NOTE,)) as game:
                game.menu("Help", "About")
                about = game.find_window("About")
                self.assertIsNotNone(about)
                x, y, _, _ = game.geometry(about)
                started = time.monotonic()
                game.click(x + 7 + 42 + 20, y + 9 + 153 + 6)  # the mail link
                time.sleep(1)  # watching: the game neither ends nor hangs meanwhile
                self.assertTrue(game.alive())
                self.assertIn("About", game.windows().values(), "the About box stays as it was")
                self.assert_responsive(game)
                self.assertLess(time.monotonic() - started, 30, "the game waited for the link")
                if path == str(stub_dir):
                    self.assertTrue(wait_for(opened.exists, 5), "the link reached the desktop")
                    self.assertIn("mailto:", opened.read_text())
        self.assertTrue(opened.exists(), "the stub saw the click")

    def test_started_from_elsewhere_and_through_a_symlink(self):
        # Files beside the real executable are found; decoys beside the link and
        # in the current directory are not.
        def decoys(folder):
            for name in ("Buzka.wav", "Star.wav", "Oklaski.wav"):
                folder.joinpath(name).write_bytes(b"not a sound")

        def through_link(exe, cwd):
            links = Path(tempfile.mkdtemp(prefix="links-", dir=self.desktop.tmp))
            decoys(links)
            decoys(cwd)
            (links / "zozirovi").symlink_to(exe)
            return links / "zozirovi"

        def from_elsewhere(exe, cwd):
            decoys(cwd)
            return exe

        for case, launch in (("from another directory", from_elsewhere),
                             ("through a symlink", through_link)):
            with self.subTest(case):
                with self.desktop.listening(f"cue-{time.monotonic_ns()}") as recording, \
                        self.game(launch=launch) as game:
                    # The first tick plays the face cue: from the files beside the executable, it is heard.
                    wait_for(lambda: peak_so_far(recording) > HEARD, 5, 0.1)
                    self.assertEqual(game.title(), NORMAL, "the sound files were not found")
                self.assertGreater(wav_peak(recording), HEARD, "the face cue is heard")


if __name__ == "__main__":
    main(verbosity=2)
