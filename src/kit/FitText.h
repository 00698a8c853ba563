#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>

#include <algorithm>

// The windows were laid out for a narrower face than ours. Rather than cut a
// caption off or let it run into its neighbour, set it a little condensed.
namespace FitText {

constexpr int NarrowestStretch = 60;

// The font, condensed just enough for the widest of `lines` to take at most `width` pixels.
inline QFont condensed(QFont font, const QStringList &lines, int width)
{
    const auto widest = [&] {
        const QFontMetrics metrics(font);
        int w = 0;
        for (const QString &line : lines)
            w = std::max(w, metrics.horizontalAdvance(line));
        return w;
    };
    for (int stretch = 95; widest() > width && stretch >= NarrowestStretch; stretch -= 5)
        font.setStretch(stretch);
    return font;
}

// Condenses the widget's own font until its preferred width is at most `width`.
inline void condenseToFit(QWidget *widget, int width)
{
    QFont font = widget->font();
    for (int stretch = 95; widget->sizeHint().width() > width && stretch >= NarrowestStretch; stretch -= 5) {
        font.setStretch(stretch);
        widget->setFont(font);
    }
}

} // namespace FitText
