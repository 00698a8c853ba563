// Times key presses inside the running game (or the floor): from posting a
// QKeyEvent to the main window until its frame has been painted, flushed and
// taken in by the X server. For the game, also d-pad presses on a virtual
// pad: from the press until the same, read as the game reads a pad that wakes it.
#include "FloorWindow.h"
#include "FrameCounter.h"
#include "Application.h"
#include "Unit1.h"
#include "GameRules.h"
#include "kit/AnimatedImage.h"
#include "kit/Gamepads.h"
#include "VirtualPad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#ifdef ZOZ_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr qint64 FrameTimeoutNs = 2'000'000'000;
constexpr int SettleRounds = 3;
constexpr int ExposeTimeoutMs = 10000;
// Lets the window manager's frame and the refit after activation settle.
constexpr int SettleAfterShowMs = 500;

// Lets everything pending run out, untimed.
void settle()
{
    for (int i = 0; i < SettleRounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    syncX();
}

// Waits for the frame after `before` and returns the nanoseconds since clock started.
qint64 untilFlushed(const QElapsedTimer &clock, int before)
{
    BenchApplication *app = benchApp();
    while (app->frames == before) {
        QCoreApplication::processEvents();
        if (clock.nsecsElapsed() > FrameTimeoutNs) {
            std::fprintf(stderr, "a press painted no frame within %lld ms\n",
                         static_cast<long long>(FrameTimeoutNs / 1'000'000));
            std::exit(1);
        }
    }
    syncX();
    return clock.nsecsElapsed();
}

// Posts one key press and returns the nanoseconds until its frame is on the server.
qint64 timedPress(QWidget *window, int key)
{
    const int before = benchApp()->frames;
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::postEvent(window->windowHandle(), new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    return untilFlushed(clock, before);
}

SDL_GameControllerButton dpadFor(int key)
{
    return key == Qt::Key_Right ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT;
}

// What the bench needs to know about the program under test.
class Target
{
public:
    virtual ~Target() = default;
    virtual QWidget *window() const = 0;
    // Stops whatever would paint on its own or open a modal box.
    virtual void quieten() = 0;
    // The next key of a plain (non-catching) press, walking to and fro along a row.
    virtual int plainKey() = 0;
    // Sets up a catch for the next press and returns its key. A wide trail
    // leaves drawing at both far corners of the reachable field, so the catch
    // has to wipe all of it.
    virtual int prepareCatch(bool cloudSky, bool wideTrail) = 0;
    // Returns the number of catches counted so far.
    virtual int caught() const = 0;
};

// Walks right until near the right edge, then left until near the left edge.
class Sweep
{
public:
    int next(int x, int step, int width)
    {
        if (m_right && x + 2 * step >= width)
            m_right = false;
        else if (!m_right && x - step <= 0)
            m_right = true;
        return m_right ? Qt::Key_Right : Qt::Key_Left;
    }

private:
    bool m_right = true;
};

class GameTarget final : public Target
{
public:
    GameTarget() { StartGame(); }
    ~GameTarget() override { DestroyForms(); }

    QWidget *window() const override { return Form1; }
    void quieten() override
    {
        // The round clock would end the round in a modal box; the sprites'
        // frames are timed by themselves, not by key presses.
        Form1->Timer1->stop();
        Form1->Timer2->stop();
        Form1->AnimatedImageGold->setActive(false);
        Form1->AnimatedImage1->setActive(false);
        // Keep the star off the row the plain presses walk along.
        Form1->AnimatedImageGold->move(Form1->AnimatedImageGold->x(), CraftY + 40);
    }
    int plainKey() override { return m_sweep.next(CraftX, CraftStep, FieldWidth); }
    int prepareCatch(bool cloudSky, bool wideTrail) override
    {
        // The first sack's visibility chooses the cloud sky at the next reload.
        Form1->Image3->setVisible(cloudSky);
        if (wideTrail) {
            EraseCraft(1 - CraftStep, 1 - CraftStep, quint16(CraftRadius));
            EraseCraft(FieldWidth - 1, FieldHeight - 1, quint16(CraftRadius));
        }
        const int key = m_sweep.next(CraftX, CraftStep, FieldWidth);
        const quint16 code = key == Qt::Key_Right ? GameRules::KeyRight : GameRules::KeyLeft;
        const GameRules::Place next = GameRules::steer({CraftX, CraftY}, code, CraftStep, FieldWidth, FieldHeight);
        Form1->AnimatedImageGold->move(next.x, next.y);
        return key;
    }
    int caught() const override { return Form1->Label3->text().toInt(); }

private:
    Sweep m_sweep;
};

class FloorTarget final : public Target
{
public:
    FloorTarget() { m_window.show(); }

    QWidget *window() const override { return const_cast<FloorWindow *>(&m_window); }
    void quieten() override {}
    int plainKey() override
    {
        const int key = m_sweep.next(m_x, FloorWindow::MarkerStep, SweepWidth);
        m_x += key == Qt::Key_Right ? FloorWindow::MarkerStep : -FloorWindow::MarkerStep;
        return key;
    }
    int prepareCatch(bool, bool) override
    {
        ++m_catches;
        return Qt::Key_Space;
    }
    int caught() const override { return m_catches; }

private:
    // The game's field width, so both walk the same distance.
    static constexpr int SweepWidth = 639;
    FloorWindow m_window;
    Sweep m_sweep;
    int m_x = FloorWindow::MarkerStart.x();
    int m_catches = 0;
};

struct Options
{
    bool floor = false;
    int plain = 10000;
    int catching = 10000;
    int cloud = 1000;
    int wide = 1000;
    int switching = 200;
    int pad = 10000;
    int warmup = 200;
};

double toMs(qint64 ns)
{
    return double(ns) / 1e6;
}

void report(const char *phase, std::vector<qint64> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    // Nearest rank.
    const auto rank = [&](double p) {
        const size_t i = size_t(std::ceil(p * double(samples.size()))) - 1;
        return samples[std::min(i, samples.size() - 1)];
    };
    double sum = 0;
    for (qint64 s : samples)
        sum += double(s);
    std::printf("%s n=%zu median_ms=%.4f p99_ms=%.4f min_ms=%.4f max_ms=%.4f mean_ms=%.4f\n", phase,
                samples.size(), toMs(rank(0.5)), toMs(rank(0.99)), toMs(samples.front()),
                toMs(samples.back()), sum / double(samples.size()) / 1e6);
    std::fflush(stdout);
}

std::vector<qint64> runPlain(Target &target, int count)
{
    std::vector<qint64> samples;
    samples.reserve(size_t(count));
    QWidget *window = target.window();
    for (int i = 0; i < count; ++i)
        samples.push_back(timedPress(window, target.plainKey()));
    return samples;
}

// D-pad presses on a virtual pad, walking as the plain presses do; each is
// let go, untimed, before the next.
std::vector<qint64> runPad(Target &target, Gamepads &pads, VirtualPad &pad, int count)
{
    std::vector<qint64> samples;
    samples.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const SDL_GameControllerButton button = dpadFor(target.plainKey());
        const int before = benchApp()->frames;
        QElapsedTimer clock;
        clock.start();
        pad.button(button, true);
        pads.poll();
        samples.push_back(untilFlushed(clock, before));
        pad.button(button, false);
        pads.poll();
    }
    return samples;
}

enum class Sky { Night, Cloud, Switching };

std::vector<qint64> runCatching(Target &target, int count, Sky sky, bool wideTrail)
{
    std::vector<qint64> samples;
    samples.reserve(size_t(count));
    QWidget *window = target.window();
    for (int i = 0; i < count; ++i) {
        const bool cloud = sky == Sky::Cloud || (sky == Sky::Switching && i % 2 == 1);
        const int key = target.prepareCatch(cloud, wideTrail);
        settle();
        samples.push_back(timedPress(window, key));
    }
    return samples;
}

bool parse(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto number = [&](int &out) {
            if (i + 1 >= argc)
                return false;
            out = std::atoi(argv[++i]);
            return out >= 0;
        };
        if (a == "game")
            o.floor = false;
        else if (a == "floor")
            o.floor = true;
        else if (a == "--plain") {
            if (!number(o.plain))
                return false;
        } else if (a == "--catching") {
            if (!number(o.catching))
                return false;
        } else if (a == "--cloud") {
            if (!number(o.cloud))
                return false;
        } else if (a == "--wide") {
            if (!number(o.wide))
                return false;
        } else if (a == "--switch") {
            if (!number(o.switching))
                return false;
        } else if (a == "--pad") {
            if (!number(o.pad))
                return false;
        } else if (a == "--warmup") {
            if (!number(o.warmup))
                return false;
        } else
            return false;
    }
    return true;
}

bool waitForWindow(QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (clock.elapsed() > ExposeTimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    clock.restart();
    while (clock.elapsed() < SettleAfterShowMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return true;
}

} // namespace

int measure(int argc, char *argv[])
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s game|floor [--plain N] [--catching N] [--cloud N] [--wide N] [--switch N] [--pad N] [--warmup N]\n",
                     argv[0]);
        return 2;
    }
    BenchApplication app(argc, argv);
    if (!app.nativeInterface<QNativeInterface::QX11Application>()) {
        std::fprintf(stderr, "needs the xcb platform (an X server), so painting is real\n");
        return 2;
    }

    std::unique_ptr<Target> target;
    if (o.floor)
        target = std::make_unique<FloorTarget>();
    else
        target = std::make_unique<GameTarget>();
    app.watched = target->window();
    if (!waitForWindow(target->window())) {
        std::fprintf(stderr, "the main window was not exposed\n");
        return 1;
    }
    target->quieten();
    settle();
    const QSize size = target->window()->size();
    std::printf("window %dx%d\n", size.width(), size.height());

    // Plain presses.
    runPlain(*target, o.warmup);
    const int caughtBefore = target->caught();
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
    auto plain = runPlain(*target, o.plain);
    CALLGRIND_DUMP_STATS_AT("plain");
    CALLGRIND_STOP_INSTRUMENTATION;
    if (target->caught() != caughtBefore) {
        std::fprintf(stderr, "a plain press caught the star\n");
        return 1;
    }
    report("plain", std::move(plain));

    // D-pad presses, through the game's own pads.
    auto *pads = target->window()->findChild<Gamepads *>();
    if (!o.floor && o.pad > 0 && pads && pads->start()) {
        VirtualPad pad;
        pads->poll();
        if (!pad.attached() || pads->count() != 1) {
            std::fprintf(stderr, "the virtual pad did not attach\n");
            return 1;
        }
        runPad(*target, *pads, pad, o.warmup);
        auto pressed = runPad(*target, *pads, pad, o.pad);
        if (target->caught() != caughtBefore) {
            std::fprintf(stderr, "a pad press caught the star\n");
            return 1;
        }
        report("pad", std::move(pressed));
    }

    // Catching presses: night sky, cloud sky, night sky after a trail across
    // the whole reachable field, and the sky changing at every catch.
    const struct
    {
        const char *name;
        int count;
        Sky sky;
        bool wide;
    } phases[] = {{"catching", o.catching, Sky::Night, false},
                  {"catching_cloud", o.floor ? 0 : o.cloud, Sky::Cloud, false},
                  {"catching_wide", o.floor ? 0 : o.wide, Sky::Night, true},
                  {"catching_switch", o.floor ? 0 : o.switching, Sky::Switching, false}};
    for (const auto &phase : phases) {
        if (phase.count == 0)
            continue;
        runCatching(*target, std::min(o.warmup, phase.count), phase.sky, phase.wide);
        const int before = target->caught();
        CALLGRIND_START_INSTRUMENTATION;
        CALLGRIND_ZERO_STATS;
        auto samples = runCatching(*target, phase.count, phase.sky, phase.wide);
        CALLGRIND_DUMP_STATS_AT(phase.name);
        CALLGRIND_STOP_INSTRUMENTATION;
        if (target->caught() - before != phase.count) {
            std::fprintf(stderr, "%s: %d of %d presses caught the star\n", phase.name,
                         target->caught() - before, phase.count);
            return 1;
        }
        report(phase.name, std::move(samples));
    }
    return 0;
}

int main(int argc, char *argv[])
{
    // As the game does: no library teardown once the windows are gone.
    return measure(argc, argv);
}
