/*
 * Declares the options side window, whose three tabs the main window opens by index: level 0,
 * shape 1, speed 2. The main window reads RadioGroup3 for turbo speed and CheckBox1 for a square
 * craft straight from these public pointers whenever it needs them.
 */
#pragma once

#include "kit/Shape.h"
#include "kit/SideWindow.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class RadioGroup;

class TOpcjeForm : public SideWindow
{
    Q_OBJECT
public:
    explicit TOpcjeForm(QWidget *parent = nullptr);

    QFrame *Bevel1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QTabWidget *PageControl1 = nullptr;

    QWidget *TabSheet1 = nullptr;
    RadioGroup *RadioGroup1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;

    QWidget *TabSheet2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    TShape *Shape2 = nullptr;

    QWidget *TabSheet3 = nullptr;
    RadioGroup *RadioGroup3 = nullptr;
    TShape *Shape3 = nullptr;
    TShape *Shape4 = nullptr;

    void RadioGroup1Click(QObject *Sender);
    void BitBtn1Click(QObject *Sender);
    void CheckBox1Click(QObject *Sender);
    void RadioGroup3Click(QObject *Sender);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void fitCaptions() override;

private:
    void createLevelPage();
    void createShapePage();
    void createSpeedPage();
};

/* Null until the side windows are created; until then the main window draws a round craft at
   normal speed. */
extern TOpcjeForm *OpcjeForm;
