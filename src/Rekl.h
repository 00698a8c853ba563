#pragma once

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;
class StretchedImage;

class TFormReklama : public QDialog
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

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_placed = false;
};

extern TFormReklama *FormReklama;
