#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QString>

// Values the main window and the options window share, in one place.
namespace GameValues {

// Stars to win a round, by the Level group's item: Easy, Medium, Difficult.
inline constexpr int LevelGoals[] = {20, 50, 100};

// The round's clock: one tick of the time bar.
inline constexpr int ClockInterval = 600;

// The Speed group's items, and the craft's step in pixels for each.
inline constexpr int NormalItem = 0;
inline constexpr int TurboItem = 1;
inline constexpr int NormalStep = 10;
inline constexpr int TurboStep = 15;

// The craft's fill, and the previews of it in the options window.
inline const QColor clRed(255, 0, 0);

// The main window's caption once a sound cue could not play.
inline QString soundWarning()
{
    //: The main window's title once a sound file is missing or cannot play.
    return QCoreApplication::translate("GameValues",
                                       "Application not properly installed ! can not found *.wav file, sound is off");
}

} // namespace GameValues
