"""The game in the player's language, as the window manager and a screen reader
meet it: Polish when the desktop's locale asks for it, English otherwise."""

import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from facts import OUTCOMES, SOUND_WARNING, TITLE  # noqa: E402
from checks import wait_for  # noqa: E402
from report import step  # noqa: E402
from pilot import Pilot  # noqa: E402
from test_accessibility import APP_NAME, AccessibleDesktop, node, tree  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
# Without the star's cue, so the first catch turns the caption into the warning.
DATA_FILES = ("Chmury.bmp", "Buzka.wav", "Oklaski.wav")

POLISH = {
    "menus": {"Plik": ["Start", "Zakończ"], "Opcje": ["Poziom", "Wygląd", "Prędkość"],
              "Pomoc": ["Pomoc", "O programie"]},
    # Option ▸ Level by its mnemonic, the options window, its Level group.
    "level key": "p", "options": "Opcje", "level": "Poziom",
    "caught": "Gwiazda złapana, wynik 1 z 20",
    "warning": "Program nie jest poprawnie zainstalowany! Nie znaleziono pliku *.wav, dźwięk wyłączony",
    "outcomes": ("Informacja", "Gratulacje"),
    # File ▸ Close by its mnemonic.
    "close key": "z",
}
ENGLISH = {
    "menus": {"File": ["Start", "Close"], "Option": ["Level", "Shape", "Speed"], "Help": ["Help", "About"]},
    "level key": "l", "options": "Option", "level": "Level",
    "caught": "Star caught, score 1 of 20",
    "warning": SOUND_WARNING,
    "outcomes": OUTCOMES,
    "close key": "c",
}
# The player's locale as a desktop session sets it; the rest of the locale
# variables are emptied so that nothing from outside the test chooses.
LOCALES = [
    ("LANG=pl_PL.UTF-8", {"LANG": "pl_PL.UTF-8"}, POLISH),
    ("LANGUAGE=pl:en", {"LANG": "C.UTF-8", "LANGUAGE": "pl:en"}, POLISH),
    ("LANG=C", {"LANG": "C.UTF-8"}, ENGLISH),
]


def menus(window):
    """The menu bar's menus as a screen reader reads them, each with its items."""
    bar = next((acc for acc in tree(window) if acc.getRoleName() == "menu bar"), None)
    found = {}
    for menu in (bar.getChildAtIndex(i) for i in range(bar.childCount)) if bar else ():
        found[menu.name] = [item.name for item in tree(menu) if item.getRoleName() == "menu item" and item != menu]
    return found


class Languages(AccessibleDesktop):
    def setUp(self):
        self.listen_to_announcements()

    def find_app(self, game):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == APP_NAME and app.get_process_id() == game.proc.pid:
                return app
        return None

    def accessible_window(self, app, title):
        return wait_for(lambda: next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                                      if w is not None and w.name == title), None), 5)

    def test_the_game_speaks_the_players_language(self):
        for name, env, says in LOCALES:
            with self.subTest(locale=name):
                self.announced.clear()
                game = self.desktop.start_game(
                    self.desktop.install_game(EXE, DATA_FILES),
                    env={"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                         **env})
                try:
                    self.play(game, says)
                finally:
                    game.quit()

    def activate(self, game, main):
        """Activates the main window and waits until the game itself counts it
        active, as a menu's mnemonic needs: the X server's focus alone is not that."""
        game.activate(game.window)
        self.assertTrue(wait_for(lambda: main.getState().contains(self.pyatspi.STATE_ACTIVE), 5),
                        "the main window has the X server's focus but is not active in the game")

    def play(self, game, says):
        step("the main window and its menus")
        game.layout()
        self.assertEqual(game.title(), TITLE)
        app = wait_for(lambda: self.find_app(game), 10)
        self.assertIsNotNone(app, "the game is not on the accessibility bus")
        main = self.accessible_window(app, TITLE)
        self.assertIsNotNone(main, [app.getChildAtIndex(i).name for i in range(app.childCount)])
        self.assertEqual(menus(main), says["menus"], [node(a)[:2] for a in tree(main)])

        step("Option ▸ Level by the menu's mnemonics")
        self.activate(game, main)
        game._open_popup(lambda: game.key("alt+o"))
        game.key(says["level key"])
        options = game.find_window(says["options"])
        self.assertIsNotNone(options, f"no {says['options']!r} window; the game shows {game.windows()}")
        window = self.accessible_window(app, says["options"])
        self.assertIsNotNone(window, "the options window is not on the bus under its title")
        self.assertIsNotNone(next((a for a in tree(window) if a.getRoleName() == "panel" and a.name == says["level"]),
                                  None), [node(a) for a in tree(window)])
        game.key("Return")
        self.assertTrue(game.window_gone(says["options"]))

        step("a catch, heard and seen in the caption")
        game.activate(game.window)
        Pilot(game).catch_star(dismiss=says["outcomes"])
        self.assertTrue(wait_for(lambda: says["caught"] in self.announced, 5),
                        f"{says['caught']!r} not announced; heard {self.announced}")
        self.assertTrue(wait_for(lambda: game.title() == says["warning"], 5), game.title())
        self.assertIsNotNone(self.accessible_window(app, says["warning"]), "the caption is not the frame's name")

        step("File ▸ Close by the menu's mnemonics")
        game.dismiss(*says["outcomes"])
        self.activate(game, main)
        game._open_popup(lambda: game.key("alt+o"))
        game.key("Left", says["close key"])
        self.assertTrue(wait_for(lambda: not game.alive(), 10), "the game did not end")
        self.assertEqual(game.proc.returncode, 0)


if __name__ == "__main__":
    # pyatspi calls Atspi functions that warn they are deprecated, on every call.
    unittest.main(verbosity=2, warnings="ignore")
