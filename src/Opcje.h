#pragma once

#include <QColor>
#include "kit/SideWindow.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class RadioGroup;

// A filled circle or square with a thin black outline, centred in its rectangle.
class TShape : public QWidget
{
public:
    enum ShapeType { stCircle, stSquare };

    explicit TShape(QWidget *parent = nullptr);

    ShapeType shape() const { return m_shape; }
    void setShape(ShapeType shape);
    QColor brushColor() const { return m_brush; }
    void setBrushColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ShapeType m_shape = stCircle;
    QColor m_brush = Qt::white;
};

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
};

extern TOpcjeForm *OpcjeForm;
