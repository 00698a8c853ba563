#include "Application.h"
#include "Unit1.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vezadu"));
    // Lets Wayland docks match the window to the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.kometka.zozirovi"));

    // The windows were laid out for an 11-pixel sans-serif face.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QApplication::setFont(font);

    CreateForms();
    Form1->show();
    const int code = QApplication::exec();
    DestroyForms();
    return code;
}
