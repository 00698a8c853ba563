#include "Application.h"
#include "kit/DesktopPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    std::vector<char *> args = DesktopPlatform::arguments(argc, argv);
    int count = int(args.size()) - 1;
    int code = 0;
    {
        QApplication app(count, args.data());
        StartGame();
        code = QApplication::exec();
        DestroyForms();
    }
    return code;
}
