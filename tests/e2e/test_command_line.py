"""The command line as a terminal user meets it: --help and --version answer
with no display at all, a mistyped option is refused, no display to open is
said in one line with exit status 1 (not Qt's abort), and Qt's own options
still reach Qt."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from facts import TITLE  # noqa: E402
from report import E2ETest  # noqa: E402
from desktop import Desktop  # noqa: E402

EXE = os.environ["ZOZIROVI_EXE"]
VERSION = os.environ["ZOZIROVI_VERSION"]
HINT = "Try 'zozirovi --help' for more information.\n"
# Nothing to open and nothing chosen: no X server, no compositor, no platform.
NO_DISPLAY = {k: v for k, v in os.environ.items()
              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE")}


def started(args, **env):
    return subprocess.run([EXE, *args], env=dict(NO_DISPLAY, **env), capture_output=True, text=True, timeout=30)


class WithoutDisplay(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # An empty runtime folder: no compositor's socket (wayland-0) is found by chance.
        runtime = tempfile.mkdtemp(prefix="zoz-runtime-")
        cls.addClassCleanup(shutil.rmtree, runtime, ignore_errors=True)
        NO_DISPLAY["XDG_RUNTIME_DIR"] = runtime

    def test_help_version_and_mistakes_answer_without_a_display(self):
        # (arguments, exit status, stdout, stderr); None: checked below.
        cases = [
            (["--version"], 0, f"zozirovi {VERSION}\n", ""),
            (["-v"], 0, f"zozirovi {VERSION}\n", ""),
            (["--help"], 0, None, ""),
            (["-platform", "xcb", "-h"], 0, None, ""),
            (["--fullscreen"], 2, "", "zozirovi: unknown option '--fullscreen'\n" + HINT),
            (["-platform"], 2, "", "zozirovi: option '-platform' needs a value\n" + HINT),
            (["round.txt"], 2, "", "zozirovi: unexpected argument 'round.txt'\n" + HINT),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                done = started(args)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertEqual(done.stderr, err)
                if out is not None:
                    self.assertEqual(done.stdout, out)
                else:
                    self.assertTrue(done.stdout.startswith("Usage: zozirovi [OPTION]...\n"), done.stdout)
                    for option in ("--help", "--version", "-platform"):
                        self.assertIn(option, done.stdout)

    def test_no_display_to_open_is_one_line_and_exit_status_1(self):
        cases = [
            ({}, [], "DISPLAY (not set)", "WAYLAND_DISPLAY (not set)"),
            ({"DISPLAY": ":4711", "WAYLAND_DISPLAY": "wayland-gone"}, [],
             "DISPLAY=:4711", "WAYLAND_DISPLAY=wayland-gone"),
            ({}, ["-platform", "xcb"], "DISPLAY (not set)", "WAYLAND_DISPLAY (not set)"),
            ({"QT_QPA_PLATFORM": "wayland"}, [], "DISPLAY (not set)", "WAYLAND_DISPLAY (not set)"),
        ]
        for env, args, x11, wayland in cases:
            with self.subTest(env=env, args=args):
                done = started(args, **env)
                # Qt's abort would be -6 (SIGABRT) with its own lines about plugins.
                self.assertEqual(done.returncode, 1, done.stderr)
                self.assertEqual(done.stdout, "")
                self.assertEqual(done.stderr.count("\n"), 1, done.stderr)
                self.assertTrue(done.stderr.startswith("zozirovi: no display to open: "), done.stderr)
                self.assertIn(x11, done.stderr)
                self.assertIn(wayland, done.stderr)

    def test_offscreen_platform_plays_on_without_a_screen(self):
        # Headless, as a screenshot script or a CI job runs it: past the moment
        # the pads are first looked for (half a second in), then ended.
        game = subprocess.Popen([EXE, "-platform", "offscreen"], env=NO_DISPLAY, cwd=tempfile.gettempdir(),
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        try:
            time.sleep(1.5)  # watching that it stays up
            ended = game.poll()
        finally:
            game.terminate()
            _, err = game.communicate(timeout=10)
        self.assertIsNone(ended, f"the game ended by itself with {ended}: {err}")
        self.assertEqual(game.returncode, -signal.SIGTERM, err)


class QtOptions(E2ETest):
    def test_qt_options_reach_qt(self):
        desktop = self.desktop = Desktop(sound=False)
        self.addCleanup(desktop.close)
        display = desktop.env["DISPLAY"]
        # The X server given only by Qt's -display; then two more of Qt's options.
        for env, args in (({"DISPLAY": ""}, ["-display", display]),
                          ({}, ["--platform", "xcb", "-reverse", "-style=fusion"])):
            with self.subTest(args=args):
                game = desktop.start_game(EXE, env=env, args=args)
                self.assertEqual(game.title(), TITLE)
                self.assertTrue(game.alive())
                game.quit()


if __name__ == "__main__":
    unittest.main(verbosity=2)
