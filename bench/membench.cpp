// Memory and full repaints of the game (in-process, started as its entry
// starts it) or of a bare floor, on whatever screen it is started on:
// resident set after the idle start, after the cloud sky has shown, at
// 8000 x 8000 and after the window is back on the work area; then the time
// a repaint of the whole window takes, from update() until the frame is on
// the X server.
#include "BareFloor.h"
#include "FrameCounter.h"
#include "Application.h"
#include "Unit1.h"
#include "kit/AnimatedImage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ExposeTimeoutMs = 10000;
constexpr int ResizeTimeoutMs = 10000;
constexpr qint64 FrameTimeoutNs = 5'000'000'000;
// Long enough for deferred deletes, the frames after a change and a clock tick or two.
constexpr int SettleMs = 2000;
constexpr QSize Huge(8000, 8000);

void runFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

template<typename Done>
bool runUntil(Done done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// VmRSS and its parts from /proc/self/status, in kB.
std::string memory(const char *prefix)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        for (const char *key : {"VmRSS", "RssAnon", "RssFile", "RssShmem"}) {
            const size_t length = std::strlen(key);
            if (line.compare(0, length, key) != 0 || line.size() <= length || line[length] != ':')
                continue;
            char field[96];
            std::snprintf(field, sizeof field, " %s_%s_kb=%ld", prefix, key, std::atol(line.c_str() + length + 1));
            out += field;
        }
    }
    return out;
}

// update() on the whole window, then until its frame is painted, flushed and on the server.
qint64 timedRepaint(QWidget *window)
{
    BenchApplication *app = benchApp();
    const int before = app->frames;
    QElapsedTimer clock;
    clock.start();
    window->update();
    while (app->frames == before) {
        QCoreApplication::processEvents();
        if (clock.nsecsElapsed() > FrameTimeoutNs) {
            std::fprintf(stderr, "a repaint painted no frame\n");
            std::exit(1);
        }
    }
    syncX();
    return clock.nsecsElapsed();
}

double rankMs(std::vector<qint64> &samples, double p)
{
    std::sort(samples.begin(), samples.end());
    const size_t i = size_t(std::ceil(p * double(samples.size()))) - 1;
    return double(samples[std::min(i, samples.size() - 1)]) / 1e6;
}

} // namespace

int measure(int argc, char *argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    const std::string which = argc > 1 ? argv[1] : "";
    int repaints = 200;
    double idleSeconds = 10;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--repaints") == 0)
            repaints = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--idle") == 0)
            idleSeconds = std::atof(argv[i + 1]);
    }
    if (which != "game" && which != "copyfree" && which != "barefloor") {
        std::fprintf(stderr, "usage: %s game|copyfree|barefloor [--idle S] [--repaints N]\n", argv[0]);
        return 2;
    }
    BenchApplication app(argc, argv);
    if (!app.nativeInterface<QNativeInterface::QX11Application>()) {
        std::fprintf(stderr, "needs the xcb platform (an X server), so painting is real\n");
        return 2;
    }
    const bool game = which == "game";
    std::unique_ptr<QMainWindow> floor;
    // Decoded once and kept, as the game keeps its night sky.
    QPixmap night;
    QWidget *window = nullptr;
    if (game) {
        StartGame();
        window = Form1;
    } else {
        floor = makeBareFloor(which == "copyfree" ? BareSky::CopyFree : BareSky::ScaledCopy);
        night = QPixmap(QStringLiteral(":/floor/Noc.gif"));
        floor->show();
        window = floor.get();
    }
    app.watched = window;
    if (!runUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }, ExposeTimeoutMs)) {
        std::fprintf(stderr, "the main window was not exposed\n");
        return 1;
    }
    runFor(std::max(0, int(idleSeconds * 1000) - int(sinceStart.elapsed())));
    const QRect home = window->geometry();
    std::string line = "window=" + std::to_string(home.width()) + "x" + std::to_string(home.height());
    line += memory("idle");

    if (game) {
        // The round clock would end the round in a modal box.
        Form1->Timer1->stop();
        // The first sack up chooses the clouds, as half the goal does.
        Form1->Image3->setVisible(true);
        LoadSky();
    } else {
        setBareFloorSky(floor.get(), QPixmap(QCoreApplication::applicationDirPath() + QStringLiteral("/Chmury.bmp")));
    }
    runFor(SettleMs);
    line += memory("clouds");

    window->resize(Huge);
    if (!runUntil([&] { return window->size() == Huge; }, ResizeTimeoutMs)) {
        std::fprintf(stderr, "the window stayed at %dx%d, not %dx%d\n", window->width(), window->height(),
                     Huge.width(), Huge.height());
        return 1;
    }
    runFor(SettleMs);
    line += memory("huge");
    window->setGeometry(home);
    if (!runUntil([&] { return window->geometry() == home; }, ResizeTimeoutMs)) {
        std::fprintf(stderr, "the window did not go back to %dx%d\n", home.width(), home.height());
        return 1;
    }
    runFor(SettleMs);
    line += memory("back");

    if (game) {
        Form1->Timer2->stop();
        Form1->AnimatedImageGold->setActive(false);
        Form1->AnimatedImage1->setActive(false);
    }
    std::vector<qint64> samples;
    for (int i = 0; i < repaints / 10 + 1; ++i)
        timedRepaint(window);
    for (int i = 0; i < repaints; ++i)
        samples.push_back(timedRepaint(window));
    char times[128];
    std::snprintf(times, sizeof times, " repaint_median_ms=%.3f repaint_p99_ms=%.3f", rankMs(samples, 0.5),
                  rankMs(samples, 0.99));
    line += times;
    std::printf("%s %s\n", which.c_str(), line.c_str());
    std::fflush(stdout);
    if (game)
        DestroyForms();
    return 0;
}

int main(int argc, char *argv[])
{
    return measure(argc, argv);
}
