"""The running game, driven through the X server only (or through weston's seat
for a Wayland client): keys, clicks, menus, the options window, its windows'
titles and places, what the screen shows of it, and what it printed."""

import os
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

from PIL import Image, ImageGrab

from facts import BAR_BOX, CONTEXT_MENU, MENU, OPTION_DOTS, OPTION_PLACES, PANEL_HEIGHT, SACK_BOX, STAR_START
from checks import wait_for
from report import artifacts, current_step
from screen import Layout, colour_mask, count_colour, see_craft, see_star


class Game:
    """The running executable, driven through the X server only."""

    def __init__(self, desktop, exe, cwd=None, env=None, args=None):
        self.desktop = desktop
        fd, _ = tempfile.mkstemp(prefix="game-stderr-", suffix=".txt", dir=desktop.tmp)
        self.log = os.fdopen(fd, "w+")
        self.env = dict(desktop.env, **(env or {}))
        if os.environ.get("ZOZIROVI_E2E_SANITIZED"):
            # Freed memory waits in quarantine before reuse; a small one keeps peak memory meaningful.
            # No leak check at exit for the game started here: LeakSanitizer's tracer dies now and
            # then while it scans this process's main thread ("Tracer caught signal 11", in 2 of 20
            # closes with no sound server; the same whether the check runs at exit, after the static
            # destructors or from Qt's post routines). The unit and window tests check leaks on the
            # same code, all five windows included; memory errors are still caught here.
            self.env["ASAN_OPTIONS"] = ":".join(filter(None, [self.env.get("ASAN_OPTIONS"),
                                                               "quarantine_size_mb=32", "detect_leaks=0"]))
        self.proc = subprocess.Popen([str(exe), *(args or [])], env=self.env, cwd=cwd or desktop.tmp,
                                     stdout=subprocess.DEVNULL, stderr=self.log, start_new_session=True)
        self._layout = None
        self.step = 10  # the craft's step in pixels: Normal speed until Turbo is chosen
        self.window = self.find_main_window(20)
        if not self.window:
            err = self.stderr()
            self.quit()
            raise RuntimeError("the main window did not appear; stderr: " + err)
        self.activate(self.window)

    def xdo(self, *args):
        return self.desktop._run(["xdotool", *args])

    def find_main_window(self, timeout=10.0):
        """The game's largest visible window: its main window, whatever its caption says."""
        def look():
            sized = []
            for i in self.xdo("search", "--onlyvisible", "--pid", str(self.proc.pid)).split():
                try:
                    g = self.geometry(i)
                except (KeyError, ValueError):
                    continue
                sized.append((g[2] * g[3], i))
            return max(sized)[1] if sized else None
        return wait_for(look, timeout)

    def windows(self):
        """Titles of the game's visible windows, by window id."""
        out = {}
        for i in self.xdo("search", "--onlyvisible", "--pid", str(self.proc.pid)).split():
            out[i] = self.title(i)
        return out

    def find_window(self, name, timeout=10.0):
        """Returns the id of a visible window of the game with exactly this title."""
        def look():
            found = [i for i, t in self.windows().items() if t == name]
            return found[-1] if found else None
        return wait_for(look, timeout)

    def window_gone(self, name, timeout=10.0):
        return wait_for(lambda: name not in self.windows().values(), timeout)

    def title(self, window=None):
        return self.xdo("getwindowname", window or self.window).strip()

    def props(self, window, *names):
        return self.desktop._run(["xprop", "-id", window, *names])

    def geometry(self, window=None):
        """(x, y, width, height) of the window's client area on the screen."""
        return self.desktop.geometry(window or self.window)

    def settled(self, window, timeout=5.0):
        """Waits until the window manager has placed the window: the same geometry twice, 100 ms apart."""
        last = [None]

        def same():
            now = self.geometry(window)
            steady, last[0] = now == last[0], now
            return steady
        return wait_for(same, timeout, 0.1)

    def activate(self, window):
        self.xdo("windowactivate", "--sync", window)
        return wait_for(lambda: self.xdo("getactivewindow").strip() == window, 5)

    def key(self, *keys, delay_ms=30):
        self.xdo("key", "--delay", str(delay_ms), *keys)

    def hold(self, key, seconds):
        """Holds a key down, so the X server's auto-repeat presses it again and again."""
        self.xdo("keydown", key)
        try:
            time.sleep(seconds)
        finally:
            self.xdo("keyup", key)

    def click(self, x, y, button=1):
        self.xdo("mousemove", "--sync", str(x), str(y), "click", str(button))

    def menu(self, top, item):
        """Chooses a main-menu command with the keyboard, e.g. menu("Option", "Speed")."""
        index, items = MENU[top]
        self.activate(self.window)
        self._open_popup(lambda: self.key("alt+o"))
        step = "Right" if index > 1 else "Left"
        for _ in range(abs(index - 1)):
            self.key(step)
        for _ in range(items.index(item)):
            self.key("Down")
        self.key("Return")

    def _open_popup(self, action):
        # Keys sent before the menu is up would reach the main window and steer.
        before = set(self.xdo("search", "--onlyvisible", "--pid", str(self.proc.pid)).split())
        made = set(self.xdo("search", "--pid", str(self.proc.pid)).split())
        action()
        if not wait_for(lambda: set(self.xdo("search", "--onlyvisible", "--pid", str(self.proc.pid)).split())
                        - before, 5):
            raise AssertionError(f"the menu did not open; the game's window {self.window}, the active window "
                                 f"{self.xdo('getactivewindow').strip()}, the keyboard's focus "
                                 f"{self.xdo('getwindowfocus').strip()}, windows made meanwhile "
                                 f"{set(self.xdo('search', '--pid', str(self.proc.pid)).split()) - made}")
        time.sleep(0.1)

    def context_menu(self, item, at=(300, 300)):
        """Chooses a context-menu command: a right click on the playfield, then the keyboard."""
        self.activate(self.window)
        x, y = self.layout().screen(*at)
        self._open_popup(lambda: self.click(x, y, 3))
        for _ in range(CONTEXT_MENU.index(item) + 1):
            self.key("Down")
        self.key("Return")

    def screenshot(self, box=None):
        """What the X screen shows now, read from the X server in this process;
        only the box (left, top, right, bottom) of it when given, its top left at (0, 0)."""
        shot = ImageGrab.grab(xdisplay=self.desktop.display)
        return shot.crop(box) if box else shot

    def area(self, box, shot=None):
        """The box of the screen, from this screenshot or read afresh, its top left at (0, 0)."""
        return shot.crop(box) if shot else self.screenshot(box)

    def keep(self, image, name):
        """Saves a screenshot for a person to look at, when ZOZIROVI_E2E_ARTIFACTS names a folder."""
        folder = os.environ.get("ZOZIROVI_E2E_ARTIFACTS")
        if folder:
            Path(folder).mkdir(parents=True, exist_ok=True)
            image.save(Path(folder) / f"{name}-{time.strftime('%H%M%S')}.png")

    def layout(self):
        """Finds the playfield: below the menu bar, where the night sky starts."""
        if self._layout:
            return self._layout

        self._layout = wait_for(lambda: self._find_layout(self.screenshot()), 20, 0.2)
        if not self._layout:
            raise RuntimeError("the night sky never showed")
        return self._layout

    def _find_layout(self, shot):
        x, y, w, h = self.geometry()
        columns = range(x + 50, x + min(w, 600), 7)
        for row in range(y, y + 80):
            dark = sum(1 for c in columns if max(shot.getpixel((c, row))) < 60)
            if dark > 0.8 * len(columns):
                return Layout((x, y, w, h), row)
        return None

    def option_click(self, place):
        """Clicks a control of the options window (see OPTION_PLACES)."""
        window = self.find_window("Option")
        if not window:
            raise AssertionError("the options window is not up")
        x, y, _, _ = self.geometry(window)
        self.click(x + OPTION_PLACES[place][0], y + OPTION_PLACES[place][1])

    def choose(self, page, item):
        """Option ▸ page, click the item (a level or a speed), then OK."""
        self.menu("Option", page)
        window = self.find_window("Option")
        if not window:
            raise AssertionError(f"Option ▸ {page} did not open the options window")
        if not self.settled(window):
            raise AssertionError(f"the options window keeps moving: {self.geometry(window)}")
        self.option_click(item)
        # A click the page has not taken yet would leave the old choice in force.
        if not wait_for(lambda: self.chosen(page, window) == [item], 5, 0.1):
            raise AssertionError(f"clicking {item!r} did not choose it: the {page} page shows "
                                 f"{self.chosen(page, window) or 'nothing'} chosen")
        self.option_click("OK")
        if not self.window_gone("Option"):
            raise AssertionError("OK did not hide the options window")
        if page == "Speed":
            self.step = 15 if item == "Turbo" else 10
        self.activate(self.window)

    def chosen(self, page, window):
        """The items of the options window's page whose radio button shows its dot."""
        x, y, w, h = self.geometry(window)
        grey = self.screenshot((x, y, x + w, y + h)).convert("L")
        return [item for item, (dx, dy) in OPTION_DOTS[page].items()
                if sum(grey.crop((dx - 2, dy - 2, dx + 2, dy + 2)).getdata()) < 16 * 120]

    def choose_speed(self, speed):
        self.choose("Speed", speed)

    def dismiss(self, *titles):
        """Presses Return on any outcome message with one of these titles; returns the titles seen."""
        seen = []
        for window, title in self.windows().items():
            if title in titles:
                self.activate(window)
                self.key("Return")
                wait_for(lambda: window not in self.windows(), 5)
                seen.append(title)
        return seen

    def close_by_menu(self, timeout=10):
        """File ▸ Close; returns the exit code, or None if the game did not end."""
        self.menu("File", "Close")
        if wait_for(lambda: not self.alive(), timeout):
            return self.proc.returncode
        return None

    def sky(self, shot=None):
        """"night", "clouds" or None, from points spread over the playfield."""
        left, top, right, bottom = self.layout().field
        sky = self.area((left, top, right, bottom), shot)
        points = [sky.getpixel((40 + (right - left - 80) * i // 9, 40 + (bottom - top - 80) * j // 5))
                  for i in range(10) for j in range(6)]
        mean = [sum(p[c] for p in points) / len(points) for c in range(3)]
        if max(mean) < 60:
            return "night"
        if mean[2] > 150 and mean[2] >= mean[0] + 20:
            return "clouds"
        return None

    def sack_shows(self, shot=None):
        """Whether the first sack is up in the bottom panel."""
        left, top, right, bottom = self.layout().panel_box(SACK_BOX)
        # With the panel's background a little to the left.
        sack = self.area((left - 6, top, right, bottom), shot)
        background = sack.getpixel((0, 20))
        differ = sum(1 for x in range(6, sack.width, 2) for y in range(0, sack.height, 2)
                     if sum(abs(a - b) for a, b in zip(sack.getpixel((x, y)), background)) > 40)
        return differ > 60

    def bar_fill(self, shot=None):
        """How full the time bar is, 0 … 1, from its middle row."""
        left, top, right, bottom = self.layout().panel_box(BAR_BOX)
        row = (top + bottom) // 2
        bar = self.area((left, row, right, row + 1), shot)
        inner = range(3, bar.width - 3)
        filled = sum(1 for x in inner if (lambda p: p[2] > p[0] + 60)(bar.getpixel((x, 0))))
        return filled / len(inner)

    def alive(self):
        return self.proc.poll() is None

    def _status(self, field):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        return 0

    def rss_kb(self):
        return self._status("VmRSS")

    def peak_rss_kb(self):
        """The most memory the game has held at once so far."""
        return self._status("VmHWM")

    def stderr(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def describe(self):
        """What a person would want to know when a test fails: the step, the
        windows, what the screen shows (saved as a file) and the game's stderr."""
        lines = [f"--- the game (pid {self.proc.pid}) at step: {current_step()}"]
        if self.alive():
            try:
                active = self.xdo("getactivewindow").strip()
                for window, title in self.windows().items():
                    mark = " (active)" if window == active else ""
                    lines.append(f"window {window}{mark}: {title!r} at {self.geometry(window)}")
                shot = self.screenshot()
                path = artifacts() / f"failure-{self.proc.pid}-{time.strftime('%H%M%S')}.png"
                shot.save(path)
                lines.append(f"last screen: {path}")
                lines.append("seen: " + self.seen(shot))
            except Exception as e:  # the report must not hide the failure
                lines.append(f"(could not look at the screen: {e!r})")
        else:
            lines.append(f"the game has ended with exit code {self.proc.returncode}")
        err = self.stderr() if not self.log.closed else getattr(self, "stderr_at_exit", "")
        lines.append("stderr: " + (err.rstrip() or "(nothing)"))
        return "\n".join(lines)

    def seen(self, shot):
        """A line on the playfield and the panel as the screenshot shows them."""
        # The helpers below find the playfield through self._layout.
        layout = self._layout = self._layout or self._find_layout(shot)
        if not layout:
            return "no night sky found below the menu bar"
        craft = see_craft(shot, layout)
        star = see_star(shot, layout)
        return (f"sky {self.sky(shot)}, bar {self.bar_fill(shot):.0%} full, first sack "
                f"{'up' if self.sack_shows(shot) else 'down'}, craft at {craft or 'not drawn'}, "
                f"star at {star or 'not seen'} (playfield pixels)")

    def explain(self, failure):
        """Prints describe() to stderr, where ctest shows it, once for each failure."""
        told = failure.__dict__.setdefault("described_games", set())
        if self.proc.pid not in told:
            told.add(self.proc.pid)
            print(f"\n{type(failure).__name__}: {failure}\n{self.describe()}", file=sys.stderr, flush=True)

    def quit(self):
        # Quitting while a failure propagates: say what the game showed first.
        failure = sys.exc_info()[1]
        if failure is not None and not isinstance(failure, unittest.SkipTest):
            self.explain(failure)
        self.quitting = True
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        if not self.log.closed:
            self.stderr_at_exit = self.stderr()
            self.log.close()


class WaylandGame(Game):
    """The game as a client of weston (see WaylandDesktop). The X server knows
    only weston's output window: the game's windows are found on the screen,
    and keys go to whichever of them weston has focused."""

    LIGHT = (239, 239, 239)  # the windows' background
    # Where each main menu's popup starts, from the playfield's left edge (the English menu bar).
    MENU_LEFT = {"File": 7, "Option": 40, "Help": 91}

    def find_main_window(self, timeout=10.0):
        # Up once its playfield shows in weston's output and stays put.
        return self.desktop.output if self.settled_layout(timeout=timeout) else None

    def settled_layout(self, wanted=lambda layout: True, timeout=5.0):
        """Finds the playfield afresh once the window has settled as `wanted`
        says: the same place in two screenshots 0.2 s apart, watching that it
        stays put while weston and the game finish a resize. Keeps and returns it."""
        last = [None]

        def settled():
            now = self._find_layout(self.screenshot())
            same = now and last[0] and (now.field, now.panel) == (last[0].field, last[0].panel)
            last[0] = now
            return same and wanted(now) and now
        self._layout = wait_for(settled, timeout, 0.2)
        return self._layout

    def activate(self, window):
        super().activate(window)
        # Keys go to whichever game window weston focused: wait for the main
        # one. weston focuses no window after one is minimised: a click on the
        # playfield's far corner, where a click does nothing in the game, does.
        if wait_for(self.main_focused, 1, 0.1):
            return True
        left, top, right, bottom = self.layout().field
        self.click(right - 10, bottom - 10)
        return wait_for(self.main_focused, 5, 0.1)

    def menu(self, top, item):
        """Chooses a main-menu command with the keyboard, as on X11. A key that
        opens a menu is held down until the menu shows: weston turns down a
        menu's grab once a key event has come after the press that asked for
        it, and the menu closes at once (seen on a loaded machine: the release
        of Alt came first)."""
        index, items = MENU[top]
        self.activate(self.window)
        self._hold_until_open("alt+o", "Option")
        for _ in range(abs(index - 1)):
            self._hold_until_open("Right" if index > 1 else "Left", top)
        for _ in range(items.index(item)):
            self.key("Down")
        self.key("Return")

    def _hold_until_open(self, keys, top):
        self.xdo("keydown", keys)
        try:
            shown = wait_for(lambda: self.open_menu() == top, 5, 0.05)
        finally:
            self.xdo("keyup", keys)
        if not shown:
            raise AssertionError(f"{keys} did not open the {top} menu; open: {self.open_menu()}")

    def open_menu(self, shot=None):
        """The main menu hanging below the menu bar, told by its left edge, or None."""
        left, top, _, _ = self.layout().field
        white = colour_mask(self.area((left, top + 24, left + 300, top + 40), shot), (255, 255, 255))
        box = white.getbbox()
        if not box or white.histogram()[255] < 1000:
            return None
        return next((name for name, x in self.MENU_LEFT.items() if abs(box[0] - x) <= 3), None)

    def compositor_key(self, keys):
        """Presses one of weston's own key bindings (e.g. "super+shift+m"),
        which act on the window weston has focused: the main one, first."""
        if not self.activate(self.window):
            raise AssertionError(f"weston does not focus the main window for {keys}")
        self.key(keys)

    def main_focused(self, shot=None):
        """Whether the main window's caption is drawn active: its title dark, not grey."""
        left, top, right, _ = self.layout().field
        if top - 41 < self.desktop.output_box()[1]:
            return True  # full screen: no caption to tell by
        centre = (left + right) // 2
        caption = self.area((centre - 60, top - 41, centre + 60, top - 25), shot)
        return sum(1 for p in caption.getdata() if max(p) < 80) > 15

    def _open_popup(self, action):
        # Keys sent before the menu is up would reach the main window and steer.
        action()
        if not wait_for(self.popup, 5, 0.1):
            raise AssertionError("the menu did not open")

    def popup(self, shot=None):
        """Whether a menu hangs over the top left of the playfield: its second row, white."""
        left, top, _, _ = self.layout().field
        return count_colour(self.area((left, top + 24, left + 200, top + 40), shot), (255, 255, 255)) > 1000

    def click(self, x, y, button=1):
        # Qt's decoration acts on where the pointer last moved within it.
        self.xdo("mousemove", "--sync", str(x - 5), str(y))
        super().click(x, y, button)

    def window_over_field(self, shot=None):
        """The screen box (left, top, right, bottom), inclusive, of the light
        window standing over the playfield, decoration and all; or None."""
        mask = colour_mask(self.area(self.layout().field, shot), self.LIGHT)
        w, h = mask.size
        # Rows and columns with a run of background in them; the night sky has a stray pixel or two.
        rows = [y for y, v in enumerate(mask.resize((1, h), Image.BOX).getdata()) if v * w > 40 * 255]
        columns = [x for x, v in enumerate(mask.resize((w, 1), Image.BOX).getdata()) if v * h > 20 * 255]
        if len(rows) < 50 or len(columns) < 50:
            return None
        left, top, _, _ = self.layout().field
        return left + min(columns), top + min(rows), left + max(columns), top + max(rows)

    def _find_layout(self, shot):
        """The playfield from where the star starts, the panel from where the sky ends."""
        left, top, right, bottom = self.desktop.output_box()
        star = see_star(shot, Layout((left, top, right - left, bottom - top + PANEL_HEIGHT), top))
        if not star:
            return None
        ox, oy = left + star[0] - STAR_START[0], top + star[1] - STAR_START[1]
        for panel in range(oy + 100, bottom):
            colours = {shot.getpixel((ox + x, panel)) for x in range(420, 441)}
            if len(colours) == 1 and min(colours.pop()) >= 200:
                break
        else:
            return None
        # The panel's right edge: in from the output's, past the decoration's light border.
        row, x = min(panel + 30, bottom - 1), right - 1
        while x > ox and shot.getpixel((x, row)) != self.LIGHT:
            x -= 1
        while x > ox and shot.getpixel((x, row)) == self.LIGHT:
            x -= 1
        return Layout((ox, oy, x + 1 - ox, panel + PANEL_HEIGHT - oy), oy)
