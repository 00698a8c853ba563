#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QWindow;

// Follows which of the program's own windows holds the focus. Only the
// tracked windows count: dialogs, message boxes and other programs taking
// the focus for a while change nothing.
class FocusTracker : public QObject
{
    Q_OBJECT
public:
    explicit FocusTracker(QObject *parent = nullptr);

    void track(QWidget *window);
    // The tracked window that last took the focus, or null before any did.
    QWidget *current() const { return m_current; }

signals:
    // A tracked window took the focus from another one (from is null the first time).
    void focusMoved(QWidget *from, QWidget *to);

public slots:
    void windowFocused(QWindow *window);

private:
    QList<QPointer<QWidget>> m_windows;
    QPointer<QWidget> m_current;
};
