"""Plays the real game from outside: an X server with a window manager, a
session bus, a sound server with a null sink, key presses and screenshots."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import wave
from pathlib import Path

from PIL import Image

SCREEN = (1280, 1024)
TITLE = "Zozirovi"
DATA_FILES = ("Chmury.bmp", "Buzka.wav", "Star.wav", "Oklaski.wav")


def wait_for(predicate, timeout=10.0, step=0.05):
    """Returns predicate()'s first truthy value, or None after timeout seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return None


class Desktop:
    """Xvfb, openbox, a session D-Bus and (optionally) PulseAudio with a null sink."""

    def __init__(self, sound=True):
        self.tmp = Path(tempfile.mkdtemp(prefix="zoz-e2e-"))
        self.procs = []
        runtime = self.tmp / "runtime"
        runtime.mkdir(mode=0o700)
        self.env = dict(os.environ)
        for key in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "PULSE_SERVER"):
            self.env.pop(key, None)
        self.env.update(XDG_RUNTIME_DIR=str(runtime), HOME=str(self.tmp), LANG="C.UTF-8")
        self._start_x()
        self._start_bus()
        self._spawn(["openbox"])
        wait_for(lambda: self._run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).find("window id") >= 0)
        self.sound = sound
        if sound:
            self._start_pulse()

    def _spawn(self, args, **kw):
        log = open(self.tmp / f"{Path(args[0]).name}.log", "w")
        p = subprocess.Popen(args, env=self.env, stdout=log, stderr=subprocess.STDOUT,
                             start_new_session=True, **kw)
        log.close()
        self.procs.append(p)
        return p

    def _run(self, args, check=False):
        r = subprocess.run(args, env=self.env, capture_output=True, text=True)
        if check and r.returncode != 0:
            raise RuntimeError(f"{args}: {r.stderr}")
        return r.stdout

    def _start_x(self):
        # Xvfb picks a free display itself and tells its number through a pipe.
        w, h = SCREEN
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp"],
                    pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display
        if not wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0):
            raise RuntimeError("Xvfb does not answer")

    def _start_bus(self):
        out = self._run(["dbus-launch", "--sh-syntax"], check=True)
        for line in out.splitlines():
            if line.startswith("DBUS_SESSION_BUS_ADDRESS="):
                self.env["DBUS_SESSION_BUS_ADDRESS"] = line.split("=", 1)[1].rstrip(";").strip("'")
            if line.startswith("DBUS_SESSION_BUS_PID="):
                self.bus_pid = int(line.split("=", 1)[1].rstrip(";"))

    def _start_pulse(self):
        pulse_dir = Path(self.env["XDG_RUNTIME_DIR"]) / "pulse"
        self.env["PULSE_RUNTIME_PATH"] = str(pulse_dir)
        self.env["PULSE_STATE_PATH"] = str(self.tmp / "pulse-state")
        self._spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
                     "--use-pid-file=no", "--load=module-native-protocol-unix",
                     "--load=module-null-sink sink_name=zoznull rate=44100",
                     "--load=module-always-sink"])
        if not wait_for(lambda: subprocess.run(["pactl", "info"], env=self.env,
                                               capture_output=True).returncode == 0):
            raise RuntimeError("PulseAudio did not start")
        self._run(["pactl", "set-default-sink", "zoznull"], check=True)

    def install_game(self, exe, data_files=DATA_FILES):
        """Copies the executable and the named run-time files into a fresh folder."""
        folder = self.tmp / "game"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        shutil.copy2(exe, folder / "zozirovi")
        source = Path(exe).parent
        for name in data_files:
            shutil.copy2(source / name, folder / name)
        return folder / "zozirovi"

    def start_game(self, exe, cwd=None):
        return Game(self, exe, cwd)

    def record(self, path):
        """Starts recording the null sink's monitor into a WAV file."""
        return subprocess.Popen(["parecord", "--device=zoznull.monitor", "--latency-msec=20",
                                 "--file-format=wav", "--rate=22050", "--channels=1", str(path)],
                                env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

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
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.tmp, ignore_errors=True)


class Game:
    """The running executable, driven through the X server only."""

    def __init__(self, desktop, exe, cwd=None):
        self.desktop = desktop
        self.log = open(desktop.tmp / "game-stderr.txt", "w+")
        self.proc = subprocess.Popen([str(exe)], env=desktop.env, cwd=cwd or desktop.tmp,
                                     stdout=subprocess.DEVNULL, stderr=self.log, start_new_session=True)
        self.window = self.find_main_window()
        if not self.window:
            raise RuntimeError("the main window did not appear; stderr: " + self.stderr())
        self.activate(self.window)

    def xdo(self, *args):
        return self.desktop._run(["xdotool", *args])

    def find_main_window(self, timeout=10.0):
        """The game's largest visible window: its main window, whatever its caption says."""
        def look():
            ids = self.xdo("search", "--onlyvisible", "--pid", str(self.proc.pid)).split()
            sized = [(self.geometry(i)[2] * self.geometry(i)[3], i) for i in ids]
            return max(sized)[1] if sized else None
        return wait_for(look, timeout)

    def find_window(self, name, timeout=10.0):
        """Returns the id of a visible window with exactly this title."""
        def look():
            out = self.xdo("search", "--onlyvisible", "--name", f"^{name}$").split()
            return out[-1] if out else None
        return wait_for(look, timeout)

    def title(self, window=None):
        return self.xdo("getwindowname", window or self.window).strip()

    def geometry(self, window=None):
        """(x, y, width, height) of the window's client area on the screen."""
        out = self.desktop._run(["xwininfo", "-id", window or self.window])
        values = {}
        for line in out.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def activate(self, window):
        self.xdo("windowactivate", "--sync", window)
        wait_for(lambda: self.xdo("getactivewindow").strip() == window, 5)

    def key(self, *keys, delay_ms=30):
        self.xdo("key", "--delay", str(delay_ms), *keys)

    def click(self, x, y, button=1):
        self.xdo("mousemove", "--sync", str(x), str(y), "click", str(button))

    def screenshot(self, name="shot"):
        path = self.desktop.tmp / f"{name}.png"
        self.desktop._run(["import", "-window", "root", str(path)], check=True)
        return Image.open(path).convert("RGB")

    def alive(self):
        return self.proc.poll() is None

    def stderr(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def quit(self):
        if self.alive():
            self.proc.terminate()
            try:
                self.proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
        self.log.close()


def wav_peak(path):
    """Largest absolute sample of a 16-bit WAV file, 0 … 32768."""
    with wave.open(str(path)) as w:
        frames = w.readframes(w.getnframes())
    samples = memoryview(frames).cast("h")
    return max((abs(s) for s in samples), default=0)


def find_colour(image, colour, box=None, tolerance=0):
    """Bounding box (left, top, right, bottom) of the pixels of this colour, or None."""
    left, top, right, bottom = box or (0, 0, image.width, image.height)
    px = image.load()
    found = None
    for y in range(top, bottom):
        for x in range(left, right):
            p = px[x, y]
            if all(abs(p[i] - colour[i]) <= tolerance for i in range(3)):
                if found is None:
                    found = [x, y, x, y]
                else:
                    found = [min(found[0], x), min(found[1], y), max(found[2], x), max(found[3], y)]
    return tuple(found) if found else None
