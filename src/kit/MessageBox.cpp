#include "MessageBox.h"

namespace MessageBox {
namespace {

void showReal(const Request &request)
{
    QMessageBox box(request.icon, request.title, request.text, QMessageBox::Ok, request.parent);
    box.exec();
}

Handler current = showReal;

} // namespace

void show(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon)
{
    // Copied: a nested show may replace the handler while this one waits.
    const Handler handler = current;
    handler(Request{parent, text, title, icon});
}

void setHandler(Handler handler)
{
    current = handler ? std::move(handler) : Handler(showReal);
}

} // namespace MessageBox
