#pragma once

#include <QDialog>

class QFrame;
class QPlainTextEdit;
class QPushButton;

class TOpisForm : public QDialog
{
    Q_OBJECT
public:
    explicit TOpisForm(QWidget *parent = nullptr);

    QFrame *Bevel1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *OKBtn = nullptr;

    void OKBtnClick(QObject *Sender);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_placed = false;
};

extern TOpisForm *OpisForm;
