/*
 * Gives each Notice widget the Notification role through a factory installed once. The constructor
 * makes a fixed set of hidden notices as children of the parent widget. announce takes the notices
 * in turn: it sets the accessible name and then hides and shows the notice so a reader speaks it.
 */
#include "Announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

QAccessibleInterface *noticeFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("Notice") && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

} // namespace

Announcer::Announcer(QWidget *parent)
    : QObject(parent)
{
    static const bool installed = (QAccessible::installFactory(noticeFactory), true);
    Q_UNUSED(installed);
    // The notices belong to the parent widget; each is a hidden 1×1 pixel at the origin, lowered
    // beneath its siblings.
    for (Notice *&notice : m_notices) {
        notice = new Notice(parent);
        notice->setFocusPolicy(Qt::NoFocus);
        notice->setAttribute(Qt::WA_TransparentForMouseEvents);
        notice->setGeometry(0, 0, 1, 1);
        notice->lower();
        notice->hide();
    }
}

void Announcer::announce(const QString &text)
{
    Notice *notice = m_notices[m_next];
    // Round robin: with 8 notices, the one after index 7 is 0.
    m_next = (m_next + 1) % m_notices.size();
    notice->setAccessibleName(text);
    // Shown again, the notice is read; nobody listens when no reader is up.
    if (QAccessible::isActive()) {
        notice->hide();
        notice->show();
    }
}
