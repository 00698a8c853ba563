#include "GameRules.h"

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

bool touches(int craftX, int craftY, int left, int top)
{
    return left - 10 < craftX && craftX < left + 15 && top - 15 < craftY && craftY < top + 10;
}

std::vector<int> placementPasses(int fieldSize, int threshold, int offset, QRandomGenerator &random)
{
    std::vector<int> passes;
    const int cells = fieldSize / 10;
    for (int i = threshold; i <= cells; ++i)
        passes.push_back(int(random.bounded(10 * i)) - offset);
    return passes;
}

} // namespace GameRules
