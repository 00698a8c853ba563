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

// The time bar: full at the start of a round, and the round is lost or passed
// when the clock leaves it at TimeUp.
constexpr int BarMax = 120;
constexpr int TimeUp = 1;
constexpr int FaceBonus = 20;
constexpr int FaceBonusCeiling = 100;
// In Turbo the bar takes two steps a tick, but only one from here.
constexpr int TurboSkipAt = 2;

constexpr bool timeUp(int position) { return position == TimeUp; }

// When the time is up the round is passed with half the goal or more.
constexpr bool timeUpPasses(int score, int goal) { return score >= halfGoal(goal); }

// What the end of a round does besides its message; the score label reads 0
// and the bar is full again either way.
struct RoundEnd
{
    bool holdClock = false;     // the clock waits while the message is up
    bool growFace = false;
    bool applause = false;
    bool secondSack = false;    // shows while the message is up
    bool resetScore = false;    // a lost round keeps Score, though its label reads 0
    bool hideFirstSack = false;
};

// A passed round holds the clock, grows the face, applauds and starts afresh
// (the whole goal shows the second sack meanwhile); a lost one only refills
// the bar and clears the label.
RoundEnd roundEnd(bool passed, bool fullGoal);

// What one tick of the round's clock does.
struct Tick
{
    int stepped = 0;        // the bar after its step down
    bool faceCue = false;   // the face over the craft gives time back...
    int position = 0;       // ...and this is the bar after that
    bool firstSack = false; // half the goal: the first sack shows
    bool won = false;       // the whole goal: the round is won
};

// One tick on plain values, the bar held within 0 … BarMax: the bar steps
// down, the face gives FaceBonus back while the bar is below the ceiling,
// half the goal shows the first sack and the whole goal wins. Whether the
// time is up is read from the bar afterwards, as a won round refills it.
Tick tick(int position, bool turbo, bool craftOnFace, int score, int goal);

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
