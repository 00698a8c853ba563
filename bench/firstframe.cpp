// Starts the game (or a floor) as its entry does and quits as soon as the
// main window's first frame is on screen, so a profiler sees a whole start-up
// without the game having to quit by itself. Under callgrind the counts up to
// the first frame are dumped on their own (part 1): what the game does right
// after it, the side windows, is not in them.
#include "BareFloor.h"
#include "FloorWindow.h"
#include "Application.h"
#include "Unit1.h"

#include <QApplication>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef ZOZ_HAVE_CALLGRIND
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

constexpr int GiveUpAfterMs = 60000;

class QuitAfterFirstFrame : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The expose is painted and flushed while it is handled; quit right after.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            QTimer::singleShot(0, qApp, [] {
                CALLGRIND_DUMP_STATS_AT("first frame");
                QCoreApplication::exit(0);
            });
        return false;
    }
};

} // namespace

int startAndQuit(int argc, char *argv[])
{
    const char *which = argc > 1 ? argv[1] : "";
    const bool bare = std::strcmp(which, "barefloor") == 0 || std::strcmp(which, "copyfree") == 0;
    const bool floor = bare || std::strcmp(which, "floor") == 0;
    if (!floor && std::strcmp(which, "game") != 0) {
        std::fprintf(stderr, "usage: %s game|floor|barefloor|copyfree\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> floorWindow;
    QWidget *window = nullptr;
    if (floor) {
        if (bare)
            floorWindow = makeBareFloor(std::strcmp(which, "copyfree") == 0 ? BareSky::CopyFree : BareSky::ScaledCopy);
        else
            floorWindow = std::make_unique<FloorWindow>();
        floorWindow->show();
        window = floorWindow.get();
    } else {
        StartGame();
        window = Form1;
    }
    QuitAfterFirstFrame watch;
    window->windowHandle()->installEventFilter(&watch);
    QTimer::singleShot(GiveUpAfterMs, qApp, [] { QCoreApplication::exit(1); });
    const int code = QApplication::exec();
    if (!floor)
        DestroyForms();
    if (code != 0)
        std::fprintf(stderr, "no frame within %d ms\n", GiveUpAfterMs);
    return code;
}

int main(int argc, char *argv[])
{
    // Both quit as the game does, so their instruction counts compare.
    return startAndQuit(argc, argv);
}
