#include "StretchedImage.h"

#include <QPaintEvent>
#include <QPainter>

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
    // looks the same: keep the scaled copy and leave the screen alone, since
    // scaling and repainting a whole screen's worth is the slow part of a catch.
    if (picture != m_picture) {
        if (!m_previous.isNull() && picture == m_previous) {
            std::swap(m_previous, m_picture);
            std::swap(m_previousScaled, m_scaled);
        } else {
            m_previous = std::exchange(m_picture, picture);
            m_previousScaled = std::exchange(m_scaled, QPixmap());
        }
        update();
    }
    m_picture = picture;
    emit pictureChanged();
}

void StretchedImage::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.fillRect(event->rect(), palette().window());
        return;
    }
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (m_scaled.size() != pixels || m_scaled.devicePixelRatio() != dpr) {
        m_scaled = QPixmap::fromImage(
            m_picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_scaled.setDevicePixelRatio(dpr);
    }
    p.drawPixmap(event->rect(), m_scaled,
                 QRectF(event->rect().topLeft() * dpr, event->rect().size() * dpr));
}
