/*
 * Builds the side dialogs' frame: fixed size, 11-pixel font, and a title bar with or without a
 * close box. The first showing fits captions and then centres the window on firstCentre(), and
 * present() brings it to the front even on Wayland. Also holds the shared pixelFont and the drawn
 * OK tick.
 */
#include "SideWindow.h"

#include "DesktopPlatform.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

SideWindow::SideWindow(const QString &title, QSize clientSize, CloseBox closeBox, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(title);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (closeBox == CloseBox::Shown)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setFixedSize(clientSize);
    setFont(pixelFont(11));
}

void SideWindow::setVisible(bool visible)
{
    // fitCaptions runs before the move, so the captions are fitted while the window is still
    // hidden.
    if (visible && !m_placed) {
        m_placed = true;
        fitCaptions();
        move(firstCentre() - QPoint(width() / 2, height() / 2));
    }
    QDialog::setVisible(visible);
}

void SideWindow::present()
{
    // Wayland lets no client raise a window or bring back a minimised one:
    // mapped afresh, the compositor puts it in front with the focus.
    if (isVisible() && DesktopPlatform::isWayland())
        hide();
    // Clears only the minimised bit, so another state such as maximised is kept.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

QPoint SideWindow::firstCentre() const
{
    // Follows the owner's screen when there is an owner; with no screen at all the centre falls
    // back to (0, 0).
    QScreen *s = parentWidget() ? parentWidget()->screen() : screen();
    return s ? s->geometry().center() : QPoint();
}

void SideWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepted here, so QDialog never sees the key and does not reject and hide the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QFont pixelFont(int pixels)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    return font;
}

QIcon okGlyph()
{
    QIcon icon;
    // Sharp at both ordinary and doubled screens.
    for (int scale : {1, 2}) {
        QPixmap pixmap(16 * scale, 16 * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The tick is drawn in 16-unit coordinates, and this scale doubles them for the 32-pixel
        // copy.
        p.scale(scale, scale);
        p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)});
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
