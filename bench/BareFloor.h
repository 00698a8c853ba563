#pragma once

#include <QMainWindow>
#include <memory>

// The barest window a Qt game with a stretched sky can be: a QMainWindow with
// a menu bar and the 512 x 512 night sky stretched over it, the size of the
// game's window. Nothing else: no overlay, no timer, no keys, no sound.
std::unique_ptr<QMainWindow> makeBareFloor();
