#include "SideWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

SideWindow::SideWindow(QWidget *parent)
    : QDialog(parent)
{
}

void SideWindow::setVisible(bool visible)
{
    if (visible && !m_placed) {
        m_placed = true;
        move(firstCentre() - QPoint(width() / 2, height() / 2));
    }
    QDialog::setVisible(visible);
}

QPoint SideWindow::firstCentre() const
{
    QScreen *s = parentWidget() ? parentWidget()->screen() : screen();
    return s ? s->geometry().center() : QPoint();
}

void SideWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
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
