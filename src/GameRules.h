#pragma once

#include <QRandomGenerator>
#include <QString>
#include <vector>

// The game's rules on plain values, apart from any window.
namespace GameRules {

// Key codes the steering understands.
constexpr int KeyLeft = 37;
constexpr int KeyUp = 38;
constexpr int KeyRight = 39;
constexpr int KeyDown = 40;

struct Place
{
    int x = 0;
    int y = 0;
    friend bool operator==(const Place &, const Place &) = default;
};

// Returns the craft's place after one key press. Left and up look at the place
// before the step, right and down at the place after it.
Place steer(Place craft, int key, int step, int fieldWidth, int fieldHeight);

// Returns true when a craft at (craftX, craftY) touches a sprite at (left, top).
// Only the two corners take part, not the sizes.
bool touches(int craftX, int craftY, int left, int top);

// The successive values one axis of a sprite takes while it is placed: one
// draw for each i from threshold to fieldSize / 10, from 0 … 10·i − 1, less
// offset. Empty when the field is too small for the threshold.
std::vector<int> placementPasses(int fieldSize, int threshold, int offset, QRandomGenerator &random);

// Half the goal, which fills the first sack.
constexpr int halfGoal(int starGoal) { return starGoal / 2; }

// Milliseconds left before the time runs out with the bar at `position`: the
// round ends at 1, a tick every clockMs takes a step, two in Turbo (one from 2).
constexpr int timeLeftMs(int position, bool turbo, int clockMs)
{
    return (turbo ? position / 2 : position - 1) * clockMs;
}

// The warning due when the time left goes from `beforeMs` to `afterMs`: the
// seconds of the mark it passed (10 or 5), or 0.
int timeWarning(int beforeMs, int afterMs);

// Where the star is from the craft, for a player who cannot see it, such as
// "Star 120 px right, 40 px up".
QString whereIsTheStar(Place craft, Place star);

} // namespace GameRules
