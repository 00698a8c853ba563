#include "Application.h"

#include "GameInfo.h"

#include "About.h"
#include "Opcje.h"
#include "Opis.h"
#include "Rekl.h"
#include "Translations.h"
#include "Unit1.h"
#include "kit/ClickLabel.h"
#include "kit/DesktopPlatform.h"
#include "kit/Gamepads.h"
#include "kit/MediaPlayer.h"

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int PadsStartMs = 500;

// The main window has the keys, with no message, modal window or menu over it.
bool playfieldHasTheKeys()
{
    return QApplication::activeWindow() == Form1 && !QApplication::activeModalWidget()
        && !QApplication::activePopupWidget();
}

// Hands a key to the widget the keyboard's keys go to now. Menus stay the
// keyboard's and the mouse's, and a game in the background hears nothing.
void sendKey(QEvent::Type type, int key, bool autoRepeat = false)
{
    QWidget *window = QApplication::activeWindow();
    if (!window || QApplication::activePopupWidget())
        return;
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

void pressKey(int key)
{
    sendKey(QEvent::KeyPress, key);
    sendKey(QEvent::KeyRelease, key);
}

// Reaches the sound server once the main window's first frame is on the
// screen, as its answer would hold that frame back; a cue before then reaches
// it itself.
class AfterFirstFrame : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The expose is painted and flushed while it is handled; the rest comes right after.
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, Form1, [] { Form1->MediaPlayer1->prepare(); });
            deleteLater();
        }
        return false;
    }
};

void finishStartingAfterFirstFrame()
{
    QWindow *window = Form1->windowHandle();
    window->installEventFilter(new AfterFirstFrame(window));
}

} // namespace

void CreateMainWindow()
{
    new TForm1;
}

void CreateSideWindows()
{
    // The four come together, so one test tells whether they are there.
    if (OpcjeForm)
        return;
    AboutBox = new TAboutBox(Form1);
    OpcjeForm = new TOpcjeForm(Form1);
    OpisForm = new TOpisForm(Form1);
    FormReklama = new TFormReklama(Form1);
    Form1->WatchSideWindows({AboutBox, OpcjeForm, OpisForm, FormReklama}, {OpcjeForm, AboutBox, FormReklama});
}

void CreateForms()
{
    CreateMainWindow();
    CreateSideWindows();
}

void StartGame()
{
    QApplication::setApplicationName(QLatin1String(GameInfo::X11Class));
    // Lets Wayland docks match the window to the menu entry.
    QGuiApplication::setDesktopFileName(QLatin1String(GameInfo::AppId));

    // The windows were laid out for an 11-pixel sans-serif face.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    QApplication::setFont(font);

    Translations::install();
    // The side windows wait for the menus that show them: built here they
    // would hold the first frame back and keep about 1.5 MB the player may
    // never use.
    CreateMainWindow();
    Form1->show();
    finishStartingAfterFirstFrame();

    // Pads are looked for a moment after the window shows: starting SDL costs
    // a few milliseconds the first frame need not wait for.
    auto *pads = new Gamepads(Form1);
    ConnectGamepads(pads);
    QTimer::singleShot(PadsStartMs, pads, [pads] {
        const DesktopPlatform::KeyRepeat repeat = DesktopPlatform::keyRepeat();
        pads->setRepeat(repeat.delayMs, repeat.intervalMs);
        pads->watch();
    });
}

void ConnectGamepads(Gamepads *pads)
{
    QObject::connect(pads, &Gamepads::steered, pads, [](int key, bool autoRepeat) {
        sendKey(QEvent::KeyPress, key, autoRepeat);
    });
    QObject::connect(pads, &Gamepads::released, pads, [](int key) { sendKey(QEvent::KeyRelease, key); });
    QObject::connect(pads, &Gamepads::pressed, pads, [](Gamepads::Button button) {
        if (playfieldHasTheKeys()) {
            if (button != Gamepads::Button::East)
                Form1->Label1Click(Form1->Label1);
            return;
        }
        if (button == Gamepads::Button::South)
            pressKey(Qt::Key_Return);
        else if (button == Gamepads::Button::East)
            pressKey(Qt::Key_Escape);
    });
}

void DestroyForms()
{
    // Silence the game while every window still exists.
    Form1->Timer1->stop();
    Form1->Timer2->stop();
    Form1->MediaPlayer1->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    delete FormReklama;
    FormReklama = nullptr;
    delete OpisForm;
    OpisForm = nullptr;
    delete OpcjeForm;
    OpcjeForm = nullptr;
    delete AboutBox;
    AboutBox = nullptr;
    delete Form1;
}
