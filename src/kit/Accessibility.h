#pragma once

#include <QAccessible>
#include <QString>
#include <functional>

class QWidget;

// What a screen reader finds in the windows beyond what Qt gives each widget.
namespace Accessibility {

using Text = std::function<QString()>;

// Leaves a widget that carries nothing (a backdrop, a frame, a picture or a
// caption its neighbour already says) out of its parent's accessible children.
void leaveOut(QWidget *widget);

// Gives a widget a role, and a name and a description read afresh whenever a
// screen reader asks (the score as it stands, where the star is).
void describe(QWidget *widget, QAccessible::Role role, Text name, Text description = {});

// Tells a screen reader that the description has changed.
void descriptionChanged(QWidget *widget);

} // namespace Accessibility
