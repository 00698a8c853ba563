/*
 * Helpers that place a label at a fixed point and sized to its text, and that give a widget the
 * look of a link. The fonts come from pixelFont.
 */
#include "Controls.h"

#include "SideWindow.h"

#include <QLabel>

QLabel *placeLabel(QLabel *label, QPoint place, int fontPixels)
{
    // A fontPixels of 0 keeps the inherited font.
    if (fontPixels)
        label->setFont(pixelFont(fontPixels));
    label->move(place);
    // Sized after the font is set, so the size fits the font actually used.
    label->adjustSize();
    return label;
}

QLabel *placeLabel(const QString &text, QPoint place, int fontPixels, QWidget *parent)
{
    return placeLabel(new QLabel(text, parent), place, fontPixels);
}

void styleAsLink(QWidget *widget, QPalette::ColorRole text, const QString &hint)
{
    QFont font = pixelFont(11);
    font.setUnderline(true);
    widget->setFont(font);
    QPalette palette = widget->palette();
    // The caller names the role because different widgets draw their text from different palette
    // roles.
    palette.setColor(text, Qt::blue);
    widget->setPalette(palette);
    widget->setCursor(Qt::PointingHandCursor);
    widget->setToolTip(hint);
}
