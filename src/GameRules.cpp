#include "GameRules.h"

#include <QStringList>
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
    const auto along = [](int distance, const char *less, const char *more) {
        return QStringLiteral("%1 px %2").arg(std::abs(distance)).arg(QLatin1String(distance < 0 ? less : more));
    };
    QStringList parts;
    if (star.x != craft.x)
        parts.append(along(star.x - craft.x, "left", "right"));
    if (star.y != craft.y)
        parts.append(along(star.y - craft.y, "up", "down"));
    if (parts.isEmpty())
        return QStringLiteral("Star right at the craft");
    return QStringLiteral("Star ") + parts.join(QStringLiteral(", "));
}

} // namespace GameRules
