"""The built game, started as a player starts it, on a real X server."""

import os
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from facts import RED, SCREEN, SILVER, SOUND_WARNING, STAR_OUTLINE, STAR_START, START_PLACE  # noqa: E402
from checks import peak_so_far, wait_for, wav_peak  # noqa: E402
from report import E2ETest, main, step  # noqa: E402
from desktop import Desktop  # noqa: E402
from pilot import Pilot  # noqa: E402
from screen import count_colour, find_colour  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
WHITE = (255, 255, 255)


def start_label(game):
    """The middle of "START" on the bottom panel."""
    px, py = game.layout().panel
    return px + 40, py + 33


class GameOnDesktop(E2ETest):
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
        return game.layout().field

    def test_window_fills_the_work_area_and_stays_up(self):
        game = self.start()
        self.assertEqual(game.title(), "Zozirovi")
        x, y, w, h = game.geometry()
        # The frame takes a little; the client area takes the rest of the screen.
        self.assertGreaterEqual(w, SCREEN[0] - 20)
        self.assertGreaterEqual(h, SCREEN[1] - 80)
        self.assertGreaterEqual(x, 0)
        self.assertGreaterEqual(y, 0)

        def night_sky():
            shot = game.screenshot()
            sky = [shot.getpixel((x + 200 + i * 37, y + 300 + i * 11)) for i in range(20)]
            return sum(sum(p) for p in sky) / len(sky) < 120 and shot
        shot = wait_for(night_sky, 10, 0.2)
        self.assertTrue(shot, "the night sky is dark")
        panel = shot.getpixel((x + w // 2, y + h - 5))
        self.assertGreater(min(panel), 180, "the bottom panel is drawn in a light face colour")
        bar = game.bar_fill(shot)
        self.assertTrue(wait_for(lambda: game.bar_fill() != bar, 3), "the round's clock moves the time bar")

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

        game.click(*start_label(game))
        self.assertTrue(wait_for(lambda: self.craft_box(game, field) is None, 3), "START wipes the craft")
        self.assertIsNone(find_colour(game.screenshot(), SILVER, (start[0] - 2, start[1] - 2, moved[2] + 2, moved[3] + 2)))

    def test_sprites_animate_over_the_sky_without_a_white_square(self):
        game = self.start()
        layout = game.layout()
        # Each sprite's place, and a colour only its own frames have.
        sprites = {"star": (STAR_START, STAR_OUTLINE), "face": (START_PLACE, (240, 190, 0))}
        frames = {name: set() for name in sprites}
        drawn = {name: 0 for name in sprites}
        def all_shown():
            shot = game.screenshot()
            for name, ((fx, fy), colour) in sprites.items():
                sx, sy = layout.screen(fx, fy)
                box = (sx, sy, sx + 17, sy + 17)
                frames[name].add(shot.crop(box).tobytes())
                drawn[name] = max(drawn[name], count_colour(shot, colour, box, tolerance=4))
                # A frame's background is 68 (face) to 264 (sparkle) white pixels;
                # the sky itself has a few white stars at most.
                white = count_colour(shot, WHITE, box, tolerance=8)
                self.assertLess(white, 40, f"white square behind the {name}")
            return (drawn["star"] > 20 and drawn["face"] > 8
                    and len(frames["star"]) >= 3 and len(frames["face"]) >= 2)
        # The face keeps its start place for the first six seconds; 2.5 s shows
        # every frame of both (500 ms and 800 ms apart).
        wait_for(all_shown, 2.5, 0.05)
        self.assertGreater(drawn["star"], 20, "the star is drawn in its place")
        self.assertGreater(drawn["face"], 8, "the face is drawn in its place")
        self.assertGreaterEqual(len(frames["star"]), 3, "the star cycles its three frames")
        self.assertGreaterEqual(len(frames["face"]), 2, "the face alternates its two frames")

    def test_first_clock_tick_plays_the_face_cue(self):
        with self.desktop.listening("face") as recording:
            game = self.start()
            # The first tick comes 600 ms after the start.
            heard = wait_for(lambda: peak_so_far(recording) > 2000, 5, 0.1)
        self.assertTrue(heard, f"the face cue is not heard on the sound device: peak {wav_peak(recording)}")
        self.assertTrue(game.alive())
        self.assertEqual(game.title(), "Zozirovi")

    def test_missing_sounds_turn_the_caption_into_a_warning(self):
        game = self.start(data_files=("Chmury.bmp",))
        self.assertTrue(wait_for(lambda: game.title() == SOUND_WARNING, 5), game.title())
        # The game goes on in silence: the clock still moves the time bar.
        bar = game.bar_fill()
        self.assertTrue(wait_for(lambda: game.bar_fill() != bar, 3), "the round's clock stopped after the warning")

    def test_lost_turbo_round_ends_with_information_and_the_next_round_starts(self):
        game = self.start()
        game.choose_speed("Turbo")
        pilot = Pilot(game)
        pilot.steer((pilot.pos[0], pilot.pos[1] + 15))
        before = pilot.pos
        game.key("Right")
        moved = wait_for(lambda: (lambda seen: seen != before and seen)(pilot.see_craft(game.screenshot())), 5)
        self.assertEqual(moved, (before[0] + 15, before[1]), "Turbo steps 15 pixels")

        game.click(*start_label(game))
        started = time.monotonic()
        game.activate(game.window)
        pilot.move_away()
        box = game.find_window("Information", timeout=90)
        elapsed = time.monotonic() - started
        self.assertIsNotNone(box, f"no outcome after {elapsed:.0f} s; windows: {game.windows()}")
        self.assertNotIn("Congratulations", game.windows().values())
        self.assertLess(game.bar_fill(), 0.05, "the bar has run out")
        # A Turbo round is 60 ticks of 600 ms; a normal one twice that.
        self.assertLess(elapsed, 70, "the clock runs twice as fast in Turbo")

        game.activate(box)
        game.key("Return")
        self.assertTrue(game.window_gone("Information"), "Return dismisses the message")
        full = wait_for(lambda: (f := game.bar_fill()) > 0.9 and f, 3)
        self.assertTrue(full, "dismissing the message refills the bar for the next round")
        self.assertTrue(wait_for(lambda: game.bar_fill() < full - 0.02, 5), "the next round counts down")
        self.assertTrue(game.alive())

    def test_menus_and_context_menu_open_the_side_windows(self):
        game = self.start()
        for item in ("Level", "Shape", "Speed"):
            game.menu("Option", item)
            window = game.find_window("Option")
            self.assertIsNotNone(window, f"Option ▸ {item}")
            game.activate(window)
            game.key("Return")  # OK is the default button
            self.assertTrue(game.window_gone("Option"), f"OK hides the options window ({item})")

        game.context_menu("Level")
        self.assertIsNotNone(game.find_window("Option"), "context menu ▸ Level")
        game.option_click("OK")
        self.assertTrue(game.window_gone("Option"))

        for open_it in (lambda: game.menu("Help", "Help"), lambda: game.context_menu("Help")):
            open_it()
            window = game.find_window("Description")
            self.assertIsNotNone(window)
            game.activate(window)
            game.key("Return")
            self.assertTrue(game.window_gone("Description"))

        game.menu("Help", "About")
        about = game.find_window("About")
        self.assertIsNotNone(about, "Help ▸ About")
        game.activate(about)
        game.key("Return")  # "Advertising" has the focus
        advert = game.find_window("Advertising")
        self.assertIsNotNone(advert, "the About box's Advertising button")
        self.assertTrue(game.window_gone("About"), "Advertising hides the About box")
        game.activate(advert)
        game.key("alt+F4")
        self.assertTrue(game.window_gone("Advertising"), "the advertising window closes by its close box")
        self.assertTrue(game.alive())

        game.menu("File", "Close")
        self.assertTrue(wait_for(lambda: not game.alive(), 10), "File ▸ Close ends the program")
        self.assertEqual(game.proc.returncode, 0)

    def test_about_box_has_no_close_button(self):
        game = self.start()
        game.menu("Help", "About")
        about = game.find_window("About")
        self.assertIsNotNone(about)
        game.menu("Option", "Level")
        option = game.find_window("Option")
        self.assertIsNotNone(option)

        def motif(window):
            # flags, functions, decorations, ...; flag 1 says functions are given, 0x20 is close
            out = game.props(window, "_MOTIF_WM_HINTS").split("=", 1)[-1]
            flags, functions = (int(v, 16) for v in out.replace(" ", "").split(",")[:2])
            return flags, functions
        flags, functions = motif(about)
        self.assertTrue(flags & 1, "the About box tells the window manager which functions it has")
        self.assertFalse(functions & 0x21, f"the About box offers no close function (functions 0x{functions:x})")
        flags, functions = motif(option)
        self.assertTrue(flags & 1 and functions & 0x20, "the options window does have a close box")

        # A close request from the window manager (Alt+F4) is refused too. The
        # game takes the requests in turn, so once the options window has gone
        # the About box has had its own.
        game.activate(about)
        game.key("alt+F4")
        game.activate(option)
        game.key("alt+F4")
        self.assertTrue(game.window_gone("Option"), "the same request closes the options window")
        self.assertIn("About", game.windows().values(), "the About box closed on Alt+F4")

    def test_craft_wholly_past_the_top_edge_shows_nothing_and_comes_back(self):
        # Steps of 10 from the start place stop at 5 going up; one Turbo step
        # from there ends at -10, where nothing of the craft shows. A step down
        # brings it back at 5, not 15: the place was kept, not held at 0.
        game = self.start()
        # A round with the bar full, so no outcome comes to take the keys.
        game.click(*start_label(game))
        game.activate(game.window)
        pilot = Pilot(game)
        pilot.steer((15, 5))
        game.choose_speed("Turbo")
        for press in ("first", "second"):
            game.key("Up")
            self.assertTrue(wait_for(lambda: pilot.see_craft(game.screenshot()) is None, 5),
                            f"the craft still shows after the {press} step up")
        seen, target = pilot.nudge()
        self.assertEqual((seen, target), ((75, 50), (75, 50)), "a step right and down from (15, -10), then three")

    def test_description_window_is_modal(self):
        game = self.start()
        pilot = Pilot(game)
        pilot.move_away()
        parked = pilot.pos

        game.menu("Help", "Help")
        description = game.find_window("Description")
        self.assertIsNotNone(description)
        state = game.props(description, "_NET_WM_STATE", "WM_TRANSIENT_FOR")
        self.assertIn("_NET_WM_STATE_MODAL", state)
        self.assertIn(hex(int(game.window)), state, "it belongs to the main window")

        # The main window takes no keys while the description is up: neither the
        # keyboard (the window manager keeps the focus on the description) nor
        # key events sent straight to the main window, past the window manager.
        game.xdo("windowactivate", game.window)
        game.key("Left", "Left", "Up")
        game.xdo("key", "--window", game.window, "Left", "Left", "Up")

        # Key events reach the game in the order they were sent, so one step
        # from the parked place shows that none of the keys above was taken.
        game.activate(description)
        game.key("Return")
        self.assertTrue(game.window_gone("Description"))

        def one_left(how, place):
            _, seen = pilot.look(place)
            self.assertEqual(seen, place, f"after one Left {how}, the craft shows at {seen}: the main window "
                                          f"took keys under the modal window, or keys do not reach the game again")

        game.xdo("key", "--window", game.window, "Left")
        one_left("sent to the main window", (parked[0] - 10, parked[1]))
        game.activate(game.window)
        game.key("Left")
        one_left("from the keyboard", (parked[0] - 20, parked[1]))

    def test_tiny_and_huge_main_window(self):
        # Sizes a window manager or a script can force on the main window;
        # a side window opened meanwhile keeps its own size.
        game = self.start()
        layout = game.layout()
        for size, side, designed in (((1, 1), "Option", (406, 157)), ((8000, 8000), "Description", (464, 326))):
            step(f"resizing the main window to {size[0]} x {size[1]}")
            game.xdo("windowsize", game.window, str(size[0]), str(size[1]))
            self.assertTrue(wait_for(lambda: game.geometry()[2] == size[0], 5),
                            f"the window manager left the main window at {game.geometry()}")
            time.sleep(1)  # watching: a few clock ticks and frames at that size must not end the game
            self.assertTrue(game.alive())
            step(f"opening {side} over the {size[0]} x {size[1]} main window")
            game.menu(*{"Option": ("Option", "Level"), "Description": ("Help", "Help")}[side])
            window = game.find_window(side)
            self.assertIsNotNone(window, f"{side} did not open")
            self.assertEqual(game.geometry(window)[2:], designed, f"{side} keeps its designed size")
            game.activate(window)
            game.key("Return")
            self.assertTrue(game.window_gone(side))
        # Closing a side window puts the main window back on the work area.
        self.assertTrue(wait_for(lambda: game.geometry() == layout.client, 5),
                        f"the main window is at {game.geometry()}, not {layout.client}")
        seen, target = Pilot(game).nudge()
        self.assertEqual(seen, target, "the craft follows the keys afterwards")
        self.assertEqual(game.stderr(), "", "the game printed")


if __name__ == "__main__":
    main(verbosity=2)
