"""The game on a Wayland desktop: weston, with the game as its native client,
and the platform the game picks for itself in a Wayland session."""

import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

from PIL import ImageChops

sys.path.insert(0, str(Path(__file__).parent))
from facts import PANEL_HEIGHT, RED  # noqa: E402
from checks import wait_for, wav_peak  # noqa: E402
from report import E2ETest, step  # noqa: E402
from desktop import WaylandDesktop  # noqa: E402
from game import Game  # noqa: E402
from pilot import Pilot  # noqa: E402
from screen import find_colour  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
HEARD = 2000  # peak of a cue on the sink's monitor; silence stays near 0


def changed_pixels(before, after):
    differ = ImageChops.difference(before, after).convert("L")
    return differ.point([255 if v > 30 else 0 for v in range(256)]).histogram()[255]

# Client sizes of the windows as the designer laid them out.
OPTION = (406, 157)
DESCRIPTION = (464, 326)
ABOUT = (327, 280)
ADVERTISING = (292, 340)



# A side window's close button in Qt's own decoration on Wayland, from the
# decoration's top right corner.
CLOSE_BUTTON = (-17, 15)


class OnWayland(E2ETest):
    @classmethod
    def setUpClass(cls):
        cls.desktop = WaylandDesktop()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def start(self, env=None):
        exe = self.desktop.install_game(EXE)
        game = self.desktop.start_game(exe, env=dict({"QT_QPA_PLATFORM": "wayland"}, **(env or {})))
        self.addCleanup(game.quit)
        return game

    def assert_whole_window_on_output(self, game):
        _, top, _, bottom = self.desktop.output_box()
        field = game.layout().field
        panel_bottom = game.layout().panel[1] + PANEL_HEIGHT
        self.assertGreater(field[1], top, f"playfield {field} starts inside the output")
        self.assertLessEqual(panel_bottom, bottom, f"the panel ends at {panel_bottom}, the output at {bottom}")

    def assert_window_over_field(self, game, client, what):
        """A window of the game with this client size stands over the playfield; returns its box."""
        seen = []

        def fits():
            box = game.window_over_field()
            seen.append(box and (box[2] - box[0] + 1, box[3] - box[1] + 1))
            # The decoration adds a few pixels around and a caption above.
            return box and client[0] <= seen[-1][0] <= client[0] + 20 and client[1] <= seen[-1][1] <= client[1] + 50 and box
        box = wait_for(fits, 5, 0.1)
        self.assertTrue(box, f"{what}: its client area is {client}, the last window seen was {seen[-1]}")
        return box

    def assert_nothing_over_field(self, game, what):
        self.assertTrue(wait_for(lambda: game.window_over_field() is None, 5, 0.1),
                        f"{what}: a window of {game.window_over_field()} still shows")

    def test_plays_as_a_native_client(self):
        game = self.start()
        step("checking the game is a Wayland client")
        self.assertEqual(game.windows(), {}, "the game has windows on the X server")
        self.assert_whole_window_on_output(game)

        step("watching the time bar")
        first = game.bar_fill()
        self.assertTrue(wait_for(lambda: game.bar_fill() != first, 3, 0.2), f"the time bar stays {first:.0%} full")

        step("catching a star while recording the sound")
        pilot = Pilot(game)
        path = self.desktop.tmp / "catch.wav"
        recorder = self.desktop.record(path)
        try:
            self.assertTrue(wait_for(lambda: path.exists() and path.stat().st_size > 4096, 5), "parecord records")
            pilot.catch_star()
            time.sleep(0.5)  # the cue's tail
        finally:
            recorder.terminate()
            recorder.wait(5)
        self.assertGreater(wav_peak(path), HEARD, "the star cue is heard")
        self.assertEqual(game.stderr(), "")

    def test_focus_change_keeps_the_trail(self):
        game = self.start()
        pilot = Pilot(game)
        place, target = pilot.nudge()
        self.assertEqual(place, target)
        field = game.layout().field
        craft = find_colour(game.screenshot(), RED, field)

        step("another client takes the focus, and ends")
        before = game.screenshot()
        other = subprocess.Popen(["weston-flower"], env=dict(self.desktop.env, WAYLAND_DISPLAY=WaylandDesktop.SOCKET),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            # A new window of a few hundred pixels; the game's sprites change a few dozen.
            self.assertTrue(wait_for(lambda: changed_pixels(before, game.screenshot()) > 5000, 5),
                            "weston-flower did not show")
            self.assertTrue(wait_for(lambda: not game.main_focused(), 5, 0.1), "weston-flower did not take the focus")
        finally:
            other.terminate()
            other.wait(5)
        # Read from a frame weston drew once the other window had gone and the
        # game had drawn its caption active again; meanwhile the sprites change
        # a few hundred pixels at most.
        back = wait_for(lambda: (shot := game.screenshot()) and changed_pixels(before, shot) < 3000
                        and game.main_focused(shot) and shot, 5, 0.1)
        self.assertTrue(back, "weston-flower still shows, or the game has not got the focus back")
        self.assertEqual(find_colour(back, RED, field), craft, "the trail was wiped")
        seen, target = pilot.nudge()
        self.assertEqual(seen, target, "the keys reach the game again")

    def test_side_windows_open_and_close(self):
        game = self.start()
        for menu, item, client, name in [("Option", "Level", OPTION, "Option"),
                                         ("Help", "Help", DESCRIPTION, "Description")]:
            with self.subTest(name):
                step(f"{menu} ▸ {item}")
                game.menu(menu, item)
                self.assert_window_over_field(game, client, name)
                game.key("Return")  # its OK button
                self.assert_nothing_over_field(game, f"OK on {name}")

        step("Help ▸ About")
        game.menu("Help", "About")
        self.assert_window_over_field(game, ABOUT, "About")
        game.key("Return")  # "Advertising", which has the focus: About makes way for it
        box = self.assert_window_over_field(game, ADVERTISING, "Advertising")
        game.click(box[2] + CLOSE_BUTTON[0], box[1] + CLOSE_BUTTON[1])
        self.assert_nothing_over_field(game, "the close box of Advertising")
        self.assertTrue(game.alive())
        self.assertEqual(game.stderr(), "")

    def test_side_window_over_a_maximised_or_full_screen_window(self):
        game = self.start()
        maximised = game.layout()

        # weston's own key bindings: Super+Shift+M toggles maximised, Super+Shift+F full screen.
        step("restoring the maximised window")
        game.compositor_key("super+shift+m")
        restored = game.settled_layout(lambda layout: layout.field != maximised.field)
        self.assertIsNotNone(restored, "the window stays maximised")
        self.assertEqual(restored.field[2] - restored.field[0], 639, "restored to the designed width")
        step("Option ▸ Level over the restored window")
        game.menu("Option", "Level")
        # The side window may stand anywhere, over the playfield or the panel: tell
        # the window maximised by the sky in the output's far corner.
        left, top, right, bottom = self.desktop.output_box()
        corner = [(x, y) for x in range(right - 400, right - 20, 40) for y in range(bottom - 400, bottom - 80, 40)]

        def sky_in_corner():
            shot = game.screenshot()
            return sum(1 for p in corner if max(shot.getpixel(p)) < 60) > len(corner) // 2
        self.assertTrue(wait_for(sky_in_corner, 5, 0.2), "a side window's showing does not maximise the main window again")
        game._layout = maximised
        self.assert_window_over_field(game, OPTION, "Option")
        game.key("Return")
        self.assert_nothing_over_field(game, "OK on Option")

        for name, keys in [("maximised by the player", ["super+shift+m", "super+shift+m"]),
                           ("full screen", ["super+shift+f"])]:
            with self.subTest(name):
                step(f"Option ▸ Speed over the window {name}")
                for key in keys:
                    before = game.settled_layout(lambda layout: True)
                    game.compositor_key(key)
                    self.assertIsNotNone(game.settled_layout(lambda layout: layout.field != before.field), f"{key} did nothing")
                game.menu("Option", "Speed")
                self.assert_window_over_field(game, OPTION, "Option")
                game.key("Return")
                self.assert_nothing_over_field(game, "OK on Option")
                self.assertTrue(game.alive(), f"the game ended: {game.stderr()}")
                self.assert_whole_window_on_output(game)
        self.assertEqual(game.stderr(), "")

    def test_default_platform_is_x11_while_an_x_server_answers(self):
        # In a Wayland session, with no platform asked for.
        exe = self.desktop.install_game(EXE)
        for name, display, x11 in [("X server answers", self.desktop.display, True),
                                   ("no X server", ":999", False)]:
            with self.subTest(name):
                env = {"DISPLAY": display, "XDG_SESSION_TYPE": "wayland", "WAYLAND_DISPLAY": WaylandDesktop.SOCKET}
                if x11:
                    # Found by its window on the X server.
                    game = Game(self.desktop, exe, env=env)
                    self.desktop.games.append(game)
                else:
                    # Found by its playfield in weston's output.
                    game = self.desktop.start_game(exe, env=env)
                self.addCleanup(game.quit)
                self.assertEqual(bool(game.windows()), x11, f"the game's windows on the X server: {game.windows()}")
                self.assertEqual(game.stderr(), "", "nothing is printed on a normal start")
                game.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
