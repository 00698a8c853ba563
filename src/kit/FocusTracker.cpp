/*
 * Follows the application's focus-window changes and, when a tracked widget other than the current
 * one gains focus, records it and emits focusMoved.
 */
#include "FocusTracker.h"

#include <QGuiApplication>
#include <QWindow>

FocusTracker::FocusTracker(QObject *parent)
    : QObject(parent)
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &FocusTracker::windowFocused);
}

void FocusTracker::track(QWidget *window)
{
    m_windows.append(window);
}

void FocusTracker::windowFocused(QWindow *window)
{
    if (!window)
        return;
    for (const QPointer<QWidget> &w : std::as_const(m_windows)) {
        // Tracked widgets already destroyed read as null through QPointer and are skipped.
        if (!w || w->windowHandle() != window)
            continue;
        if (w == m_current)
            return;
        QWidget *from = m_current;
        m_current = w;
        emit focusMoved(from, w);
        return;
    }
}
