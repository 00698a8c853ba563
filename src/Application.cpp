#include "Application.h"

#include "About.h"
#include "Opcje.h"
#include "Opis.h"
#include "Rekl.h"
#include "Unit1.h"
#include "kit/FocusTracker.h"
#include "kit/MediaPlayer.h"

#include <QApplication>
#include <QTimer>
#include <QFont>

namespace {
FocusTracker *tracker = nullptr;
}

void CreateForms()
{
    new TForm1;
    AboutBox = new TAboutBox(Form1);
    OpcjeForm = new TOpcjeForm(Form1);
    OpisForm = new TOpisForm(Form1);
    FormReklama = new TFormReklama(Form1);

    for (QWidget *side : {static_cast<QWidget *>(AboutBox), static_cast<QWidget *>(OpcjeForm),
                          static_cast<QWidget *>(OpisForm), static_cast<QWidget *>(FormReklama)})
        Form1->WatchSideWindow(side);

    // The sky is reloaded when the main window takes the focus back from a
    // side window, or takes it for the first time; the modal description
    // window and message boxes are not tracked, so returning from them does not count.
    tracker = new FocusTracker(Form1);
    tracker->track(Form1);
    tracker->track(OpcjeForm);
    tracker->track(AboutBox);
    tracker->track(FormReklama);
    QObject::connect(tracker, &FocusTracker::focusMoved, Form1, [](QWidget *, QWidget *to) {
        if (to == Form1)
            Form1->FormActivate(Form1);
    });
}

void StartGame()
{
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
    tracker = nullptr;
}
