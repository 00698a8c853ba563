/*
 * Makes every ClickLabel visible to a screen reader as a widget of its chosen role. The name falls
 * back to the label's text, and a Press action fires the same clicked signal as the mouse. The
 * factory is installed by the first ClickLabel constructed. The role is read when Qt builds the
 * interface, so it should be set before a reader first asks.
 */
#include "ClickLabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace {

class AccessibleClickLabel : public QAccessibleWidget
{
public:
    explicit AccessibleClickLabel(ClickLabel *label)
        : QAccessibleWidget(label, label->accessibleRole())
    {
    }

    QString text(QAccessible::Text t) const override
    {
        const QString own = QAccessibleWidget::text(t);
        // An accessible name set explicitly wins; only an empty one falls back to the shown text.
        return t == QAccessible::Name && own.isEmpty() ? label()->text() : own;
    }

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &name) override
    {
        if (name == pressAction())
            label()->click();
    }

private:
    ClickLabel *label() const { return static_cast<ClickLabel *>(widget()); }
};

QAccessibleInterface *clickLabelFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ClickLabel"))
        return new AccessibleClickLabel(static_cast<ClickLabel *>(object));
    return nullptr;
}

} // namespace

ClickLabel::ClickLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // A static initialised by a comma expression registers the factory once, however many labels
    // are made.
    static const bool installed = (QAccessible::installFactory(clickLabelFactory), true);
    Q_UNUSED(installed);
    // The label takes no keyboard focus, so keyboard users reach it through the Press action.
    setFocusPolicy(Qt::NoFocus);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the label cancels the click, as on a button; the base handler still sees
    // every release.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}
