/*
 * Installs one accessibility factory that gives Qt a custom interface for two kinds of widget. A
 * widget passed to describe gets a DescribedWidget, whose name and description come from callbacks
 * run on every query. A parent of a widget passed to leaveOut gets a Container, whose child list
 * skips the marked widgets. Registrations live in a static hash keyed by widget pointer and in two
 * dynamic properties. Both entry points install the factory themselves and drop any interface Qt
 * already made of another kind, so that the next query goes through the factory.
 */
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QWidget>

namespace Accessibility {
namespace {

// LeftOut marks the skipped widget; HasLeftOut marks its parent so the factory knows to wrap that
// parent in a Container.
constexpr char LeftOut[] = "zozirovi_leftOut";
constexpr char HasLeftOut[] = "zozirovi_hasLeftOut";

// A container, or a side window, whose accessible children skip the widgets left out.
class Container : public QAccessibleWidget
{
public:
    explicit Container(QWidget *widget)
        : QAccessibleWidget(widget, widget->isWindow() ? QAccessible::Dialog : QAccessible::Pane)
    {
    }

    // Counts the filtered list, so the count, child() and indexOfChild() all agree on the same
    // order.
    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        // The list is rebuilt on every call, so widgets added or marked later show up at once; an
        // index outside it gives null.
        const QList<QWidget *> shown = children();
        return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // A null child, or one that was filtered out, gives -1 because indexOf finds nothing.
        return child ? int(children().indexOf(qobject_cast<QWidget *>(child->object()))) : -1;
    }

private:
    QList<QWidget *> children() const
    {
        QList<QWidget *> shown;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            // Only widget children count; child windows are dropped, as are widgets marked
            // LeftOut.
            if (w && !w->isWindow() && !w->property(LeftOut).toBool())
                shown.append(w);
        }
        return shown;
    }
};

struct Described
{
    QAccessible::Role role;
    Text name;
    Text description;
};

QHash<const QObject *, Described> &described()
{
    // A function-local static, so the hash is built on first use and is shared by describe, the
    // factory and the destroyed handler.
    static QHash<const QObject *, Described> widgets;
    return widgets;
}

class DescribedWidget : public QAccessibleWidget
{
public:
    DescribedWidget(QWidget *widget, const Described &how)
        : QAccessibleWidget(widget, how.role)
        , m_how(how)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // An empty callback, or any other kind of text, falls back to what Qt gives the widget.
        if (t == QAccessible::Name && m_how.name)
            return m_how.name();
        if (t == QAccessible::Description && m_how.description)
            return m_how.description();
        return QAccessibleWidget::text(t);
    }

private:
    Described m_how;
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    // The hash is checked first, so a described widget that also has left-out children gets
    // DescribedWidget, not Container.
    if (const auto how = described().constFind(widget); how != described().cend())
        return new DescribedWidget(widget, *how);
    if (widget->property(HasLeftOut).toBool())
        return new Container(widget);
    return nullptr;
}

void installFactory()
{
    // The comma expression makes the static's one-time initialisation register the factory exactly
    // once per process.
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

// Qt makes and keeps a widget's interface for the events it sends while the
// widget is being set up, reader or not: one of another kind goes.
template<typename Kind>
void forgetMadeInterface(QWidget *widget)
{
    // Only an interface of the wrong kind is deleted; one already of the right kind is kept.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        made && !dynamic_cast<Kind *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void leaveOut(QWidget *widget)
{
    installFactory();
    widget->setProperty(LeftOut, true);
    if (QWidget *parent = widget->parentWidget()) {
        parent->setProperty(HasLeftOut, true);
        // The parent, not the marked widget, needs the new interface, because the parent is what
        // lists the children.
        forgetMadeInterface<Container>(parent);
    }
}

void describe(QWidget *widget, QAccessible::Role role, Text name, Text description)
{
    installFactory();
    described().insert(widget, Described{role, std::move(name), std::move(description)});
    forgetMadeInterface<DescribedWidget>(widget);
    // Keyed by pointer, so the entry goes when the widget does and a later widget at the same
    // address inherits nothing.
    QObject::connect(widget, &QObject::destroyed, [](QObject *gone) { described().remove(gone); });
}

void descriptionChanged(QWidget *widget)
{
    // With no reader active there is no one to tell, so the event is not built.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace Accessibility
