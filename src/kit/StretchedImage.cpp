#include "StretchedImage.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

StretchedImage::StretchedImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void StretchedImage::setPicture(const QImage &picture)
{
    // The same picture again (the night sky, or the cloud file read afresh)
    // looks the same: leave the screen alone, since repainting a whole
    // screen's worth is the slow part of a catch.
    if (picture != m_picture) {
        if (!m_previous.isNull() && picture == m_previous) {
            std::swap(m_previous, m_picture);
            std::swap(m_previousSource, m_source);
        } else {
            m_previous = std::exchange(m_picture, picture);
            m_previousSource = std::exchange(m_source, QImage());
        }
        update();
    }
    m_picture = picture;
    emit pictureChanged();
}

const QImage &StretchedImage::source(const QSize &pixels)
{
    // Enlarging is left to the painter's filtering, which needs no copy; a
    // side the widget is smaller on is shrunk ahead with averaging, as
    // filtering alone would drop whole rows of a large picture.
    const QSize size(std::clamp(pixels.width(), 1, m_picture.width()),
                     std::clamp(pixels.height(), 1, m_picture.height()));
    if (m_source.size() != size) {
        const QImage::Format format =
            m_picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
        m_source = size == m_picture.size()
                       ? m_picture.convertToFormat(format)
                       : m_picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(format);
    }
    return m_source;
}

void StretchedImage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(event->rect(), palette().window());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QImage &image = source((QSizeF(size()) * dpr).toSize());
    // Bilinear filtering gives each device pixel the same colour whichever
    // area it is painted with, so a small repaint meets the rest without a seam.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), image);
}
