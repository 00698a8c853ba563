// The bare floor on its own, for start-up and memory against the game.
#include "BareFloor.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const auto window = makeBareFloor();
    window->show();
    return QApplication::exec();
}
