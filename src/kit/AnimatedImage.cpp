#include "AnimatedImage.h"

#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

TAnimatedImage::TAnimatedImage(QWidget *parent)
    : QWidget(parent)
{
    // Only the frame is drawn; the sky and whatever else lies below shows around it.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);

    // Restarted after each change, so changes are never closer than the
    // interval and a late one is not made up. A coarse timer may fire early.
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(m_interval);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        nextFrame();
        if (m_active && !m_timer.isActive())
            m_timer.start();
    });
}

void TAnimatedImage::setGlyph(const QImage &glyph)
{
    m_glyph = glyph;
    rebuildFrames();
    applyAutoSize();
    repaintArea();
}

void TAnimatedImage::setNumGlyphs(int count)
{
    m_numGlyphs = std::max(1, count);
    m_glyphNum = std::min(m_glyphNum, m_numGlyphs - 1);
    rebuildFrames();
    applyAutoSize();
    repaintArea();
}

void TAnimatedImage::setGlyphNum(int index)
{
    const int clamped = std::clamp(index, 0, m_numGlyphs - 1);
    if (clamped == m_glyphNum)
        return;
    m_glyphNum = clamped;
    repaintArea();
}

void TAnimatedImage::setInterval(int msec)
{
    m_interval = std::max(1, msec);
    // Restarts a running wait with the new interval.
    m_timer.setInterval(m_interval);
}

void TAnimatedImage::setActive(bool active)
{
    m_active = active;
    if (!active)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void TAnimatedImage::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    applyAutoSize();
}

QSize TAnimatedImage::frameSize() const
{
    if (m_glyph.isNull())
        return {};
    return {m_glyph.width() / m_numGlyphs, m_glyph.height()};
}

void TAnimatedImage::applyAutoSize()
{
    const QSize frame = frameSize();
    if (m_autoSize && !frame.isEmpty()) {
        // Bounding the size replaces any other size set later, without a
        // passing resize to the wrong size.
        setFixedSize(frame);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

void TAnimatedImage::rebuildFrames()
{
    m_frames.clear();
    const QSize frame = frameSize();
    if (frame.isEmpty())
        return;
    const QImage glyph = m_glyph.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = glyph.pixel(0, glyph.height() - 1);
    for (int i = 0; i < m_numGlyphs; ++i) {
        QImage cut = glyph.copy(i * frame.width(), 0, frame.width(), frame.height());
        for (int y = 0; y < cut.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(cut.scanLine(y));
            std::replace(line, line + cut.width(), key, qRgba(0, 0, 0, 0));
        }
        // Premultiplied, so smooth scaling does not bleed the keyed colour into the edges.
        m_frames.append(cut.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

void TAnimatedImage::nextFrame()
{
    const QWidget *top = window();
    if (!isVisibleTo(top) || m_numGlyphs <= 1 || !top->testAttribute(Qt::WA_WState_Created)
        || !top->isVisible()) {
        return;
    }
    m_glyphNum = (m_glyphNum + 1) % m_numGlyphs;
    repaintArea();
    // After the signal, so the gap seen by any listener is at least the interval.
    if (m_active)
        m_timer.start();
}

void TAnimatedImage::repaintArea()
{
    update();
    if (isVisible())
        emit areaRepainted(geometry());
}

void TAnimatedImage::paintEvent(QPaintEvent *)
{
    if (m_glyphNum < 0 || m_glyphNum >= m_frames.size())
        return;
    const QImage &frame = m_frames.at(m_glyphNum);
    QPainter p(this);
    // Whole-number scales (1:1, or 2× on a HiDPI screen) stay pixel-sharp;
    // anything else is smoothed so the frame does not look ragged.
    const qreal dpr = p.device()->devicePixelRatioF();
    const qreal sx = width() * dpr / frame.width();
    const qreal sy = height() * dpr / frame.height();
    const bool whole = sx == std::floor(sx) && sy == std::floor(sy);
    p.setRenderHint(QPainter::SmoothPixmapTransform, !whole);
    p.drawImage(rect(), frame);
}

void TAnimatedImage::announceGeometry()
{
    const QRect now = geometry();
    if (m_shownRect.isValid() && m_shownRect != now)
        emit areaRepainted(m_shownRect);
    m_shownRect = now;
    emit areaRepainted(now);
}

void TAnimatedImage::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (isVisible() && m_shownRect != geometry())
        announceGeometry();
}

void TAnimatedImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isVisible() && m_shownRect != geometry())
        announceGeometry();
}

void TAnimatedImage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shownRect = QRect();
    announceGeometry();
}

void TAnimatedImage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit areaRepainted(m_shownRect.isValid() ? m_shownRect : geometry());
    m_shownRect = QRect();
}
