/*
 * Declares the about box, a side window with no close box: its links open mail and site addresses,
 * OK only swaps places with "Advertising", and "Advertising" hides it.
 */
#pragma once

#include "kit/SideWindow.h"

class ClickLabel;
class MetafileView;
class QFrame;
class QLabel;
class QPushButton;

class TAboutBox : public SideWindow
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    MetafileView *ProgramIcon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Version = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Copyright = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Comments = nullptr;
    QLabel *Label6 = nullptr;
    ClickLabel *Label7 = nullptr;
    ClickLabel *Label8 = nullptr;
    QLabel *Label5 = nullptr;
    ClickLabel *Label4 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    /* Presents the advertising window, then hides this box. */
    void BitBtn1Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);
    void Label4Click(QObject *Sender);
    void Label7Click(QObject *Sender);
    void Label8Click(QObject *Sender);

protected:
    /* Ignores every close request, Alt+F4 included. */
    void closeEvent(QCloseEvent *event) override;
    /* Condenses captions that would run into the label or panel edge after them. */
    void fitCaptions() override;
};

extern TAboutBox *AboutBox;
