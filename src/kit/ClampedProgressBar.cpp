#include "ClampedProgressBar.h"

#include <algorithm>

ClampedProgressBar::ClampedProgressBar(int minimum, int maximum, QWidget *parent)
    : QProgressBar(parent)
{
    setRange(minimum, maximum);
    // A fresh QProgressBar reports minimum() - 1 until it is first set.
    setValue(minimum);
    setTextVisible(false);
}

void ClampedProgressBar::setPosition(int position)
{
    setValue(std::clamp(position, minimum(), maximum()));
}
