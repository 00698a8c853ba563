#include "MessageBox.h"

namespace MessageBox {
namespace {

void showReal(const Request &request)
{
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::Ok, request.parent);
    box.exec();
}

Handler &currentHandler()
{
    static Handler handler = showReal;
    return handler;
}

} // namespace

void show(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    // Copied: a nested show may replace the handler while this one waits.
    const Handler handler = currentHandler();
    handler(Request{parent, text, title, icon});
}

void setHandler(Handler handler)
{
    currentHandler() = handler ? std::move(handler) : Handler(showReal);
}

} // namespace MessageBox
