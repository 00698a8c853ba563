#include "BareFloor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>

std::unique_ptr<QMainWindow> makeBareFloor()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Bare floor"));
    QMenuBar *bar = window->menuBar();
    bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Close"), window.get(), &QWidget::close);
    bar->addMenu(QStringLiteral("Option"))->addAction(QStringLiteral("Level"));
    bar->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    auto *sky = new QLabel(window.get());
    sky->setScaledContents(true);
    sky->setPixmap(QPixmap(QStringLiteral(":/floor/Noc.gif")));
    sky->setMinimumSize(1, 1);
    window->setCentralWidget(sky);
    // The game's size: the work area, frame and all, as the window manager reports it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    return window;
}
