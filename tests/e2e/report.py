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


def main(**kwargs):
    """unittest.main for a suite of cases, or for one part of it: with
    ZOZIROVI_E2E_PART=k/n, the k-th of every n cases in order of their names,
    so a long suite can run as n tests side by side and none is left out."""
    part = os.environ.get("ZOZIROVI_E2E_PART")
    if part:
        k, n = (int(v) for v in part.split("/"))
        if not 1 <= k <= n:
            raise SystemExit(f"ZOZIROVI_E2E_PART={part}: the part must be 1 to {n}")
        kwargs["testLoader"] = _PartLoader(k, n)
    unittest.main(**kwargs)


class _PartLoader(unittest.TestLoader):
    def __init__(self, k, n):
        super().__init__()
        self.k, self.n = k, n

    def loadTestsFromModule(self, module, *args, **kwargs):
        def cases(suite):
            for test in suite:
                yield from cases(test) if isinstance(test, unittest.TestSuite) else (test,)
        everything = sorted(cases(super().loadTestsFromModule(module, *args, **kwargs)), key=lambda t: t.id())
        return self.suiteClass(everything[self.k - 1::self.n])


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
