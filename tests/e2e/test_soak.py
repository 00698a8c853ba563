"""A long game played from outside: rounds lost and won, the side windows
opened and closed, the arrows held down at the X server's auto-repeat rate.
Memory and the X server's resources for the game must not keep growing, and
the game must print nothing.

ZOZIROVI_SOAK_SECONDS sets how long to keep starting new rounds (60 by
default; the round under way is always played to its end). The first lost
and won rounds only set the baseline, so at least two of each are played."""

import os
import statistics
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from facts import FIELD_SIZE, OUTCOMES  # noqa: E402
from checks import wait_for  # noqa: E402
from report import E2ETest, step  # noqa: E402
from desktop import Desktop  # noqa: E402
from pilot import Pilot  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
DURATION = float(os.environ.get("ZOZIROVI_SOAK_SECONDS", "60"))
SAMPLE_EVERY = 5.0
ROUND_LIMIT = 200  # seconds; a normal round is about 71, each face bonus adds 12


class Soak(E2ETest):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.game = self.desktop.start_game(self.desktop.install_game(EXE))
        self.addCleanup(self.game.quit)
        self.pilot = Pilot(self.game)
        self.samples = []
        self.last_sample = 0.0
        self.started = time.monotonic()
        self.won = self.lost = 0

    def sample(self, force=False):
        now = time.monotonic()
        if not force and now - self.last_sample < SAMPLE_EVERY:
            return
        self.last_sample = now
        x = self.desktop.x_resources(self.game.window)
        self.assertIsNotNone(x, "xrestop does not list the game")
        self.samples.append({"t": round(now - self.started), "rss_kb": self.game.rss_kb(),
                             "x_windows": x.get("windows"), "x_pixmaps": x.get("pixmaps"),
                             "x_bytes": x.get("total bytes")})

    def count(self, titles):
        self.won += titles.count("Congratulations")
        self.lost += titles.count("Information")

    def outcome(self):
        seen = self.pilot.dismiss_outcome()
        self.count(seen)
        return seen

    def lose_a_round(self):
        """Holds the arrows along a row away from the star until the time runs out."""
        step(f"losing a round ({self.won} won, {self.lost} lost so far)")
        game, pilot = self.game, self.pilot
        star = pilot.wait_star() or (0, 0)
        row = 335 if star[1] < FIELD_SIZE[1] // 2 else 35
        pilot.steer((pilot.pos[0], min(pilot._grid(pilot.pos[1], FIELD_SIZE[1]), key=lambda y: abs(y - row))))
        end = time.monotonic() + ROUND_LIMIT
        direction = "Right"
        while time.monotonic() < end:
            game.activate(game.window)
            game.hold(direction, 1.0)
            direction = "Left" if direction == "Right" else "Right"
            self.sample()
            if self.outcome():
                return
        shot = game.screenshot()
        game.keep(shot, "round-did-not-end")
        self.fail(f"a round did not end; windows {game.windows()}, bar {game.bar_fill(shot):.2f}, "
                  f"active {game.xdo('getactivewindow').strip()}")

    def win_a_round(self):
        """Catches stars until the round is passed."""
        step(f"winning a round ({self.won} won, {self.lost} lost so far)")
        end = time.monotonic() + ROUND_LIMIT
        won = self.won
        while time.monotonic() < end and self.won == won:
            if self.outcome():
                continue
            # The time may run out while a star is hunted: that outcome is dismissed on the way.
            told = len(self.pilot.outcomes)
            self.pilot.catch_star(dismiss=OUTCOMES)
            self.count(self.pilot.outcomes[told:])
            self.sample()
            # The goal's tick comes within 600 ms of the last catch.
            wait_for(lambda: "Congratulations" in self.game.windows().values(), 0.7)
        self.assertGreater(self.won, won, "a round was not won")

    def visit_side_windows(self):
        step("opening and closing the side windows")
        game = self.game
        game.menu("Option", "Level")
        game.activate(game.find_window("Option"))
        game.key("Return")
        game.window_gone("Option")
        game.menu("Help", "Help")
        game.activate(game.find_window("Description"))
        game.key("Return")
        game.window_gone("Description")
        game.menu("Help", "About")
        game.activate(game.find_window("About"))
        game.key("Return")
        game.activate(game.find_window("Advertising"))
        game.key("alt+F4")
        game.window_gone("Advertising")
        game.activate(game.window)
        self.assertTrue(game.alive())

    def test_long_play_keeps_memory_and_x_resources_flat(self):
        game = self.game
        game.layout()
        self.sample(force=True)
        settled_from = None
        while True:
            self.visit_side_windows()
            self.lose_a_round()
            self.win_a_round()
            self.sample(force=True)
            if settled_from is None:
                # Every window, picture, message box and cue has been made by now.
                settled_from = len(self.samples) - 1
            elif time.monotonic() - self.started >= DURATION:
                break
        self.assertTrue(game.alive())
        self.assertEqual(game.stderr(), "", "the game printed warnings")
        print(f"\nsoak: {time.monotonic() - self.started:.0f} s, {self.won} rounds won, {self.lost} lost, "
              f"{len(self.samples)} samples", file=sys.stderr)
        for s in self.samples:
            print("  " + ", ".join(f"{k} {v}" for k, v in s.items()), file=sys.stderr)

        # After the first lost and won rounds have made everything, the later
        # samples stay where the early ones were.
        settled = self.samples[settled_from:]
        third = max(1, len(settled) // 3)
        early, late = settled[:third], settled[-third:]
        for key, slack in (("rss_kb", lambda v: max(12 * 1024, v // 10)),
                           ("x_windows", lambda v: 2), ("x_pixmaps", lambda v: 6),
                           ("x_bytes", lambda v: max(1024 * 1024, v // 10))):
            before = statistics.median(s[key] for s in early)
            after = statistics.median(s[key] for s in late)
            self.assertLessEqual(after, before + slack(before),
                                 f"{key} grows: {before} early, {after} late")


if __name__ == "__main__":
    unittest.main(verbosity=2)
