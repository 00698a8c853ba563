#pragma once

#include <QProgressBar>

// A progress bar whose position stays inside its range: setting a value
// outside it pins the bar to the nearer end instead of being ignored.
class ClampedProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit ClampedProgressBar(int minimum, int maximum, QWidget *parent = nullptr);

    int position() const { return value(); }
    // Sets the position, clamped to minimum() … maximum().
    void setPosition(int position);
};
