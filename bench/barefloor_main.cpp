// The barest window a Qt game with a stretched sky can be: a QMainWindow with
// a menu bar and the 512 x 512 night sky stretched over it, the size of the
// game's window. Nothing else: no overlay, no timer, no keys, no sound.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare floor"));
    QMenuBar *bar = window.menuBar();
    bar->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Close"), &window, &QWidget::close);
    bar->addMenu(QStringLiteral("Option"))->addAction(QStringLiteral("Level"));
    bar->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    auto *sky = new QLabel(&window);
    sky->setScaledContents(true);
    sky->setPixmap(QPixmap(QStringLiteral(":/floor/Noc.gif")));
    sky->setMinimumSize(1, 1);
    window.setCentralWidget(sky);
    // The game's size: the work area, frame and all, as the window manager reports it.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.show();
    return QApplication::exec();
}
