"""Saves a screenshot of the game in play, for the README and the AppStream
metadata: the built game on a 1280 x 720 Xvfb screen, the craft steered a few
steps, the window's client area only.

    ZOZIROVI_EXE=build/src/zozirovi /usr/bin/python3 tests/desktop/screenshot.py docs/screenshot.png
"""

import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from facts import TITLE  # noqa: E402
from desktop import Desktop  # noqa: E402
from screen import find_colour  # noqa: E402

SCREEN = (1280, 720)
RED = (255, 0, 0)


def main(out):
    desktop = Desktop(screen=SCREEN)
    try:
        game = desktop.start_game(desktop.install_game(os.environ["ZOZIROVI_EXE"]))
        try:
            # A short trail towards the star, clear of the face's first place.
            game.key(*["Right"] * 14, *["Down"] * 5, *["Right"] * 8, delay_ms=20)
            time.sleep(0.8)
            if game.title() != TITLE:
                raise RuntimeError(f"unexpected caption: {game.title()}")
            x, y, w, h = game.geometry()
            shot = game.screenshot().crop((x, y, x + w, y + h))
            if find_colour(shot, RED, (0, 0, w, h // 2)) is None:
                raise RuntimeError("the craft is not on the screenshot")
            shot.save(out, optimize=True)
            print(f"{out}: {shot.width} x {shot.height}")
        finally:
            game.quit()
    finally:
        desktop.close()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
