"""The game as a screen reader meets it: its accessible tree over AT-SPI, the
actions it offers, and what it announces while it is played."""

import os
import re
import subprocess
import sys
import threading
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from facts import OUTCOMES  # noqa: E402
from checks import wait_for  # noqa: E402
from report import E2ETest, step  # noqa: E402
from desktop import Desktop  # noqa: E402
from pilot import Pilot  # noqa: E402


EXE = os.environ["ZOZIROVI_EXE"]
APP_NAME = os.environ["ZOZIROVI_X11_CLASS"]

# What a screen reader does with the game's notifications: reads each one's
# text the moment it is shown, in a process of its own as Orca does.
LISTENER = """
import pyatspi
def shown(event):
    if event.detail1 and event.source.getRoleName() == "notification":
        # The name as it is now: Qt's name-change events do not refresh the cache.
        event.source.clear_cache()
        print(event.source.name, flush=True)
pyatspi.Registry.registerEventListener(shown, "object:state-changed:showing")
print("listening", flush=True)
pyatspi.Registry.start()
"""


def node(acc):
    """(role, name, description, actions) of an accessible object."""
    try:
        action = acc.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    return acc.getRoleName(), acc.name, acc.description, actions


def tree(acc):
    """Every accessible object under acc, depth first, with acc itself."""
    # Qt's name-change events do not refresh what pyatspi keeps: ask afresh.
    acc.clear_cache()
    found = [acc]
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            found.extend(tree(child))
    return found


class AccessibleDesktop(E2ETest):
    """One desktop for the class, with its accessibility bus and pyatspi on it."""

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        try:
            cls.desktop.start_accessibility()
            # pyatspi talks to the bus of the session it starts in: this desktop's.
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = cls.desktop.env["DBUS_SESSION_BUS_ADDRESS"]
            import pyatspi
        except BaseException:
            cls.desktop.close()
            raise
        cls.pyatspi = pyatspi

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def listen_to_announcements(self):
        """Collects what a screen reader would read out into self.announced, until the case ends."""
        self.announced = []
        listener = subprocess.Popen(["/usr/bin/python3", "-W", "ignore", "-c", LISTENER], env=self.desktop.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, encoding="utf-8")
        self.addCleanup(listener.stdout.close)
        self.addCleanup(listener.wait, 5)
        self.addCleanup(listener.terminate)
        self.assertEqual(listener.stdout.readline().strip(), "listening")
        threading.Thread(target=lambda: self.announced.extend(line.rstrip("\n") for line in listener.stdout),
                         daemon=True).start()


class ScreenReader(AccessibleDesktop):

    def setUp(self):
        exe = self.desktop.install_game(EXE)
        self.game = self.desktop.start_game(exe, env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.addCleanup(self.game.quit)
        self.game.layout()
        self.app = wait_for(self.find_app, 10)
        self.assertIsNotNone(self.app, "the game is not on the accessibility bus")
        self.listen_to_announcements()

    def find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP_NAME:
                return app
        return None

    def wait_announced(self, pattern, timeout=5):
        found = wait_for(lambda: any(re.search(pattern, text) for text in list(self.announced)), timeout)
        self.assertTrue(found, f"nothing announced as {pattern!r}; heard {self.announced}")

    def window(self, title):
        return wait_for(lambda: next((w for w in (self.app.getChildAtIndex(i) for i in range(self.app.childCount))
                                      if w is not None and w.name == title), None), 5)

    def find(self, root, role, name=None):
        for acc in tree(root):
            if acc.getRoleName() == role and (name is None or re.fullmatch(name, acc.name)):
                return acc
        return None

    def test_main_window(self):
        main = self.window("Zozirovi")
        self.assertIsNotNone(main)
        nodes = [node(acc) for acc in tree(main)]

        with self.subTest("names and roles"):
            for role, name in [("label", "Score 0"), ("push button", "START"), ("progress bar", "Time to end"),
                               ("image", "First sack empty"), ("image", "Second sack empty"),
                               ("canvas", "Playfield")]:
                self.assertTrue(any(n[:2] == (role, name) for n in nodes), f"no {role} {name!r} in {nodes}")
            self.assertIn(["Press"], [n[3] for n in nodes if n[:2] == ("push button", "START")])
            # Sky, sprites, the bevel and the captions the score and the bar already say are left out.
            self.assertEqual([n for n in nodes if n[0] in ("image", "label", "filler") and n[1] in ("", "Score: ",
                                                                                                  "Time to end:")],
                             [], "pictures or captions that carry nothing")

        with self.subTest("where the star is"):
            playfield = self.find(main, "canvas", "Playfield")
            self.assertRegex(playfield.description, r"^Star \d+ px right, \d+ px down$")
            pilot = Pilot(self.game)
            pilot.nudge()
            craft = pilot.pos
            star = pilot.wait_star()  # not in its sparkle frame
            self.assertIsNotNone(star, "no star on the playfield")
            self.assertEqual(playfield.description,
                             f"Star {star[0] - craft[0]} px right, {star[1] - craft[1]} px down")

        with self.subTest("a catch is announced with the score"):
            # Time the face gave before START may run out on the way.
            pilot.catch_star(dismiss=OUTCOMES)
            self.wait_announced(r"^Star caught, score 1 of 20$")
            # The star may land on the craft and be caught again by the next key
            # (seen once): the label says the score of the last catch announced.
            def label_says_last_catch():
                caught = re.findall(r"^Star caught, score (\d+) of 20$", "\n".join(self.announced), re.M)
                return self.find(main, "label", f"Score {caught[-1]}")
            self.assertIsNotNone(wait_for(label_says_last_catch, 5),
                                 f"the score label does not say the last catch; heard {self.announced}, "
                                 f"labels {[node(a)[1] for a in tree(main) if a.getRoleName() == 'label']}")

        with self.subTest("Press on START starts the round again"):
            bar = self.find(main, "progress bar", "Time to end").queryValue()
            start = self.find(main, "push button", "START")
            self.assertTrue(wait_for(lambda: bar.currentValue < 118, 5), f"the bar stays at {bar.currentValue}")
            start.queryAction().doAction(0)
            self.assertTrue(wait_for(lambda: self.find(main, "label", "Score 0"), 5), "the score is not 0 again")
            self.assertGreaterEqual(bar.currentValue, 118, "the bar is not full again")
            self.assertEqual(bar.maximumValue, 120)

    def test_time_running_low_and_the_outcome(self):
        pilot = Pilot(self.game)
        pilot.move_away()
        self.game.choose_speed("Turbo")
        self.game.menu("File", "Start")
        step("waiting out a Turbo round")
        # Turbo runs out in 36 s, each touch of the face gives 6 s back.
        self.wait_announced(r"^Information: Poorly, try again!$", 60)
        # The craft may meet the face before Start (the time it gives counts
        # down with warnings of its own) or after a warning (said again).
        heard = list(self.announced)
        self.assertEqual(heard[-2:], ["5 seconds left", "Information: Poorly, try again!"], heard)
        self.assertIn("10 seconds left", heard[:-2], heard)
        box = self.window("Information")
        self.assertIsNotNone(box, "the outcome box is not on the bus")
        self.assertEqual(box.getRoleName(), "alert")
        self.assertIsNotNone(self.find(box, "label", "Poorly, try again!"), [node(a) for a in tree(box)])
        self.game.dismiss("Information")

    def test_side_windows(self):
        with self.subTest("Option"):
            self.game.menu("Option", "Level")
            options = self.window("Option")
            self.assertIsNotNone(options)
            self.assertIsNotNone(self.find(options, "image", "Goal: 20 stars, two sacks of 10"),
                                 [node(a) for a in tree(options)])
            self.game.key("Return")
            self.game.menu("Option", "Speed")
            self.assertIsNotNone(self.find(options, "panel", "Speed"), [node(a) for a in tree(options)])
            self.game.key("Return")
            self.assertTrue(self.game.window_gone("Option"))

        with self.subTest("Description"):
            self.game.menu("Help", "Help")
            description = self.window("Description")
            self.assertIsNotNone(description)
            self.assertIn("To win you must  collect  all stars on the sky", description.description)
            self.game.key("Return")
            self.assertTrue(self.game.window_gone("Description"))

        with self.subTest("About"):
            self.game.menu("Help", "About")
            about = self.window("About")
            self.assertIsNotNone(about)
            links = [node(a) for a in tree(about) if a.getRoleName() == "link"]
            self.assertEqual(sorted(n[1] for n in links),
                             ["games@kometka.example", "www.kometka.example", "www.kometka.example/gry"])
            self.assertTrue(all(n[3] == ["Press"] for n in links), links)


if __name__ == "__main__":
    # pyatspi calls Atspi functions that warn they are deprecated, on every call.
    unittest.main(verbosity=2, warnings="ignore")
