/*
 * Paints a TShape: a circle or square in the brush colour with a one-pixel black outline, in the
 * largest square centred in the widget. setShape skips the repaint when the shape is unchanged.
 */
#include "Shape.h"

#include <QPainter>
#include <algorithm>

TShape::TShape(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void TShape::setShape(ShapeType shape)
{
    if (shape == m_shape)
        return;
    m_shape = shape;
    update();
}

void TShape::setBrushColor(const QColor &color)
{
    m_brush = color;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_brush);
    // Minus one keeps the outline's right and bottom edges inside: a 40 x 30 widget gives side 29
    // at (5, 0).
    const int side = std::min(width(), height()) - 1;
    const QRect box((width() - 1 - side) / 2, (height() - 1 - side) / 2, side, side);
    if (m_shape == stCircle) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(box);
    } else {
        p.drawRect(box);
    }
}
