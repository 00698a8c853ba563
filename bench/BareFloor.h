#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <memory>

// The barest window a Qt game with a stretched sky can be: a QMainWindow with
// a menu bar and the 512 x 512 night sky stretched over it, the size of the
// game's window. Nothing else: no overlay, no timer, no keys, no sound.
enum class BareSky {
    // A QLabel with scaled contents: it keeps a copy of the sky scaled to the window.
    ScaledCopy,
    // The sky drawn stretched at paint time, drawPixmap(rect(), sky), without
    // smoothing: no copy of the window's size is kept.
    CopyFree,
};

std::unique_ptr<QMainWindow> makeBareFloor(BareSky sky);

// Shows another picture as the sky, as the game shows its clouds.
void setBareFloorSky(QMainWindow *window, const QPixmap &picture);
