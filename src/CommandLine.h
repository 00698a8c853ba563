#pragma once

#include <optional>
#include <string>

// The command line, read before Qt opens a display: --help and --version
// answer without one, a mistyped option is refused, and a missing display is
// said in one line instead of Qt's abort. Qt's own options pass on to Qt.
namespace CommandLine {

struct Request {
    enum Kind { Play, Help, Version, UnknownOption, MissingValue, UnexpectedArgument };
    Kind kind = Play;
    // The argument refused, for the three errors.
    std::string argument;
    // The values of Qt's -platform and -display when given (the last one counts, as in Qt).
    std::string platform;
    std::string display;
};

// Reads argv left to right: the first request for help or the version, or
// the first fault, decides.
Request parse(int argc, char **argv);

// Returns an empty string when the display Qt will open answers, or else the
// one line that says what was tried.
std::string missingDisplay(const Request &request);

// Answers what the command line asks for before the game starts. Returns the
// exit code when the program should end here (0 after --help or --version, 2
// for a faulty command line, 1 with no display), nothing when the game starts.
std::optional<int> handle(int argc, char **argv);

} // namespace CommandLine
