#include "Application.h"

#include "About.h"
#include "Opcje.h"
#include "Opis.h"
#include "Rekl.h"
#include "Translations.h"
#include "Unit1.h"
#include "kit/MediaPlayer.h"

#include <QApplication>
#include <QFont>
#include <QTimer>

void CreateForms()
{
    new TForm1;
    AboutBox = new TAboutBox(Form1);
    OpcjeForm = new TOpcjeForm(Form1);
    OpisForm = new TOpisForm(Form1);
    FormReklama = new TFormReklama(Form1);
    Form1->WatchSideWindows({AboutBox, OpcjeForm, OpisForm, FormReklama}, {OpcjeForm, AboutBox, FormReklama});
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

    Translations::install();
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
}
