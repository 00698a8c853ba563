"""The sound server as players meet it: it hangs, it goes away and comes back
while the game runs, and a cue far shorter than the server's buffer."""

import math
import os
import struct
import sys
import time
import unittest
import wave
from contextlib import contextmanager
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from facts import FIELD_SIZE, SOUND_WARNING, TITLE  # noqa: E402
from checks import recorded_so_far, wait_for, wav_peak  # noqa: E402
from report import E2ETest, step  # noqa: E402
from desktop import RECORDING_RATE, Desktop  # noqa: E402
from pilot import Pilot  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
HEARD = 2000  # peak of a cue on the sink's monitor; silence stays near 0


def write_tone(path, seconds, rate=22050, pitch=1000):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(20000 * math.sin(2 * math.pi * pitch * i / rate)))
                               for i in range(int(rate * seconds))))


def bursts(path, threshold=1000, gap_ms=5, so_far=False):
    """The lengths in ms of the loud stretches of a 16-bit mono recording;
    with so_far, of one still being recorded (at the sink's recording rate)."""
    if so_far:
        rate, samples = RECORDING_RATE, recorded_so_far(path)
    else:
        with wave.open(str(path)) as w:
            rate = w.getframerate()
            samples = memoryview(w.readframes(w.getnframes())).cast("h")
    loud = [i for i, s in enumerate(samples) if abs(s) > threshold]
    found, first, last = [], None, None
    for i in loud:
        if first is None:
            first = last = i
        elif i - last > rate * gap_ms // 1000:
            found.append((last - first + 1) * 1000 / rate)
            first = i
        last = i
    if first is not None:
        found.append((last - first + 1) * 1000 / rate)
    return found


class SoundServer(E2ETest):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)

    def start(self, spoil=None):
        exe = self.desktop.install_game(EXE)
        if spoil:
            spoil(exe.parent)
        game = self.desktop.start_game(exe)
        self.addCleanup(game.quit)
        game.layout()
        return game

    @contextmanager
    def listening(self, name):
        """Records the sink while the block runs; yields the file's path and leaves it in self.heard."""
        with self.desktop.listening(name) as path:
            yield path
        self.heard = path

    def wait_for_stream(self):
        """The game sets its stream up on a new server by itself."""
        self.assertTrue(wait_for(lambda: "Zozirovi" in self.desktop.sink_inputs(), 10),
                        f"the game has no stream on the server: {self.desktop.sink_inputs()}")

    def assert_steers(self, pilot):
        """Right after a catch asked for a cue, the next key moves the craft on
        the screen at once: the game's thread does not wait on the sound server.
        Then the keys go on steering it."""
        game = pilot.game
        key = "Down" if pilot.pos[1] < FIELD_SIZE[1] // 2 else "Up"
        expected = pilot.reach(pilot.pos, [key])
        started = time.monotonic()
        game.key(key)
        # The step may touch the star where the catch sent it: that catch wipes
        # the craft with the sky, and look() has it drawn again.
        _, seen = pilot.look(expected, timeout=5)
        elapsed = time.monotonic() - started
        self.assertEqual(seen, expected, f"the craft does not show at {expected} after {key}")
        self.assertLess(elapsed, 2, "the craft was slow to follow the key")
        pilot.pos = expected
        seen, target = pilot.nudge(2)
        self.assertEqual(seen, target)

    def test_server_gone_and_back(self):
        game = self.start()
        pilot = Pilot(game)
        self.wait_for_stream()
        step("ending the sound server")
        self.desktop.stop_sound_server()
        pilot.catch_star()
        self.assertTrue(wait_for(lambda: game.title() == SOUND_WARNING, 3),
                        f"a cue with no server leaves the caption as {game.title()!r}")
        self.assert_steers(pilot)

        step("starting a new sound server")
        self.desktop.start_sound_server()
        self.wait_for_stream()
        with self.listening("back"):
            pilot.catch_star()
        self.assertGreater(wav_peak(self.heard), HEARD, "the star cue is heard on the new server")
        self.assertTrue(game.alive())

    def test_server_restarted_between_two_cues(self):
        game = self.start()
        pilot = Pilot(game)
        self.wait_for_stream()
        with self.listening("before"):
            pilot.catch_star()
        self.assertGreater(wav_peak(self.heard), HEARD, "the star cue is heard")

        step("restarting the sound server between two cues")
        self.desktop.stop_sound_server()
        self.desktop.start_sound_server()
        self.wait_for_stream()
        with self.listening("after"):
            pilot.catch_star()
        self.assertGreater(wav_peak(self.heard), HEARD, "the star cue is heard after the restart")
        self.assertEqual(game.title(), TITLE, "no cue failed")

    def test_hung_server_does_not_freeze_the_game(self):
        game = self.start()
        pilot = Pilot(game)
        self.wait_for_stream()
        pilot.move_away()
        game.menu("File", "Start")  # a full bar, so the clock shows it ticks
        step("stopping the sound server (SIGSTOP)")
        self.desktop.pause_sound_server()
        self.addCleanup(self.desktop.pause_sound_server, False)
        full = game.bar_fill()
        # Two catches: each asks for a cue the server never takes.
        for _ in range(2):
            pilot.catch_star()
            self.assert_steers(pilot)
        self.assertTrue(wait_for(lambda: game.bar_fill() != full, 3), "the clock stopped ticking")
        self.assertTrue(wait_for(lambda: game.title() == SOUND_WARNING, 3),
                        "a server that does not answer counts as no device")

        step("resuming the sound server")
        self.desktop.pause_sound_server(False)
        with self.listening("resumed"):
            pilot.catch_star()
        self.assertGreater(wav_peak(self.heard), HEARD, "the star cue is heard once the server answers")
        self.assertTrue(game.alive())

    def test_server_slow_at_start_is_not_broken(self):
        # A desktop session still coming up, PipeWire restarting, a headset
        # waking: the server answers only a while after the game started. The
        # face cues of the first ticks are asked for meanwhile.
        for held in (1.0, 2.5):
            with self.subTest(held=held):
                exe = self.desktop.install_game(EXE)
                step(f"holding the sound server (SIGSTOP) for {held} s while the game starts")
                self.desktop.pause_sound_server()
                started = time.monotonic()
                try:
                    game = self.desktop.start_game(exe)
                    self.addCleanup(game.quit)
                    game.layout()
                    # The point of the wait: the server stays silent this long.
                    time.sleep(max(0.0, started + held - time.monotonic()))
                finally:
                    self.desktop.pause_sound_server(False)
                self.wait_for_stream()
                pilot = Pilot(game)
                with self.listening(f"held-{held}"):
                    pilot.catch_star()
                self.assertGreater(wav_peak(self.heard), HEARD, "the star cue is heard once the server answers")
                self.assertEqual(game.title(), TITLE, "a server slow to answer counts as a broken one")
                game.quit()

    def test_cue_shorter_than_the_server_buffer_is_heard_whole(self):
        # The craft starts on the face: the first clock ticks play Buzka.wav.
        with self.listening("short") as path:
            game = self.start(lambda folder: write_tone(folder / "Buzka.wav", 0.030))
            wait_for(lambda: len(bursts(path, so_far=True)) >= 3, 5, 0.1)
        lengths = bursts(self.heard)
        # The face cue at each of the first ticks, 600 ms apart.
        self.assertGreaterEqual(len(lengths), 3, f"cue lengths heard (ms): {lengths}")
        for ms in lengths:
            # The measure itself loses 2 to 4 ms at the start (paplay's 30 ms
            # tone shows 26 to 28 here); a cut tail or start loses far more.
            self.assertTrue(25 <= ms <= 31, f"cue lengths heard (ms): {lengths}")
        self.assertEqual(game.title(), TITLE)


if __name__ == "__main__":
    unittest.main(verbosity=2)
