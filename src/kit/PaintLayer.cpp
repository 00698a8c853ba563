#include "PaintLayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

PaintLayer::PaintLayer(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PaintLayer::ensureSurface()
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (m_surface.size() == pixels && m_surface.devicePixelRatio() == dpr)
        return;
    m_surface = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_surface.setDevicePixelRatio(dpr);
    m_surface.fill(Qt::transparent);
}

void PaintLayer::drawShape(Shape shape, int x1, int y1, int x2, int y2)
{
    ensureSurface();
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    // The bounding box excludes its right and bottom edges; a one-pixel pen
    // is drawn inside it, as on a classic GDI canvas.
    const QRect box(x1, y1, x2 - x1, y2 - y1);
    if (box.isEmpty())
        return;
    QPainter p(&m_surface);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QRectF inner = QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_pen, 1));
    p.setBrush(m_brush);
    if (shape == Shape::Rectangle) {
        p.drawRect(inner);
    } else {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawEllipse(inner);
    }
    update(box);
}

void PaintLayer::rectangle(int x1, int y1, int x2, int y2)
{
    drawShape(Shape::Rectangle, x1, y1, x2, y2);
}

void PaintLayer::ellipse(int x1, int y1, int x2, int y2)
{
    drawShape(Shape::Ellipse, x1, y1, x2, y2);
}

QImage PaintLayer::image() const
{
    return m_surface;
}

void PaintLayer::wipe(const QRect &rect)
{
    const QRect area = rect.intersected(this->rect());
    if (area.isEmpty() || m_surface.isNull())
        return;
    QPainter p(&m_surface);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(area, Qt::transparent);
    update(area);
}

void PaintLayer::wipeAll()
{
    if (m_surface.isNull())
        return;
    m_surface.fill(Qt::transparent);
    update();
}

void PaintLayer::paintEvent(QPaintEvent *event)
{
    if (m_surface.isNull())
        return;
    QPainter p(this);
    for (const QRect &r : event->region())
        p.drawImage(r, m_surface, QRectF(r.topLeft() * m_surface.devicePixelRatio(),
                                         r.size() * m_surface.devicePixelRatio()));
}

void PaintLayer::resizeEvent(QResizeEvent *event)
{
    // A new size repaints everything, so what was drawn is gone.
    QWidget::resizeEvent(event);
    m_surface = QImage();
    ensureSurface();
}
