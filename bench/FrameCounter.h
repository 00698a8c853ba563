#pragma once

#include <QApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <xcb/xcb.h>

// Counts the frames the watched top-level window paints: the repaint
// manager paints and flushes the backing store while it handles UpdateRequest.
class BenchApplication : public QApplication
{
public:
    using QApplication::QApplication;

    QWidget *watched = nullptr;
    int frames = 0;

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool frame = event->type() == QEvent::UpdateRequest && receiver == watched;
        const bool result = QApplication::notify(receiver, event);
        if (frame)
            ++frames;
        return result;
    }
};

inline BenchApplication *benchApp()
{
    return static_cast<BenchApplication *>(qApp);
}

// One round trip: the X server has handled every request sent before,
// the put-image of the last flush included.
inline void syncX()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return;
    xcb_connection_t *c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}
