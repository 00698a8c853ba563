"""The built game at QT_SCALE_FACTOR=2 on a large X screen: the same layout at
double size, the pixel-art sprites doubled pixel for pixel, the sky drawn at
the screen's own resolution."""

import os
import sys
import unittest
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from facts import PANEL_HEIGHT, STAR_START  # noqa: E402
from checks import wait_for  # noqa: E402
from report import E2ETest  # noqa: E402
from desktop import Desktop  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
SOURCE = Path(os.environ["ZOZIROVI_SOURCE_DIR"])
SCALE = 2
SCREEN = (2560, 1600)
# Designed sizes, in the game's own pixels.
STAR_FRAMES = 3
WHITE = (255, 255, 255)


def star_frames():
    """Each frame of the star's glyph, doubled by nearest neighbour: {(x, y): colour} of its drawn pixels."""
    glyph = Image.open(SOURCE / "assets/Gold.bmp").convert("RGB")
    side = glyph.width // STAR_FRAMES
    frames = []
    for i in range(STAR_FRAMES):
        frame = glyph.crop((i * side, 0, (i + 1) * side, side)).resize((side * SCALE, side * SCALE), Image.NEAREST)
        px = frame.load()
        frames.append({(x, y): px[x, y] for y in range(frame.height) for x in range(frame.width)
                       if px[x, y] != WHITE})
    return side * SCALE, frames


def light_run(px, x, y, length=30):
    return all(min(px[x + i, y]) > 150 for i in range(length))


def dark_run(px, x, y, length=30):
    values = sorted(max(px[x + i, y]) for i in range(length))
    return values[length // 2] < 60


class DoubleScale(E2ETest):
    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(sound=False, screen=SCREEN)
        cls.addClassCleanup(cls.desktop.close)
        cls.game = cls.desktop.start_game(cls.desktop.install_game(EXE), env={"QT_SCALE_FACTOR": str(SCALE)})
        cls.addClassCleanup(cls.game.quit)
        x, y, w, h = cls.game.geometry()
        cls.client = (x, y, x + w, y + h)
        # The night sky is loaded when the window is first activated.
        column = x + w - 40
        cls.shot = wait_for(lambda: (s := cls.game.screenshot()) and dark_run(s.load(), column, y + h // 2) and s, 10)
        if cls.shot is None:
            raise RuntimeError("the night sky did not appear")
        cls.field = cls.find_field(cls.shot.load(), column - 30)

    @classmethod
    def find_field(cls, px, column):
        """(left, top, right, bottom) of the playfield: between the menu bar and the bottom panel."""
        left, top, right, bottom = cls.client
        field_top = next(y for y in range(top, bottom) if dark_run(px, column, y))
        panel_top = next(y for y in range(field_top, bottom) if light_run(px, column, y))
        return left, field_top, right, panel_top

    def test_panel_keeps_its_designed_height_doubled(self):
        self.assertEqual(self.client[3] - self.field[3], PANEL_HEIGHT * SCALE)

    def test_star_is_its_glyph_doubled_pixel_for_pixel_at_its_doubled_place(self):
        side, frames = star_frames()
        self.assertEqual(side, 34)
        left = self.field[0] + STAR_START[0] * SCALE
        top = self.field[1] + STAR_START[1] * SCALE

        def matching_frame():
            # The star changes frame every 500 ms; the shot shows one of the three.
            px = self.game.screenshot((left, top, left + side, top + side)).load()
            for i, frame in enumerate(frames):
                if all(px[x, y] == colour for (x, y), colour in frame.items()):
                    return i + 1
            return None

        self.assertIsNotNone(wait_for(matching_frame, 3, 0.2),
                             "no frame of the star, scaled by whole pixels, is on screen at its doubled place")

    def test_sky_is_drawn_at_the_screens_resolution_not_doubled(self):
        # Upscaling the sky to the field and drawing that at double size would
        # leave every 2 x 2 block one colour; at screen resolution the smoothed
        # edges of its stars run through the blocks.
        px = self.shot.load()
        left, top, right, bottom = self.field
        lit = mixed = 0
        # Well below the sprites' places, in blocks aligned with the field.
        for y in range(top + 400, bottom - 1, 2):
            for x in range(left, right - 1, 2):
                block = {px[x, y], px[x + 1, y], px[x, y + 1], px[x + 1, y + 1]}
                if max(map(max, block)) > 40:
                    lit += 1
                    mixed += len(block) > 1
        self.assertGreater(lit, 1000, "the night sky is drawn")
        self.assertGreater(mixed / lit, 0.5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
