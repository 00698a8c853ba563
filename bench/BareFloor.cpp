/*
 * Builds a main window with three menus and a sky widget filling its central area, loads the night
 * picture into it and sizes the window to the primary screen's available geometry. The sky is a
 * QLabel with scaled contents or a PaintedSky that stretches its pixmap over its rect at each
 * paint. setBareFloorSky tells the two apart by the central widget's type, so it needs a window
 * built by makeBareFloor.
 */
#include "BareFloor.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

namespace {

class PaintedSky : public QWidget
{
public:
    explicit PaintedSky(QWidget *parent)
        : QWidget(parent)
    {
    }

    void setPicture(const QPixmap &picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawPixmap(rect(), m_picture); }

private:
    QPixmap m_picture;
};

} // namespace

std::unique_ptr<QMainWindow> makeBareFloor(BareSky kind)
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Bare floor"));
    QMenuBar *bar = window->menuBar();
    bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Close"), window.get(), &QWidget::close);
    bar->addMenu(QStringLiteral("Option"))->addAction(QStringLiteral("Level"));
    bar->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    QWidget *sky = nullptr;
    if (kind == BareSky::ScaledCopy) {
        auto *label = new QLabel(window.get());
        label->setScaledContents(true);
        sky = label;
    } else {
        sky = new PaintedSky(window.get());
    }
    // For the label, keeps its pixmap's size hint from setting a lower bound on the window's size.
    sky->setMinimumSize(1, 1);
    window->setCentralWidget(sky);
    // Must come after setCentralWidget, since setBareFloorSky finds the sky through
    // centralWidget().
    setBareFloorSky(window.get(), QPixmap(QStringLiteral(":/floor/Noc.gif")));
    // The game's size: the work area, frame and all, as the window manager reports it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    return window;
}

void setBareFloorSky(QMainWindow *window, const QPixmap &picture)
{
    if (auto *label = qobject_cast<QLabel *>(window->centralWidget()))
        label->setPixmap(picture);
    else
        static_cast<PaintedSky *>(window->centralWidget())->setPicture(picture);
}
