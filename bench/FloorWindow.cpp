/*
 * Shows a picture stretched over a QLabel, with a FloorOverlay child that keeps marker boxes in
 * its own transparent image and repaints only the boxes it changes. Arrow keys move a red marker
 * by MarkerStep and leave a grey box where it was; other keys redraw grey, then red, at the same
 * spot; Space gives the label a fresh pixmap and clears the overlay, while the marker keeps its
 * place. The timer only counts ticks. The window is fitted to the work area on show and again at
 * its first activation, once frame margins are known.
 */
#include "FloorWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int IdleInterval = 500;
constexpr int MarkerSize = 10;

} // namespace

// Keeps what was drawn on it until the picture under it is put back.
class FloorOverlay : public QWidget
{
public:
    explicit FloorOverlay(QWidget *parent)
        : QWidget(parent)
    {
        // Lets clicks reach the label and skips filling a background, so the sky shows through the
        // transparent parts.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

    void fillBox(const QRect &box, const QColor &color)
    {
        // A size change replaces the surface with an empty one, so boxes drawn before a resize are
        // dropped at the next fill.
        if (m_surface.size() != size()) {
            m_surface = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            m_surface.fill(Qt::transparent);
        }
        QPainter(&m_surface).fillRect(box, color);
        update(box);
    }
    void clear()
    {
        m_surface.fill(Qt::transparent);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Nothing is drawn before the first fillBox creates the surface.
        if (m_surface.isNull())
            return;
        // Copies just the exposed part; surface and widget share coordinates.
        QPainter(this).drawImage(event->rect(), m_surface, event->rect());
    }

private:
    QImage m_surface;
};

FloorWindow::FloorWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_picture(QStringLiteral(":/floor/Noc.gif"))
    , m_marker(MarkerStart)
{
    setWindowTitle(QStringLiteral("Floor"));
    setFocusPolicy(Qt::StrongFocus);

    QMenuBar *bar = menuBar();
    bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Close"), this, &QWidget::close);
    bar->addMenu(QStringLiteral("Option"))->addAction(QStringLiteral("Level"));
    bar->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));

    m_sky = new QLabel(this);
    m_sky->setScaledContents(true);
    m_sky->setPixmap(QPixmap::fromImage(m_picture));
    // Without this the label's size hint would hold the window at 512 x 512 or more.
    m_sky->setMinimumSize(1, 1);
    setCentralWidget(m_sky);

    m_overlay = new FloorOverlay(m_sky);

    m_timer.setInterval(IdleInterval);
    connect(&m_timer, &QTimer::timeout, this, [this] { ++m_ticks; });
    m_timer.start();
}

void FloorWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        // A new pixmap, so the label scales it afresh, as after loading a picture.
        m_sky->setPixmap(QPixmap::fromImage(m_picture));
        m_overlay->clear();
        return;
    }
    // Keeps the overlay the label's size, so fillBox sees any resize of the window.
    m_overlay->resize(m_sky->size());
    QPoint next = m_marker;
    switch (event->key()) {
    case Qt::Key_Left: next.rx() -= MarkerStep; break;
    case Qt::Key_Right: next.rx() += MarkerStep; break;
    case Qt::Key_Up: next.ry() -= MarkerStep; break;
    case Qt::Key_Down: next.ry() += MarkerStep; break;
    default: break;
    }
    // From (15, 15) with Right: grey at (15, 15, 10 x 10), then the marker moves to (25, 15) and
    // red fills (25, 15, 10 x 10).
    m_overlay->fillBox(QRect(m_marker, QSize(MarkerSize, MarkerSize)), Qt::lightGray);
    m_marker = next;
    m_overlay->fillBox(QRect(m_marker, QSize(MarkerSize, MarkerSize)), Qt::red);
}

void FloorWindow::fitToWorkArea()
{
    QScreen *s = screen();
    if (!s)
        return;
    // Without a native window there are no margins and the whole work area is used.
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    setGeometry(s->availableGeometry().marginsRemoved(frame));
}

void FloorWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    fitToWorkArea();
}

bool FloorWindow::event(QEvent *event)
{
    // The frame is only known once the window manager has put it up.
    if (event->type() == QEvent::WindowActivate && !m_frameKnown) {
        // Set first so the refit runs at only the first activation.
        m_frameKnown = true;
        fitToWorkArea();
    }
    return QMainWindow::event(event);
}
