"""The test desktop: Xvfb, openbox, a session bus, the accessibility bus and
PulseAudio with a null sink, each started and ended by its own PID; and the
same with weston on it for Wayland clients."""

import contextlib
import os
import random
import re
import shutil
import signal
import subprocess
import tempfile
import time
from pathlib import Path

from PIL import ImageGrab

from facts import DATA_FILES, SCREEN
from checks import wait_for
from game import Game, WaylandGame

RECORDING_RATE = 22050  # of the sink's recordings, mono, 16-bit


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
            # Tests run side by side: the server that answered must be this one,
            # not another test's that took the same number a moment earlier.
            if up and server.poll() is None and self._lock_holder(number) == server.pid:
                self.display = f":{number}"
                self.x_server = server
                return
            self.procs.remove(server)
            if server.poll() is None:
                os.killpg(server.pid, signal.SIGKILL)
            server.wait()
        raise RuntimeError("Xvfb did not start")

    @staticmethod
    def _lock_holder(number):
        try:
            return int(Path(f"/tmp/.X{number}-lock").read_text().strip())
        except (OSError, ValueError):
            return None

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
                                 "--file-format=wav", f"--rate={RECORDING_RATE}", "--channels=1", str(path)],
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
            # No fades: a window that closes is gone from the next frame weston
            # draws, not left half drawn over the game's for a while.
            config = self.tmp / "weston.ini"
            config.write_text("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                              "focus-animation=none\n")
            self._spawn(["weston", "--backend=x11-backend.so", f"--config={config}", "--idle-time=0",
                         f"--socket={self.SOCKET}", f"--width={w}", f"--height={h}"])
            socket = Path(self.env["XDG_RUNTIME_DIR"]) / self.SOCKET
            self.output = wait_for(lambda: socket.exists() and self._run(
                ["xdotool", "search", "--onlyvisible", "--class", "weston"]).split(), 20)
            if not self.output:
                raise RuntimeError("weston did not start: " + (self.tmp / "weston.log").read_text())
            self.output = self.output[0]
            # A window maximised before the shell's panel shows would lie under the panel.
            if not wait_for(self._panel_shows, 20):
                raise RuntimeError("weston's panel did not show: " + (self.tmp / "weston.log").read_text())
            # weston follows the X pointer only once it has seen it enter its window.
            left, top, right, bottom = self.output_box()
            self._run(["xdotool", "mousemove", "--sync", str(max(left - 10, 0)), str(max(top - 10, 0))], check=True)
            self._run(["xdotool", "mousemove", "--sync", str((left + right) // 2), str(bottom - 5)], check=True)
        except BaseException:
            self.close()
            raise

    def _panel_shows(self):
        """Whether the output's top rows show the panel, not the black of a shell still starting."""
        left, top, right, _ = self.output_box()
        strip = ImageGrab.grab(xdisplay=self.display).crop((left, top, right, top + 30))
        return len(set(strip.getdata())) > 10

    def output_box(self):
        """(left, top, right, bottom) of weston's output on the X screen, exclusive."""
        x, y, w, h = self.geometry(self.output)
        return x, y, x + w, y + h

    def start_game(self, exe, cwd=None, env=None, args=None):
        game = WaylandGame(self, exe, cwd, dict({"WAYLAND_DISPLAY": self.SOCKET}, **(env or {})), args)
        self.games.append(game)
        return game
