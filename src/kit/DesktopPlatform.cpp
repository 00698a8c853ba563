/*
 * Picks the Qt platform from the session, and reads key-repeat timing from the X server. arguments
 * adds a -platform option only in a Wayland session where the player chose none. It picks xcb when
 * xServerAnswers can open a connection and wayland otherwise. isWayland caches the platform Qt
 * actually started with. keyRepeat queries the XKB controls through Qt's own xcb connection. When
 * there is no connection, no XKB, or a zero value, it returns the defaults of 600 ms delay and 40
 * ms interval.
 */
#include "DesktopPlatform.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
// The XKB header names a field `explicit`, which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace DesktopPlatform {
namespace {

bool platformGiven(int argc, char **argv)
{
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    }
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

bool xServerAnswers(const char *displayName)
{
    // With no name and no DISPLAY there is nothing to connect to, so no connection is tried.
    if ((displayName == nullptr || *displayName == '\0') && qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // xcb_connect returns a connection object even when it fails, so the error is read from it and
    // it is always disconnected.
    xcb_connection_t *connection = xcb_connect(displayName, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool waylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
           || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

std::vector<char *> arguments(int argc, char **argv)
{
    // Copies the pointers, not the strings, which is why the result stays valid only as long as
    // argv.
    std::vector<char *> args(argv, argv + argc);
    // Outside a Wayland session Qt picks X11 by itself; asking the X server
    // costs a connection, so only where the answer matters.
    if (!platformGiven(argc, argv) && waylandSession()) {
        // Static char arrays, because the pointers must outlive this call and argv entries are
        // non-const.
        static char option[] = "-platform";
        static char xcb[] = "xcb";
        static char wayland[] = "wayland";
        args.push_back(option);
        args.push_back(xServerAnswers() ? xcb : wayland);
    }
    // The terminating null is not an argument; the count to pass Qt is size() - 1.
    args.push_back(nullptr);
    return args;
}

bool isWayland()
{
    // The first answer is kept, so this must first be called after the QGuiApplication exists.
    static const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return wayland;
}

KeyRepeat keyRepeat()
{
    KeyRepeat repeat;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers as X11 but has no connection.
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return repeat;
    // XKB version 1.0 must be negotiated before any other XKB request on the connection.
    xcb_xkb_use_extension_reply_t *use =
        xcb_xkb_use_extension_reply(connection, xcb_xkb_use_extension(connection, 1, 0), nullptr);
    const bool xkb = use && use->supported;
    // xcb replies are malloc'd and released with free; a null reply is harmless.
    std::free(use);
    if (!xkb)
        return repeat;
    xcb_xkb_get_controls_reply_t *controls =
        xcb_xkb_get_controls_reply(connection, xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    // A zero delay or interval leaves both defaults in place.
    if (controls && controls->repeatDelay > 0 && controls->repeatInterval > 0)
        repeat = {controls->repeatDelay, controls->repeatInterval};
    std::free(controls);
    return repeat;
}

} // namespace DesktopPlatform
