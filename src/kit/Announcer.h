#pragma once

#include <QWidget>

// Speaks short messages through the screen reader. Qt 6.4 has no
// announcement event and the Linux bridge drops alerts, but a notification
// shown with new text is spoken by Orca: this is that notification, a pixel
// the playfield covers. With Qt 6.8's QAccessibleAnnouncementEvent this is
// the one place to change.
class Announcer : public QWidget
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &text);
    QString lastAnnounced() const { return accessibleName(); }
};
