/*
 * Declares the advertising side window: a picture, the studio's programs and two link-styled
 * buttons that open a mail address and a download page. It first appears centred on the main
 * window, and OK only closes it.
 */
#pragma once

#include "kit/SideWindow.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;
class StretchedImage;

class TFormReklama : public SideWindow
{
    Q_OBJECT
public:
    explicit TFormReklama(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    StretchedImage *Image1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *BitBtn2 = nullptr;

    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void BitBtn2Click(QObject *Sender);

protected:
    QPoint firstCentre() const override;
    void fitCaptions() override;
};

extern TFormReklama *FormReklama;
