"""Plays the real game from outside: an X server with a window manager, a
session bus, a sound server with a null sink, key presses and screenshots."""

import contextlib
import functools
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import wave
from pathlib import Path

from PIL import Image, ImageChops

SCREEN = (1280, 1024)
TITLE = "Zozirovi"
DATA_FILES = ("Chmury.bmp", "Buzka.wav", "Star.wav", "Oklaski.wav")
SOUND_WARNING = "Application not properly installed ! can not found *.wav file, sound is off"

# What the game draws, as the screen shows it.
RED = (255, 0, 0)
SILVER = (192, 192, 192)
STAR_OUTLINE = (190, 110, 0)   # the star's rim, in both of its star frames and nowhere else
PANEL_HEIGHT = 59
FIELD_SIZE = (639, 384)        # playfield bounds the game steers within
START_PLACE = (15, 15)
OUTCOMES = ("Information", "Congratulations")  # the titles of a round's outcome messages
STAR_START = (405, 51)
FACE_MOVE_SECONDS = 6          # the face jumps this often, uncovering what it hid
SACK_BOX = (552, 8, 584, 51)   # the first sack, relative to the panel
BAR_BOX = (80, 16, 377, 25)    # the time bar, relative to the panel

# The main menu as the keyboard walks it: Alt+O opens "Option" on its first item.
MENU = {"File": (0, ["Start", "Close"]),
        "Option": (1, ["Level", "Shape", "Speed"]),
        "Help": (2, ["Help", "About"])}
# The context menu, separators left out.
CONTEXT_MENU = ["Start", "Level", "Help", "Close"]


def wait_for(predicate, timeout=10.0, step=0.05):
    """Returns predicate()'s first truthy value, or None after timeout seconds."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


_STEP = ["setting up"]
_T0 = time.monotonic()


def step(text):
    """Names what the test does now: the log keeps the trail, a failure report the last one."""
    _STEP[0] = text
    print(f"[{time.monotonic() - _T0:6.1f} s] {text}", file=sys.stderr, flush=True)


def artifacts():
    """Where failure screenshots go: ZOZIROVI_E2E_ARTIFACTS, or e2e-artifacts in the current folder."""
    folder = Path(os.environ.get("ZOZIROVI_E2E_ARTIFACTS") or Path.cwd() / "e2e-artifacts")
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def snapshot_tree(*folders):
    """Every path under the folders with its size and modification time."""
    seen = {}
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            for name in dirs + files:
                path = os.path.join(root, name)
                try:
                    st = os.lstat(path)
                except FileNotFoundError:
                    continue
                seen[path] = (st.st_size, st.st_mtime_ns)
        seen[str(folder)] = "root"
    return seen


class Desktop:
    """Xvfb, openbox, a session D-Bus and (optionally) PulseAudio with a null sink."""

    def __init__(self, sound=True, screen=SCREEN):
        self.tmp = Path(tempfile.mkdtemp(prefix="zoz-e2e-"))
        self.procs = []
        self.games = []
        self.screen = screen
        runtime = self.tmp / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = dict(os.environ)
        for key in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "PULSE_SERVER", "DISPLAY",
                    "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "BROWSER"):
            self.env.pop(key, None)
        self.env.update(XDG_RUNTIME_DIR=str(runtime), HOME=str(self.tmp), LANG="C.UTF-8")
        try:
            self._start_x()
            self._start_bus()
            self._spawn(["openbox"])
            if not wait_for(lambda: "window id" in self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 20):
                raise RuntimeError("openbox did not start")
            self.sound = sound
            if sound:
                self._start_pulse()
            else:
                # Nothing answers here, and no server elsewhere on the machine is reached.
                self.env["PULSE_SERVER"] = f"unix:{self.tmp}/no-sound-server"
        except BaseException:
            self.close()
            raise

    def _spawn(self, args, **kw):
        log = open(self.tmp / f"{Path(args[0]).name}.log", "w")
        p = subprocess.Popen(args, env=self.env, stdout=log, stderr=subprocess.STDOUT,
                             start_new_session=True, **kw)
        log.close()
        self.procs.append(p)
        return p

    def _run(self, args, check=False, timeout=60):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)
        if check and r.returncode != 0:
            raise RuntimeError(f"{args}: {r.stderr}")
        return r.stdout

    def _start_x(self):
        # A display number well away from the ones people and scripts pick by hand;
        # Xvfb refuses one that is taken, and then the next is tried. Without
        # -noreset the server resets when its first client leaves, and a client
        # connecting just then is turned away.
        w, h = self.screen
        for number in random.sample(range(200, 900), 20):
            if Path(f"/tmp/.X{number}-lock").exists():
                continue
            server = self._spawn(["Xvfb", f":{number}", "-screen", "0", f"{w}x{h}x24",
                                  "-nolisten", "tcp", "-noreset"])
            self.env["DISPLAY"] = f":{number}"
            up = wait_for(lambda: server.poll() is not None or subprocess.run(
                ["xdpyinfo"], env=self.env, capture_output=True).returncode == 0, 20)
            if up and server.poll() is None:
                self.display = f":{number}"
                self.x_server = server
                return
            self.procs.remove(server)
            if server.poll() is None:
                os.killpg(server.pid, signal.SIGKILL)
            server.wait()
        raise RuntimeError("Xvfb did not start")

    def _start_bus(self):
        out = self._run(["dbus-launch", "--sh-syntax"], check=True)
        for line in out.splitlines():
            if line.startswith("DBUS_SESSION_BUS_ADDRESS="):
                self.env["DBUS_SESSION_BUS_ADDRESS"] = line.split("=", 1)[1].rstrip(";").strip("'")
            if line.startswith("DBUS_SESSION_BUS_PID="):
                self.bus_pid = int(line.split("=", 1)[1].rstrip(";"))

    def start_accessibility(self):
        """Starts the accessibility (AT-SPI) bus in the session, as a desktop does for a screen reader."""
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        if not wait_for(lambda: subprocess.run(
                ["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply", "/org/a11y/bus",
                 "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True).returncode == 0, 20):
            raise RuntimeError("the AT-SPI bus did not start")

    def _start_pulse(self):
        pulse_dir = Path(self.env["XDG_RUNTIME_DIR"]) / "pulse"
        self.env["PULSE_RUNTIME_PATH"] = str(pulse_dir)
        self.env["PULSE_STATE_PATH"] = str(self.tmp / "pulse-state")
        self.pulse = self._spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                                  "--use-pid-file=no", "--load=module-native-protocol-unix",
                                  "--load=module-null-sink sink_name=zoznull rate=44100",
                                  "--load=module-always-sink"])
        if not wait_for(lambda: subprocess.run(["pactl", "info"], env=self.env,
                                               capture_output=True).returncode == 0, 20):
            raise RuntimeError("PulseAudio did not start")
        self._run(["pactl", "set-default-sink", "zoznull"], check=True)

    def stop_sound_server(self):
        """Ends the sound server, as when it crashes or the player restarts it."""
        self.pulse.terminate()
        self.pulse.wait(10)
        self.procs.remove(self.pulse)

    def start_sound_server(self):
        """A new sound server in the same place, with the same null sink."""
        self._start_pulse()

    def pause_sound_server(self, paused=True):
        """Stops (SIGSTOP) or resumes the sound server: a server that hangs."""
        os.kill(self.pulse.pid, signal.SIGSTOP if paused else signal.SIGCONT)

    def sink_inputs(self):
        """The application names of the streams on the sound server."""
        out = self._run(["pactl", "list", "sink-inputs"])
        return re.findall(r'application\.name = "([^"]*)"', out)

    def install_game(self, exe, data_files=DATA_FILES, folder_name="game"):
        """Copies the executable and the named run-time files into a fresh folder."""
        folder = self.tmp / folder_name
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        shutil.copy2(exe, folder / "zozirovi")
        source = Path(exe).parent
        for name in data_files:
            shutil.copy2(source / name, folder / name)
        return folder / "zozirovi"

    def player_home(self):
        """A fresh home folder as a desktop session has it: only the sound server's cookie."""
        home = Path(tempfile.mkdtemp(prefix="home-", dir=self.tmp))
        cookie = self.tmp / ".config" / "pulse" / "cookie"
        if cookie.exists():
            (home / ".config" / "pulse").mkdir(parents=True)
            shutil.copy2(cookie, home / ".config" / "pulse" / "cookie")
        return home

    def start_game(self, exe, cwd=None, env=None, args=None):
        game = Game(self, exe, cwd, env, args)
        self.games.append(game)
        return game

    def record(self, path):
        """Starts recording the null sink's monitor into a WAV file."""
        return subprocess.Popen(["parecord", "--device=zoznull.monitor", "--latency-msec=20",
                                 "--file-format=wav", "--rate=22050", "--channels=1", str(path)],
                                env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    @contextlib.contextmanager
    def listening(self, name):
        """Records the null sink while the block runs and yields the recording's
        path, complete once the block has ended. A silent stream plays
        throughout, as a desktop's sink is seldom idle: a null sink that wakes
        for a new stream drops a few of its first milliseconds, whoever plays them."""
        path = self.tmp / f"{name}.wav"
        silence = subprocess.Popen(["pacat", "--latency-msec=20", "--raw", "--format=s16le", "--rate=44100",
                                    "--channels=2", "/dev/zero"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        recorder = self.record(path)
        try:
            if not wait_for(lambda: path.exists() and path.stat().st_size > 4096, 5):
                raise RuntimeError("parecord does not record")
            yield path
            time.sleep(0.5)  # the cue's tail
        finally:
            for p in (recorder, silence):
                p.terminate()
                p.wait(5)

    def geometry(self, window):
        """(x, y, width, height) of an X window's client area on the screen."""
        out = self._run(["xwininfo", "-id", window])
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def x_resources(self, window):
        """The X server's resource counts for the client that owns this window (xrestop)."""
        out = self._run(["xrestop", "-b", "-m", "1"])
        wid = int(window, 0)
        for block in re.split(r"\n(?=\d+ - )", out):
            values = {}
            for line in block.splitlines():
                key, sep, value = line.strip().partition(":")
                if sep:
                    values[key.strip()] = value.strip().lstrip("~")
            try:
                base, mask = int(values["res_base"], 16), int(values["res_mask"], 16)
            except (KeyError, ValueError):
                continue
            if wid & ~mask == base:
                return {k: int(v) for k, v in values.items() if v.isdigit()}
        return None

    def close(self):
        for p in reversed(self.procs):
            try:
                os.killpg(p.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for p in self.procs:
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(p.pid, signal.SIGKILL)
                p.wait()
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.tmp, ignore_errors=True)


class WaylandDesktop(Desktop):
    """A Desktop with weston running in a window on it. Its X11 backend gives
    Wayland clients a real seat: xdotool's keys and clicks on the Xvfb reach them."""

    SOCKET = "wayland-zoz"
    OUTPUT = (1200, 960)

    def __init__(self):
        super().__init__()
        try:
            w, h = self.OUTPUT
            self._spawn(["weston", "--backend=x11-backend.so", "--no-config", "--idle-time=0",
                         f"--socket={self.SOCKET}", f"--width={w}", f"--height={h}"])
            socket = Path(self.env["XDG_RUNTIME_DIR"]) / self.SOCKET
            self.output = wait_for(lambda: socket.exists() and self._run(
                ["xdotool", "search", "--onlyvisible", "--class", "weston"]).split(), 20)
            if not self.output:
                raise RuntimeError("weston did not start: " + (self.tmp / "weston.log").read_text())
            self.output = self.output[0]
            # weston follows the X pointer only once it has seen it enter its window.
            left, top, right, bottom = self.output_box()
            self._run(["xdotool", "mousemove", "--sync", str(max(left - 10, 0)), str(max(top - 10, 0))], check=True)
            self._run(["xdotool", "mousemove", "--sync", str((left + right) // 2), str(bottom - 5)], check=True)
        except BaseException:
            self.close()
            raise

    def output_box(self):
        """(left, top, right, bottom) of weston's output on the X screen, exclusive."""
        x, y, w, h = self.geometry(self.output)
        return x, y, x + w, y + h

    def start_game(self, exe, cwd=None, env=None, args=None):
        game = WaylandGame(self, exe, cwd, dict({"WAYLAND_DISPLAY": self.SOCKET}, **(env or {})), args)
        self.games.append(game)
        return game


class E2ETest(unittest.TestCase):
    """A test whose failures describe every game it left running, or that
    ended on its own, on the test's `desktop` (see Game.describe)."""

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        for name, value in list(vars(cls).items()):
            if name.startswith("test") and callable(value):
                setattr(cls, name, cls._explaining(value))

    @staticmethod
    def _explaining(method):
        @functools.wraps(method)
        def run(self, *args, **kwargs):
            with self.explained():
                return method(self, *args, **kwargs)
        return run

    @contextlib.contextmanager
    def explained(self):
        try:
            yield
        except unittest.SkipTest:
            raise
        except BaseException as failure:
            desktop = getattr(self, "desktop", None)
            for game in getattr(desktop, "games", ()):
                if game.alive() or not getattr(game, "quitting", False):
                    game.explain(failure)
            raise

    @contextlib.contextmanager
    def subTest(self, *args, **params):
        # unittest keeps a sub-test's failure to itself: describe it on the way out.
        with super().subTest(*args, **params), self.explained():
            yield


class Layout:
    """Where the main window's parts are on the screen."""

    def __init__(self, client, field_top):
        x, y, w, h = client
        self.client = client
        self.origin = (x, field_top)                     # playfield (0, 0)
        self.field = (x, field_top, x + w, y + h - PANEL_HEIGHT)
        self.panel = (x, y + h - PANEL_HEIGHT)

    def screen(self, fx, fy):
        return self.origin[0] + fx, self.origin[1] + fy

    def panel_box(self, box):
        px, py = self.panel
        return px + box[0], py + box[1], px + box[2], py + box[3]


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
        action()
        if not wait_for(lambda: set(self.xdo("search", "--onlyvisible", "--pid", str(self.proc.pid)).split())
                        - before, 5):
            raise AssertionError("the menu did not open")
        time.sleep(0.1)

    def context_menu(self, item, at=(300, 300)):
        """Chooses a context-menu command: a right click on the playfield, then the keyboard."""
        self.activate(self.window)
        x, y = self.layout().screen(*at)
        self._open_popup(lambda: self.click(x, y, 3))
        for _ in range(CONTEXT_MENU.index(item) + 1):
            self.key("Down")
        self.key("Return")

    def screenshot(self, name="shot"):
        path = self.desktop.tmp / f"{name}.png"
        self.desktop._run(["import", "-window", "root", str(path)], check=True)
        return Image.open(path).convert("RGB")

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

        self._layout = wait_for(lambda: self._find_layout(self.screenshot("layout")), 20, 0.2)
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
        grey = self.screenshot("options").convert("L")
        x, y, _, _ = self.geometry(window)
        return [item for item, (dx, dy) in OPTION_DOTS[page].items()
                if sum(grey.crop((x + dx - 2, y + dy - 2, x + dx + 2, y + dy + 2)).getdata()) < 16 * 120]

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
        shot = shot or self.screenshot("sky")
        left, top, right, bottom = self.layout().field
        points = [shot.getpixel((left + 40 + (right - left - 80) * i // 9, top + 40 + (bottom - top - 80) * j // 5))
                  for i in range(10) for j in range(6)]
        mean = [sum(p[c] for p in points) / len(points) for c in range(3)]
        if max(mean) < 60:
            return "night"
        if mean[2] > 150 and mean[2] >= mean[0] + 20:
            return "clouds"
        return None

    def sack_shows(self, shot=None):
        """Whether the first sack is up in the bottom panel."""
        shot = shot or self.screenshot("sack")
        box = self.layout().panel_box(SACK_BOX)
        background = shot.getpixel((box[0] - 6, box[1] + 20))
        differ = sum(1 for x in range(box[0], box[2], 2) for y in range(box[1], box[3], 2)
                     if sum(abs(a - b) for a, b in zip(shot.getpixel((x, y)), background)) > 40)
        return differ > 60

    def bar_fill(self, shot=None):
        """How full the time bar is, 0 … 1, from its middle row."""
        shot = shot or self.screenshot("bar")
        left, top, right, bottom = self.layout().panel_box(BAR_BOX)
        row = (top + bottom) // 2
        inner = range(left + 3, right - 3)
        filled = sum(1 for x in inner if (lambda p: p[2] > p[0] + 60)(shot.getpixel((x, row))))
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
        lines = [f"--- the game (pid {self.proc.pid}) at step: {_STEP[0]}"]
        if self.alive():
            try:
                active = self.xdo("getactivewindow").strip()
                for window, title in self.windows().items():
                    mark = " (active)" if window == active else ""
                    lines.append(f"window {window}{mark}: {title!r} at {self.geometry(window)}")
                shot = self.screenshot("failure")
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

    def find_main_window(self, timeout=10.0):
        # Up once its playfield shows in weston's output and stays put.
        return self.desktop.output if self.settled_layout(timeout=timeout) else None

    def settled_layout(self, wanted=lambda layout: True, timeout=5.0):
        """Finds the playfield afresh once the window has settled as `wanted`
        says: the same place in two screenshots in a row. Keeps and returns it."""
        last = [None]

        def settled():
            now = self._find_layout(self.screenshot("layout"))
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

    def key(self, *keys, delay_ms=30):
        super().key(*keys, delay_ms=delay_ms)
        # The game's frames reach the X screen through weston, a frame or two
        # later: wait until the craft shows in the same place twice.
        if self._layout:
            last = [()]

            def still():
                now = find_colour(self.screenshot("key"), RED, self._layout.field)
                same, last[0] = now == last[0], now
                return same
            wait_for(still, 2, 0.05)

    def main_focused(self, shot=None):
        """Whether the main window's caption is drawn active: its title dark, not grey."""
        shot = shot or self.screenshot("caption")
        left, top, right, _ = self.layout().field
        if top - 41 < self.desktop.output_box()[1]:
            return True  # full screen: no caption to tell by
        centre = (left + right) // 2
        box = (centre - 60, top - 41, centre + 60, top - 25)
        return sum(1 for p in shot.crop(box).getdata() if max(p) < 80) > 15

    def _open_popup(self, action):
        # Keys sent before the menu is up would reach the main window and steer.
        action()
        if not wait_for(lambda: self.popup(self.screenshot("popup")), 5, 0.1):
            raise AssertionError("the menu did not open")

    def popup(self, shot):
        """Whether a menu hangs over the top left of the playfield: its second row, white."""
        left, top, _, _ = self.layout().field
        return count_colour(shot, (255, 255, 255), (left, top + 24, left + 200, top + 40)) > 1000

    def click(self, x, y, button=1):
        # Qt's decoration acts on where the pointer last moved within it.
        self.xdo("mousemove", "--sync", str(x - 5), str(y))
        super().click(x, y, button)

    def window_over_field(self, shot=None):
        """The screen box (left, top, right, bottom), inclusive, of the light
        window standing over the playfield, decoration and all; or None."""
        shot = shot or self.screenshot("over")
        mask = colour_mask(shot, self.LIGHT, 0, self.layout().field)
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


# Places in the options window, relative to its client area.
OPTION_PLACES = {"Easy": (50, 52), "Medium": (55, 84), "Difficult": (55, 116),
                 "Normal speed": (60, 84), "Turbo": (60, 113), "OK": (346, 51)}
# The middle of each item's radio button on its page, where the dot of the chosen one shows.
OPTION_DOTS = {"Level": {"Easy": (30, 52), "Medium": (30, 84), "Difficult": (30, 116)},
               "Speed": {"Normal speed": (41, 84), "Turbo": (41, 113)}}


class StarOutOfReach(Exception):
    pass


class CraftStuck(AssertionError):
    """The craft did not go where the keys sent it."""


class Pilot:
    """Steers the craft by the arrow keys and catches stars, looking only at the screen."""

    def __init__(self, game):
        self.game = game
        self.layout = game.layout()
        self.pos = START_PLACE  # where the game has the craft, as far as the screen showed
        self.outcomes = []

    @property
    def step(self):
        """The craft's step, as the speed chosen last sets it."""
        return self.game.step

    def shot(self):
        return self.game.screenshot("pilot")

    def see_craft(self, shot):
        return see_craft(shot, self.layout)

    def see_star(self, shot):
        return see_star(shot, self.layout)

    def wait_star(self, timeout=5):
        return wait_for(lambda: self.see_star(self.shot()), timeout, 0.1)

    def _grid(self, now, limit, step=None):
        """Every place the craft can reach along one axis, from `now` in steps of
        `step` (the pilot's own by default), lowest first."""
        step = step or self.step
        lowest = now
        while lowest > 0:
            lowest -= step
        places = []
        v = lowest
        while v < limit:
            places.append(v)
            if v + step >= limit:
                break
            v += step
        return places

    def aim(self, stars):
        """A reachable craft place that touches every star place in stars, a pixel to spare."""
        xlow, xhigh, ylow, yhigh = touch_box(stars)
        for spare in (1, 0):
            xs = [x for x in self._grid(self.pos[0], FIELD_SIZE[0]) if xlow + spare < x < xhigh - spare]
            ys = [y for y in self._grid(self.pos[1], FIELD_SIZE[1]) if ylow + spare < y < yhigh - spare]
            if xs and ys:
                return (min(xs, key=lambda x: abs(x - (xlow + xhigh) / 2)),
                        min(ys, key=lambda y: abs(y - (ylow + yhigh) / 2)))
        raise StarOutOfReach(f"star at {stars}, craft at {self.pos}, step {self.step}")

    def reach(self, place, keys):
        """Where the game's steering takes the craft from place by these keys:
        left and up look at the place before the step, right and down after it."""
        x, y = place
        for key in keys:
            if key == "Right" and x + self.step < FIELD_SIZE[0]:
                x += self.step
            elif key == "Down" and y + self.step < FIELD_SIZE[1]:
                y += self.step
            elif key == "Left" and x > 0:
                x -= self.step
            elif key == "Up" and y > 0:
                y -= self.step
        return x, y

    @staticmethod
    def hidden(place):
        """A craft 9 pixels or more past the top or left edge shows nothing of itself."""
        return place[0] <= -9 or place[1] <= -9

    def look(self, expected, timeout=3):
        """The screenshot and the craft's place once it shows at expected, or
        what shows when timeout runs out. A catch wipes the craft with the sky
        and a sprite may draw over it: pressing a key the steering ignores
        draws it again where it stands."""
        seen = shot = None
        end = time.monotonic() + timeout
        while True:
            shot = self.shot()
            seen = self.see_craft(shot)
            if seen == tuple(expected) or time.monotonic() > end:
                return shot, seen
            if seen is None:
                self.game.key("x")
            time.sleep(0.05)

    def steer(self, target, delay_ms=5):
        """Presses arrows until the screen shows the craft at target; returns the last screenshot."""
        # Keys pressed elsewhere (held arrows, another pilot) may have moved it.
        shot = self.shot()
        self.pos = self.see_craft(shot) or self.pos
        for _ in range(6):
            dx = round((target[0] - self.pos[0]) / self.step)
            dy = round((target[1] - self.pos[1]) / self.step)
            keys = (["Right"] * dx if dx > 0 else ["Left"] * -dx) + (["Down"] * dy if dy > 0 else ["Up"] * -dy)
            expected = self.reach(self.pos, keys)
            # Keys go to the focused window, which a message or side window may have taken.
            if self.game.xdo("getactivewindow").strip() != self.game.window:
                self.game.activate(self.game.window)
            self.game.key(*(keys or ["x"]), delay_ms=delay_ms)
            shot, seen = self.look(expected, timeout=0.5 if self.hidden(expected) else 3)
            if keys and seen == self.pos != expected and len(self.game.windows()) > 1:
                # A message or side window took the keys.
                raise CraftStuck(f"the keys did not move the craft from {self.pos}; "
                                 f"windows: {self.game.windows()}")
            # Unseen, it is past the edge or under a sprite: it went where the keys sent it.
            self.pos = seen or expected
            if self.pos == tuple(target) or (seen is None and not self.hidden(expected)):
                return shot
        raise CraftStuck(f"the craft does not reach {target}; it shows at {self.pos}; "
                         f"windows: {self.game.windows()}")

    def find_star(self):
        """Where the star stands: the places it may be in, one when it is seen.
        Unseen longer than the face takes to jump off it, it is in the
        top-left corner, where it shows a pixel or none."""
        places = wait_for(lambda: star_places(self.shot(), self.layout), FACE_MOVE_SECONDS + 2, 0.1)
        return places or hidden_star_places()

    def catch_star(self, timeout=30, dismiss=()):
        """Steers onto the star until it jumps elsewhere; returns its new place,
        None if that is where it cannot be seen. Outcome messages titled as in
        `dismiss` are dismissed on the way (the main window takes no keys while
        one is up); their titles are kept in self.outcomes."""
        end = time.monotonic() + timeout
        stars = self.find_star()

        def dismissed():
            return self.dismiss_outcome(dismiss) if dismiss else []

        while time.monotonic() < end:
            dismissed()
            try:
                target = self.aim(stars)
            except StarOutOfReach:
                self.change_grid(stars)
                continue
            try:
                self.steer(target)
            except CraftStuck:
                # The round ended on the way: its message takes the keys until dismissed.
                if dismissed():
                    continue
                raise
            after = wait_for(lambda: star_places(self.shot(), self.layout), 2, 0.1)
            if stars is hidden_star_places():
                # The craft touches every hidden place: a star that shows now came out.
                if after:
                    return after[0]
                continue
            if after is None:
                # Touched, it left for a place where it does not show (seen: the corner).
                return None
            if not any(abs(a[0] - s[0]) <= 2 and abs(a[1] - s[1]) <= 2 for a in after for s in stars):
                return after[0]
            stars = after
        where = "in the top-left corner, unseen" if stars is hidden_star_places() else f"at {stars}"
        self.game.keep(self.game.screenshot("not-caught"), f"not-caught-{self.pos[0]}-{self.pos[1]}")
        raise AssertionError(f"the star {where} was not caught; craft at {self.pos}; "
                             f"windows: {self.game.windows()}")

    def change_grid(self, stars):
        """A star right at the top or left edge (top or left -15) can be
        out of reach of the grid the craft moves on: it stops at -5 going up or
        left. Steps of the other length, begun from the right row or column,
        end further out."""
        other = 15 if self.step == 10 else 10

        def start(now, limit, low, high):
            grid = self._grid(now, limit)
            # Places on this grid from which the other grid reaches the star.
            places = [v for v in grid if any(low < u < high for u in self._grid(v, limit, other))]
            if not places:
                # None leads there at once: onto the grid that goes lowest, and again from there.
                best = min(self._grid(v, limit, other)[0] for v in grid)
                places = [v for v in grid if self._grid(v, limit, other)[0] == best]
            return min(places, key=lambda v: abs(v - now))
        xlow, xhigh, ylow, yhigh = touch_box(stars)
        self.steer((start(self.pos[0], FIELD_SIZE[0], xlow, xhigh),
                    start(self.pos[1], FIELD_SIZE[1], ylow, yhigh)))
        self.game.choose_speed("Turbo" if other == 15 else "Normal speed")

    def nudge(self, steps=3):
        """Shows the game still takes keys: draws the craft where it stands (any
        key does), then steers it `steps` steps towards the middle on both
        axes. Returns where the screen shows it and where it was sent. A round
        may end meanwhile: its message is dismissed, as a player would."""
        seen = self.find_craft()
        if seen is None:
            # Wholly past the top or left edge it shows nothing; a step right and down brings it in.
            self.game.key("Right", "Down")
            seen = self.find_craft()
        if seen is None:
            self.game.keep(self.shot(), "craft-unseen")
            raise CraftStuck("the craft does not show, neither where it stood nor a step right and down; "
                             f"windows: {self.game.windows()}")
        self.pos = seen
        target = tuple(v + (steps if v < size // 2 else -steps) * self.step for v, size in zip(self.pos, FIELD_SIZE))
        try:
            self.steer(target)
        except CraftStuck:
            if not self.dismiss_outcome():
                raise
            self.steer(target)
        return self.pos, target

    def dismiss_outcome(self, titles=OUTCOMES):
        """Dismisses the messages with these titles; returns the titles seen."""
        seen = self.game.dismiss(*titles)
        if seen:
            self.outcomes.extend(seen)
            self.game.activate(self.game.window)
        return seen

    def find_craft(self, timeout=5):
        """Where the craft shows once a key the steering ignores has drawn it."""
        def drawn():
            if not self.dismiss_outcome():
                self.game.activate(self.game.window)
            self.game.key("x")
            return self.see_craft(self.shot())
        return wait_for(drawn, timeout)

    def move_away(self, place=(315, 335)):
        """Parks the craft far from the star's start place (and the face's)."""
        self.steer((min(self._grid(self.pos[0], FIELD_SIZE[0]), key=lambda x: abs(x - place[0])),
                    min(self._grid(self.pos[1], FIELD_SIZE[1]), key=lambda y: abs(y - place[1]))))


def see_craft(shot, layout):
    """The craft's (x, y) in playfield pixels, if it is drawn: its red fill is x+1 … x+8."""
    box = find_colour(shot, RED, layout.field)
    if not box or box[2] - box[0] > 9 or box[3] - box[1] > 9:
        return None
    ox, oy = layout.origin
    # Narrower than its fill away from the left and top edges, a sprite covers
    # part of it: where it stands cannot be told (seen: (36, 1) for (35, 0)).
    if (box[0] > ox and box[2] - box[0] < 7) or (box[1] > oy and box[3] - box[1] < 7):
        return None
    # Past the playfield's left or top edge only the far side shows.
    x = box[2] - ox - 8 if box[0] == ox and box[2] - box[0] < 7 else box[0] - ox - 1
    y = box[3] - oy - 8 if box[1] == oy and box[3] - box[1] < 7 else box[1] - oy - 1
    return x, y


def see_star(shot, layout):
    """The star's (left, top) in playfield pixels, when a star frame (not the sparkle) shows."""
    places = star_places(shot, layout)
    return places[0] if places else None


def star_places(shot, layout):
    """The places the star showing may stand at: one, unless the playfield's
    top or left edge cuts off so much that the part showing fits several."""
    left, top, right, bottom = layout.field
    mask = colour_mask(shot, STAR_OUTLINE, 0, layout.field)
    bbox = mask.getbbox()
    # A star mostly past the top or left edge shows only a few pixels of its rim.
    if not bbox or mask.histogram()[255] < (2 if bbox[0] == 0 or bbox[1] == 0 else 12):
        return []
    if bbox[2] - bbox[0] > 18 or bbox[3] - bbox[1] > 18:
        # Something else of that colour: keep the densest cluster.
        crop = mask.crop(bbox)
        points = [(i % crop.width, i // crop.width) for i, v in enumerate(crop.getdata()) if v]
        mx = sorted(p[0] for p in points)[len(points) // 2]
        my = sorted(p[1] for p in points)[len(points) // 2]
        near = [p for p in points if abs(p[0] - mx) <= 9 and abs(p[1] - my) <= 9]
        bbox = (bbox[0] + min(p[0] for p in near), bbox[1] + min(p[1] for p in near),
                bbox[0] + max(p[0] for p in near) + 1, bbox[1] + max(p[1] for p in near) + 1)
    l, t, r, b = bbox[0], bbox[1], bbox[2] - 1, bbox[3] - 1
    if l >= 17 and t >= 17:
        # The rim spans 15 or 17 pixels around the frame's centre at (8, 8).
        return [(round((l + r) / 2 - 8), round((t + b) / 2 - 8))]
    # Near the top or left edge the star may be cut, and the rim's middle is
    # not the star's: the places (from -15, where it is placed from) whose rim,
    # cut the same way, is the one showing (seen: (548, -14) guessed for a
    # star at -15, out of the craft's reach).
    crop = mask.crop(bbox)
    shown = {(bbox[0] + i % crop.width, bbox[1] + i // crop.width) for i, v in enumerate(crop.getdata()) if v}

    def unmatched(place):
        return min(len(cut ^ shown) for cut in ({(x + place[0], y + place[1]) for x, y in rim
                                                 if x + place[0] >= 0 and y + place[1] >= 0}
                                                for rim in star_rims()))
    # The rim starts in the frame's first or second column and row.
    xs = range(-15, l + 1) if l < 17 else [round((l + r) / 2 - 8)]
    ys = range(-15, t + 1) if t < 17 else [round((t + b) / 2 - 8)]
    fits = {place: unmatched(place) for place in ((x, y) for x in xs for y in ys)}
    best = min(fits.values())
    # The craft drawn over part of the rim leaves no exact fit: the closest.
    return [place for place, n in fits.items() if n == best]


@functools.cache
def star_frames():
    """The star's frames that show its rim, from the game's own artwork (the sparkle left out)."""
    strip = Image.open(Path(__file__).resolve().parents[2] / "assets" / "Gold.bmp").convert("RGB")
    frames = [strip.crop((17 * i, 0, 17 * i + 17, 17)) for i in range(strip.width // 17)]
    return [f for f in frames if colour_mask(f, STAR_OUTLINE).getbbox()]


@functools.cache
def star_rims():
    """Each star frame's rim pixels, (x, y) within the frame."""
    rims = []
    for frame in star_frames():
        mask = colour_mask(frame, STAR_OUTLINE)
        rims.append({(i % 17, i // 17) for i, v in enumerate(mask.getdata()) if v})
    return rims


def touch_box(stars):
    """Exclusive bounds (x low, x high, y low, y high) of the craft places
    that touch a star at every one of these (left, top) places."""
    return (max(l for l, _ in stars) - 10, min(l for l, _ in stars) + 15,
            max(t for _, t in stars) - 15, min(t for _, t in stars) + 10)


@functools.cache
def hidden_star_places():
    """The star places, all in the playfield's top-left corner, at which
    see_star sees neither star frame: the rim's corner has no outline.
    Worked out when first asked (it takes most of a second); always the same list."""
    frames = star_frames()
    layout = Layout((0, 0, 40, 40 + PANEL_HEIGHT), 0)
    hidden = []
    for left in range(-15, 1):
        for top in range(-15, 1):
            def seen(frame):
                shot = Image.new("RGB", (40, 40 + PANEL_HEIGHT), (40, 100, 200))
                shot.paste(frame, (left, top))
                return see_star(shot, layout)
            if not any(seen(f) for f in frames):
                hidden.append((left, top))
    return hidden


def colour_mask(image, colour, tolerance=0, box=None):
    """A black-and-white picture of where the colour is (within tolerance per channel)."""
    region = image.crop(box) if box else image
    bands = region.split()
    masks = [band.point([255 if abs(v - c) <= tolerance else 0 for v in range(256)])
             for band, c in zip(bands, colour)]
    return ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2])


def count_colour(image, colour, box=None, tolerance=0):
    return colour_mask(image, colour, tolerance, box).histogram()[255]


def find_colour(image, colour, box=None, tolerance=0):
    """Bounding box (left, top, right, bottom), inclusive, of the pixels of this colour, or None."""
    bbox = colour_mask(image, colour, tolerance, box).getbbox()
    if not bbox:
        return None
    dx, dy = (box[0], box[1]) if box else (0, 0)
    return bbox[0] + dx, bbox[1] + dy, bbox[2] - 1 + dx, bbox[3] - 1 + dy


def wav_peak(path):
    """Largest absolute sample of a 16-bit WAV file, 0 … 32768."""
    with wave.open(str(path)) as w:
        frames = w.readframes(w.getnframes())
    samples = memoryview(frames).cast("h")
    return max((abs(s) for s in samples), default=0)

