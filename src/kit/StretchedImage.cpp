#include "StretchedImage.h"

#include <QPaintEvent>
#include <QPainter>

StretchedImage::StretchedImage(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void StretchedImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    m_scaled = QPixmap();
    update();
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
