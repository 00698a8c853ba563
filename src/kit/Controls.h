#pragma once

#include <QPalette>
#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

// A label at its designed place, in a font of that many pixels (0: the
// window's own), sized to its text.
QLabel *placeLabel(QLabel *label, QPoint place, int fontPixels = 0);
QLabel *placeLabel(const QString &text, QPoint place, int fontPixels, QWidget *parent);

// How the windows' links look: blue (in the palette role that draws the
// widget's text), underlined, with the hand cursor and a hint.
void styleAsLink(QWidget *widget, QPalette::ColorRole text, const QString &hint);
