/*
 * Declares the rules window, run modally by the main window; OK hides it, which ends the modal
 * showing.
 */
#pragma once

#include "kit/SideWindow.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

class TOpisForm : public SideWindow
{
    Q_OBJECT
public:
    explicit TOpisForm(QWidget *parent = nullptr);

    QFrame *Bevel1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *OKBtn = nullptr;

    void OKBtnClick(QObject *Sender);

protected:
    void fitCaptions() override;
};

extern TOpisForm *OpisForm;
