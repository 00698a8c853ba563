// A bare floor on its own, for start-up and memory against the game:
// zoz_barefloor keeps a scaled copy of the sky, zoz_barefloor --copy-free does not.
#include "BareFloor.h"

#include <QApplication>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool copyFree = argc > 1 && std::strcmp(argv[1], "--copy-free") == 0;
    const auto window = makeBareFloor(copyFree ? BareSky::CopyFree : BareSky::ScaledCopy);
    window->show();
    return QApplication::exec();
}
