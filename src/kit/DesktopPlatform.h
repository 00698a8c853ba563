#pragma once

#include <vector>

// Which windowing platform the game runs on, and what the windows can rely on there.
namespace DesktopPlatform {

// The command line to start Qt with: argv, and when the player chose no
// platform in a Wayland session, "-platform xcb" while an X server answers
// (its work area, placement and caption buttons are what the windows were
// laid out for) or "-platform wayland" when none does. The pointers stay
// valid as long as argv; the vector ends with a null pointer.
std::vector<char *> arguments(int argc, char **argv);

// Returns true when an X server answers at displayName (DISPLAY when null).
bool xServerAnswers(const char *displayName = nullptr);

// Returns true in a Wayland session: WAYLAND_DISPLAY set or XDG_SESSION_TYPE=wayland.
bool waylandSession();

// Wayland keeps no work area and no client-side placement, never loses a
// window's content when it is uncovered, and lets no client raise a window.
bool isWayland();

struct KeyRepeat
{
    int delayMs = 600;
    int intervalMs = 40;
};

// How a held key repeats on this desktop: the X server's settings, or on
// Wayland, where a client cannot ask, a common default.
KeyRepeat keyRepeat();

} // namespace DesktopPlatform
