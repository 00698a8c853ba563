#pragma once

#include <QObject>
#include <QWidget>

#include <array>

// One announcement for the screen reader: a pixel the playfield covers.
class Notice : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Speaks short messages through the screen reader. Qt 6.4 has no
// announcement event and the Linux bridge drops alerts, but a notification
// shown with new text is spoken by Orca. With Qt 6.8's
// QAccessibleAnnouncementEvent this is the one place to change.
//
// A reader asks for a notification's text only after it has shown, so each
// announcement takes the next of several notices: one said right after
// (a time warning on the tick after a catch) does not change the text of
// the one still being read.
class Announcer : public QObject
{
    Q_OBJECT
public:
    explicit Announcer(QWidget *parent);

    void announce(const QString &text);

private:
    // More than a catch and the tick after it can say together.
    std::array<Notice *, 8> m_notices{};
    std::size_t m_next = 0;
};
