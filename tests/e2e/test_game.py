"""The built game, started as a player starts it, on a real X server."""

import os
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from harness import SCREEN, Desktop, find_colour, wait_for, wav_peak  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
RED = (255, 0, 0)
SILVER = (192, 192, 192)
PANEL_HEIGHT = 59
SOUND_WARNING = "Application not properly installed ! can not found *.wav file, sound is off"


class GameOnDesktop(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def start(self, data_files=None):
        exe = self.desktop.install_game(EXE, *(() if data_files is None else (data_files,)))
        game = self.desktop.start_game(exe)
        self.addCleanup(game.quit)
        return game

    def craft_box(self, game, field):
        """Where the red craft shows inside the playfield box, or None."""
        return find_colour(game.screenshot(), RED, field)

    def playfield(self, game):
        x, y, w, h = game.geometry()
        return x, y, x + w, y + h - PANEL_HEIGHT

    def test_window_fills_the_work_area_and_stays_up(self):
        game = self.start()
        self.assertEqual(game.title(), "Zozirovi")
        x, y, w, h = game.geometry()
        # The frame takes a little; the client area takes the rest of the screen.
        self.assertGreaterEqual(w, SCREEN[0] - 20)
        self.assertGreaterEqual(h, SCREEN[1] - 80)
        self.assertGreaterEqual(x, 0)
        self.assertGreaterEqual(y, 0)
        time.sleep(2)
        self.assertTrue(game.alive())

        shot = game.screenshot()
        panel = shot.getpixel((x + w // 2, y + h - 5))
        self.assertGreater(min(panel), 180, "the bottom panel is drawn in a light face colour")
        sky = [shot.getpixel((x + 200 + i * 37, y + 300 + i * 11)) for i in range(20)]
        self.assertLess(sum(sum(p) for p in sky) / len(sky), 120, "the night sky is dark")

    def test_arrows_steer_and_start_wipes_the_trail(self):
        game = self.start()
        field = self.playfield(game)
        # Away from the face, whose frame changes wipe the drawing under it.
        game.key(*["Right"] * 10, *["Down"] * 10, delay_ms=5)
        game.key("x")  # any key draws the craft where it stands
        start = wait_for(lambda: self.craft_box(game, field), 3)
        self.assertIsNotNone(start, "the craft is drawn after a key press")

        game.key("Right", "Right", "Down")
        moved = wait_for(lambda: (b := self.craft_box(game, field)) and b[0] != start[0] and b, 3)
        self.assertIsNotNone(moved)
        self.assertEqual((moved[0] - start[0], moved[1] - start[1]), (20, 10))
        shot = game.screenshot()
        self.assertIsNotNone(find_colour(shot, SILVER, (start[0] - 2, start[1] - 2, start[2] + 12, start[3] + 2)),
                             "the old places are silver")

        x, y, w, h = game.geometry()
        game.click(x + 40, y + h - PANEL_HEIGHT + 33)  # on "START"
        self.assertTrue(wait_for(lambda: self.craft_box(game, field) is None, 3), "START wipes the craft")
        self.assertIsNone(find_colour(game.screenshot(), SILVER, (start[0] - 2, start[1] - 2, moved[2] + 2, moved[3] + 2)))

    def test_first_clock_tick_plays_the_face_cue(self):
        recording = self.desktop.tmp / "face.wav"
        recorder = self.desktop.record(recording)
        time.sleep(0.5)
        game = self.start()
        time.sleep(2.5)
        recorder.terminate()
        recorder.wait(5)
        self.assertTrue(game.alive())
        self.assertEqual(game.title(), "Zozirovi")
        self.assertGreater(wav_peak(recording), 2000, "the face cue is heard on the sound device")

    def test_missing_sounds_turn_the_caption_into_a_warning(self):
        game = self.start(data_files=("Chmury.bmp",))
        self.assertTrue(wait_for(lambda: game.title() == SOUND_WARNING, 5), game.title())
        time.sleep(1)
        self.assertTrue(game.alive())


if __name__ == "__main__":
    unittest.main(verbosity=2)
