"""Saves a screenshot of the game in play, for the README and the AppStream
metadata: the built game on a 1280 x 720 Xvfb screen, the craft steered a few
steps, the window's client area only.

    ZOZIROVI_EXE=build/src/zozirovi /usr/bin/python3 tests/desktop/screenshot.py docs/screenshot.png
"""

import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))
from facts import START_PLACE, TITLE  # noqa: E402
from checks import wait_for  # noqa: E402
from desktop import Desktop  # noqa: E402
from screen import see_craft  # noqa: E402

SCREEN = (1280, 720)


def main(out):
    desktop = Desktop(screen=SCREEN)
    try:
        game = desktop.start_game(desktop.install_game(os.environ["ZOZIROVI_EXE"]))
        try:
            # A short trail towards the star, clear of the face's first place.
            game.key(*["Right"] * 14, *["Down"] * 5, *["Right"] * 8, delay_ms=20)
            # Keys are taken in turn: the craft at the trail's end has drawn all of it.
            end = (START_PLACE[0] + 22 * game.step, START_PLACE[1] + 5 * game.step)
            layout = game.layout()
            if not wait_for(lambda: see_craft(game.screenshot(), layout) == end, 10):
                raise RuntimeError(f"the craft does not show at {end}: {see_craft(game.screenshot(), layout)}")
            if game.title() != TITLE:
                raise RuntimeError(f"unexpected caption: {game.title()}")
            x, y, w, h = game.geometry()
            shot = game.screenshot((x, y, x + w, y + h))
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
