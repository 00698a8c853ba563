#include "PixelImage.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <cmath>

PixelImage::PixelImage(QWidget *parent)
    : QLabel(parent)
{
}

void PixelImage::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap();
    if (picture.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    drawFrame(&p);
    // Whole-number scales stay pixel-sharp; anything else is smoothed so the picture does not look ragged.
    const qreal scale = devicePixelRatioF() / picture.devicePixelRatio();
    p.setRenderHint(QPainter::SmoothPixmapTransform, scale != std::floor(scale));
    const QSize size = picture.deviceIndependentSize().toSize();
    p.drawPixmap(QStyle::alignedRect(layoutDirection(), alignment(), size, contentsRect()), picture);
}
