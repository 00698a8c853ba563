#include "Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    StartGame();
    const int code = QApplication::exec();
    DestroyForms();
    return code;
}
