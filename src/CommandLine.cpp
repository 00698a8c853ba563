/*
 * Reads the command line before Qt opens any display and decides whether the game may start. parse
 * classifies argv into a Request, letting Qt's own options through and keeping the values of
 * -platform and -display. missingDisplay then works out which platform Qt would pick and tries to
 * connect to its X server or Wayland socket. handle runs the two in that order and only builds a
 * QCoreApplication when something must be printed, returning the exit code, or nothing when the
 * game should start.
 */
#include "CommandLine.h"

#include "GameInfo.h"
#include "Translations.h"
#include "kit/DesktopPlatform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace CommandLine {
namespace {

// Used in every message and in the usage line, whatever argv[0] holds.
constexpr char Program[] = "zozirovi";

// Qt's own options (QCoreApplication, QGuiApplication, QApplication and the
// xcb platform of Qt 6.4), taken with one dash or two.
constexpr std::array<std::string_view, 17> QtOptionsWithValue = {
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin",
    "-qwindowgeometry", "-qwindowicon", "-qwindowtitle", "-session",
    "-style", "-stylesheet", "-display", "-geometry", "-title", "-icon", "-name", "-visual",
    "-qmljsdebugger"};
// These take no value, so they are skipped without consuming the next argument.
constexpr std::array<std::string_view, 7> QtFlags = {
    "-reverse", "-widgetcount", "-nograb", "-dograb", "-testability", "-qdevel", "-qdebug"};
// Taken as -option=value too.
constexpr std::array<std::string_view, 3> QtOptionsJoined = {"-qmljsdebugger=", "-style=", "-stylesheet="};

// Exact match only; "-style=fusion" is not found here.
template <std::size_t N>
bool listed(const std::array<std::string_view, N> &names, std::string_view arg)
{
    for (std::string_view name : names) {
        if (arg == name)
            return true;
    }
    return false;
}

// Prefix match: "-style=fusion" matches "-style=". substr clamps, so an argument shorter than the
// prefix simply compares unequal.
template <std::size_t N>
bool startsWithOneOf(const std::array<std::string_view, N> &prefixes, std::string_view arg)
{
    for (std::string_view prefix : prefixes) {
        if (arg.substr(0, prefix.size()) == prefix)
            return true;
    }
    return false;
}

// Whether a Wayland compositor listens at WAYLAND_DISPLAY (wayland-0 when unset),
// found as libwayland finds it: a path, or a name in XDG_RUNTIME_DIR.
bool waylandCompositorAnswers()
{
    // Any value in WAYLAND_SOCKET counts as an answer, without trying to connect.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return true;
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    // A bare name is joined to the runtime directory, so "wayland-0" with
    // XDG_RUNTIME_DIR=/run/user/5 becomes /run/user/5/wayland-0; with no runtime directory there
    // is nothing to try.
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // address is zero-filled, and the >= test keeps at least one byte for the terminating NUL; a
    // path too long to fit counts as no compositor rather than being cut short.
    if (std::size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // A successful connect means something listens on the socket; the socket is closed whatever
    // the outcome.
    const bool answers = connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

// The -display value, when given, is reported in place of the environment variable.
QString described(const char *variable, const std::string &fromOption)
{
    if (!fromOption.empty())
        return QStringLiteral("-display %1").arg(QString::fromLocal8Bit(fromOption.c_str()));
    if (qEnvironmentVariableIsEmpty(variable))
        //: an environment variable that is not set, as in "DISPLAY (not set)"
        return QCoreApplication::translate("CommandLine", "%1 (not set)").arg(QLatin1String(variable));
    return QStringLiteral("%1=%2").arg(QLatin1String(variable), qEnvironmentVariable(variable));
}

void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QString usage()
{
    return QCoreApplication::translate("CommandLine",
        "Usage: %1 [OPTION]...\n"
        "Steer a small craft and catch the gold star.\n"
        "\n"
        "  -h, --help       show this help and exit\n"
        "  -v, --version    show the version and exit\n"
        "\n"
        "Qt's own options are accepted too, such as -platform xcb or -platform wayland,\n"
        "-display, -geometry, -style and -reverse; QT_QPA_PLATFORM chooses the\n"
        "platform as well.\n").arg(QLatin1String(Program));
}

} // namespace

Request parse(int argc, char **argv)
{
    Request request;
    // Starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help" || arg == "-help") {
            request.kind = Request::Help;
            return request;
        }
        if (arg == "-v" || arg == "--version") {
            request.kind = Request::Version;
            return request;
        }
        // Qt takes its options with two dashes as with one.
        std::string_view option = arg.substr(0, 2) == "--" ? arg.substr(1) : arg;
        // The two-dash form has already been cut to one dash, so "--platform" is looked up as
        // "-platform".
        if (listed(QtOptionsWithValue, option)) {
            // An option that needs a value but ends argv is reported as typed, with its dashes.
            if (i + 1 >= argc) {
                request.kind = Request::MissingValue;
                request.argument = arg;
                return request;
            }
            // The value is consumed here; a repeated -platform or -display overwrites the earlier
            // one.
            ++i;
            if (option == "-platform")
                request.platform = argv[i];
            else if (option == "-display")
                request.display = argv[i];
        } else if (listed(QtFlags, option) || startsWithOneOf(QtOptionsJoined, option)) {
            continue;
        } else {
            // "-x" is an unknown option; a bare word, or "-" alone, is an unexpected argument.
            request.kind = arg.substr(0, 1) == "-" && arg.size() > 1 ? Request::UnknownOption
                                                                    : Request::UnexpectedArgument;
            request.argument = arg;
            return request;
        }
    }
    return request;
}

std::string missingDisplay(const Request &request)
{
    std::string platform = request.platform;
    // The -platform option wins over QT_QPA_PLATFORM.
    if (platform.empty())
        platform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    bool answers = false;
    if (platform.empty()) {
        // As DesktopPlatform chooses: X11 while it answers, else a session's Wayland.
        answers = DesktopPlatform::xServerAnswers(request.display.c_str())
                  || (DesktopPlatform::waylandSession() && waylandCompositorAnswers());
    } else {
        // Qt tries each of "name[:options];name..." in turn; only X11 and
        // Wayland need a server here, the others (offscreen, vnc...) are Qt's own.
        std::string_view rest = platform;
        // Stops at the first candidate that answers. With "wayland;xcb", "wayland" is tried first;
        // if it fails, rest becomes "xcb", which equals its own candidate, so the loop ends after
        // it.
        while (!answers) {
            const std::string_view candidate = rest.substr(0, rest.find(';'));
            // Options after ':' are dropped, so "xcb:foo" is tried as "xcb". The seven-character
            // prefix test also covers names such as "wayland-egl".
            const std::string_view name = candidate.substr(0, candidate.find(':'));
            if (name == "xcb")
                answers = DesktopPlatform::xServerAnswers(request.display.c_str());
            else if (name.substr(0, 7) == "wayland")
                answers = waylandCompositorAnswers();
            else
                answers = true;
            if (candidate.size() == rest.size())
                break;
            rest.remove_prefix(candidate.size() + 1);
        }
    }
    if (answers)
        return {};
    // The message names both places that were tried, whichever platform was asked for.
    return QCoreApplication::translate("CommandLine",
               "%1: no display to open: no X server answers at %2 and no Wayland compositor at %3\n")
        .arg(QLatin1String(Program), described("DISPLAY", request.display), described("WAYLAND_DISPLAY", {}))
        .toStdString();
}

std::optional<int> handle(int argc, char **argv)
{
    const Request request = parse(argc, argv);
    // The common case, a playable command line with an answering display, returns before any
    // QCoreApplication is created.
    if (request.kind == Request::Play && missingDisplay(request).empty())
        return std::nullopt;
    // Said in the player's language; a core application needs no display.
    QCoreApplication app(argc, argv);
    Translations::install();
    const QString argument = QString::fromLocal8Bit(request.argument.c_str());
    const QString hint = QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.\n")
                             .arg(QLatin1String(Program));
    switch (request.kind) {
    case Request::Help:
        print(stdout, usage());
        return 0;
    case Request::Version:
        print(stdout, QStringLiteral("%1 %2\n").arg(QLatin1String(Program), QLatin1String(GameInfo::Version)));
        return 0;
    case Request::UnknownOption:
        print(stderr, QCoreApplication::translate("CommandLine", "%1: unknown option '%2'\n")
                          .arg(QLatin1String(Program), argument) + hint);
        // Command-line faults exit with 2, after the hint that points to --help.
        return 2;
    case Request::MissingValue:
        print(stderr, QCoreApplication::translate("CommandLine", "%1: option '%2' needs a value\n")
                          .arg(QLatin1String(Program), argument) + hint);
        return 2;
    case Request::UnexpectedArgument:
        print(stderr, QCoreApplication::translate("CommandLine", "%1: unexpected argument '%2'\n")
                          .arg(QLatin1String(Program), argument) + hint);
        return 2;
    case Request::Play:
        break;
    }
    // Only Play requests whose display did not answer get this far. The check runs again now that
    // translations are installed, so the line comes out in the player's language.
    const std::string missing = missingDisplay(request);
    if (!missing.empty()) {
        print(stderr, QString::fromStdString(missing));
        return 1;
    }
    return std::nullopt;
}

} // namespace CommandLine
