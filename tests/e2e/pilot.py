"""The pilot: steers the craft with the arrow keys and catches stars, looking
only at the screen. Its model of steering (where a key puts the craft, the
step at each speed, the edges) mirrors the game's rule from outside on
purpose: it is the oracle the cases check the game against."""

import time

from facts import FACE_MOVE_SECONDS, FIELD_SIZE, OUTCOMES, START_PLACE
from checks import wait_for
from screen import hidden_star_places, see_craft, see_star, star_places, touch_box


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
        return self.game.screenshot()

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
        left and up look at the place before the step, right and down after it.
        It mirrors the game's rule from outside on purpose: the cases check
        the game against this model, not against the game's own code."""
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
        self.game.keep(self.game.screenshot(), f"not-caught-{self.pos[0]}-{self.pos[1]}")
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
