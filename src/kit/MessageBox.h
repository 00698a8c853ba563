#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

// Modal message boxes with a single OK, behind a replaceable handler so a test
// can see and dismiss them.
namespace MessageBox {

struct Request
{
    QWidget *parent = nullptr;
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

using Handler = std::function<void(const Request &)>;

// Shows the message and returns when it has been dismissed.
void show(QWidget *parent, const QString &text, const QString &title, QMessageBox::Icon icon);

// Replaces the handler; an empty one restores the real QMessageBox.
void setHandler(Handler handler);

} // namespace MessageBox
