#include "GameRules.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>

namespace GameRules {

Place steer(Place craft, int key, int step, int fieldWidth, int fieldHeight)
{
    switch (key) {
    case KeyDown:
        if (craft.y + step < fieldHeight)
            craft.y += step;
        break;
    case KeyLeft:
        if (craft.x > 0)
            craft.x -= step;
        break;
    case KeyRight:
        if (craft.x + step < fieldWidth)
            craft.x += step;
        break;
    case KeyUp:
        if (craft.y > 0)
            craft.y -= step;
        break;
    default:
        break;
    }
    return craft;
}

namespace {

// Where a craft at (x, y) touches a sprite at (left, top): strictly inside
// left - TouchLeft … left + TouchRight and top - TouchAbove … top + TouchBelow,
// whatever the two sizes are.
constexpr int TouchLeft = 10;
constexpr int TouchRight = 15;
constexpr int TouchAbove = 15;
constexpr int TouchBelow = 10;

// Placement draws in cells of this many pixels.
constexpr int PlacementCell = 10;

// Where the star is from the craft, by [left, in line, right][up, level, down]:
// whole sentences, so a translation may order the parts as its language does.
constexpr const char *WhereTheStarIs[3][3] = {
    {
        //: Where the star is from the craft, for a screen reader; px: pixels.
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px left, %2 px up"),
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px left"),
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px left, %2 px down"),
    },
    {
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px up"),
        QT_TRANSLATE_NOOP("GameRules", "Star right at the craft"),
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px down"),
    },
    {
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px right, %2 px up"),
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px right"),
        QT_TRANSLATE_NOOP("GameRules", "Star %1 px right, %2 px down"),
    },
};

} // namespace

bool touches(int craftX, int craftY, int left, int top)
{
    return left - TouchLeft < craftX && craftX < left + TouchRight && top - TouchAbove < craftY
           && craftY < top + TouchBelow;
}

std::vector<int> placementPasses(int fieldSize, int threshold, int offset, QRandomGenerator &random)
{
    std::vector<int> passes;
    const int cells = fieldSize / PlacementCell;
    for (int i = threshold; i <= cells; ++i)
        passes.push_back(int(random.bounded(PlacementCell * i)) - offset);
    return passes;
}

Tick tick(int position, bool turbo, bool craftOnFace, int score, int goal)
{
    const auto held = [](int p) { return std::clamp(p, 0, BarMax); };
    Tick t;
    t.stepped = position;
    if (turbo && t.stepped != TurboSkipAt)
        t.stepped = held(t.stepped - 1);
    t.stepped = held(t.stepped - 1);
    t.faceCue = craftOnFace && t.stepped < FaceBonusCeiling;
    t.position = t.faceCue ? held(t.stepped + FaceBonus) : t.stepped;
    t.firstSack = score >= halfGoal(goal);
    t.won = score >= goal;
    return t;
}

RoundEnd roundEnd(bool passed, bool fullGoal)
{
    RoundEnd end;
    end.holdClock = end.growFace = end.applause = end.resetScore = end.hideFirstSack = passed;
    end.secondSack = passed && fullGoal;
    return end;
}

int timeWarning(int beforeMs, int afterMs)
{
    for (int seconds : {5, 10}) {
        if (beforeMs > seconds * 1000 && afterMs <= seconds * 1000)
            return seconds;
    }
    return 0;
}

QString whereIsTheStar(Place craft, Place star)
{
    const int right = star.x - craft.x;
    const int down = star.y - craft.y;
    const auto sign = [](int d) { return d < 0 ? 0 : d == 0 ? 1 : 2; };
    QString said = QCoreApplication::translate("GameRules", WhereTheStarIs[sign(right)][sign(down)]);
    if (right && down)
        return said.arg(std::abs(right)).arg(std::abs(down));
    if (right || down)
        return said.arg(std::abs(right ? right : down));
    return said;
}

} // namespace GameRules
