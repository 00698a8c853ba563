"""What a failing case says: the step it was at, where its screenshots go, and
the TestCase that describes every game it left running when it fails."""

import contextlib
import functools
import os
import sys
import time
import unittest
from pathlib import Path


_STEP = ["setting up"]
_T0 = time.monotonic()


def step(text):
    """Names what the test does now: the log keeps the trail, a failure report the last one."""
    _STEP[0] = text
    print(f"[{time.monotonic() - _T0:6.1f} s] {text}", file=sys.stderr, flush=True)


def current_step():
    """What the test said it was doing last (see step)."""
    return _STEP[0]


def artifacts():
    """Where failure screenshots go: ZOZIROVI_E2E_ARTIFACTS, or e2e-artifacts in the current folder."""
    folder = Path(os.environ.get("ZOZIROVI_E2E_ARTIFACTS") or Path.cwd() / "e2e-artifacts")
    folder.mkdir(parents=True, exist_ok=True)
    return folder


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
