#include "Application.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    int code = 0;
    {
        QApplication app(argc, argv);
        StartGame();
        code = QApplication::exec();
        DestroyForms();
    }
    return code;
}
