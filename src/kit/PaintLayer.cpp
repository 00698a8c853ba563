#include "PaintLayer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace {

// The stored part grows in steps this big, not at every step of the craft.
constexpr int GrowStep = 128;

int roundUp(int value, int step)
{
    return (value + step - 1) / step * step;
}

} // namespace

PaintLayer::PaintLayer(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void PaintLayer::resetSurface()
{
    m_ratio = devicePixelRatioF();
    m_pixels = size() * m_ratio;
    m_hasDrawing = !m_pixels.isEmpty();
    m_surface = QImage();
    m_drawn = QRect();
}

void PaintLayer::ensureSurface()
{
    const qreal ratio = devicePixelRatioF();
    if (m_hasDrawing && m_pixels == size() * ratio && m_ratio == ratio)
        return;
    resetSurface();
}

QRect PaintLayer::surfaceRect() const
{
    if (m_surface.isNull())
        return {};
    return QRect(QPoint(0, 0), m_surface.deviceIndependentSize().toSize());
}

void PaintLayer::growSurface(const QRect &area)
{
    const QRect have = surfaceRect();
    if (have.contains(area))
        return;
    const QSize want = QSize(std::max(have.width(), roundUp(area.right() + 1, GrowStep)),
                             std::max(have.height(), roundUp(area.bottom() + 1, GrowStep)))
                           .boundedTo(size());
    // The whole widget is stored at exactly the drawing's size.
    const QSize pixels = want == size() ? m_pixels : (want * m_ratio).boundedTo(m_pixels);
    QImage grown(pixels, QImage::Format_ARGB32_Premultiplied);
    grown.setDevicePixelRatio(m_ratio);
    grown.fill(Qt::transparent);
    if (!m_surface.isNull()) {
        QPainter p(&grown);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), m_surface);
    }
    m_surface = grown;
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
    // A pixel of margin, in case the pen strays over the box edge.
    const QRect touched = box.adjusted(-1, -1, 1, 1).intersected(rect());
    if (touched.isEmpty())
        return;
    growSurface(touched);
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
    m_drawn |= touched;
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
    if (!m_hasDrawing)
        return {};
    QImage whole(m_pixels, QImage::Format_ARGB32_Premultiplied);
    whole.setDevicePixelRatio(m_ratio);
    whole.fill(Qt::transparent);
    if (!m_surface.isNull()) {
        QPainter p(&whole);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPoint(0, 0), m_surface);
    }
    return whole;
}

void PaintLayer::wipe(const QRect &rect)
{
    const QRect area = rect.intersected(this->rect());
    if (area.isEmpty() || !m_hasDrawing)
        return;
    const QRect stored = area.intersected(m_drawn);
    if (!stored.isEmpty()) {
        QPainter p(&m_surface);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(stored, Qt::transparent);
    }
    update(area);
}

void PaintLayer::wipeAll()
{
    if (!m_hasDrawing)
        return;
    // Only where something was drawn does the screen change.
    if (!m_drawn.isEmpty()) {
        QPainter p(&m_surface);
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.fillRect(m_drawn, Qt::transparent);
        update(m_drawn);
    }
    m_drawn = QRect();
}

void PaintLayer::paintEvent(QPaintEvent *event)
{
    // Transparent pixels would change nothing on screen.
    const QRegion region = event->region() & m_drawn;
    if (region.isEmpty())
        return;
    QPainter p(this);
    for (const QRect &r : region)
        p.drawImage(r, m_surface, QRectF(r.topLeft() * m_ratio, r.size() * m_ratio));
}

void PaintLayer::resizeEvent(QResizeEvent *event)
{
    // A new size repaints everything, so what was drawn is gone.
    QWidget::resizeEvent(event);
    resetSurface();
}
