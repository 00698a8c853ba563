#include "Application.h"
#include "CommandLine.h"
#include "kit/DesktopPlatform.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before Qt, which needs a display: --help, --version and a clear word when there is none.
    if (const std::optional<int> code = CommandLine::handle(argc, argv))
        return *code;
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
