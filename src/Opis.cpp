#include "Opis.h"

#include "kit/Accessibility.h"
#include "kit/FitText.h"

#include <QPlainTextEdit>
#include <QPushButton>

TOpisForm *OpisForm = nullptr;

namespace {

constexpr QSize ClientSize(464, 326);

// The rules as the player reads them, spacing and all, one line to a row.
QStringList description()
{
    //: The rules, one line to a row of the description window (about 55 characters at most);
    //: the empty second and last lines stay.
    return TOpisForm::tr("Game description:\n"
                         "\n"
                         "To win you must  collect  all stars on the sky, before line \n"
                         "time leave.\n"
                         "Use the keyboard arrows for move your spacecraft and \n"
                         "catch stars to sack.\n"
                         "When two sacks are full of stars, you win and hear \n"
                         "congratulations. \n"
                         "In option menu you can choice: difficult level, speed, \n"
                         "shape of  your spacecraft .\n"
                         "If you catch \"smiling face\" your time increase.\n"
                         "Click \"Start\" button to begin new game.\n")
        .split(QLatin1Char('\n'));
}

} // namespace

TOpisForm::TOpisForm(QWidget *parent)
    : SideWindow(tr("Description"), ClientSize, CloseBox::Shown, parent)
{

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 449, 273);

    OKBtn = new QPushButton(tr("OK"), this);
    OKBtn->setGeometry(175, 292, 122, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted);
        OKBtnClick(OKBtn);
    });

    // Disabled, so the text can be neither edited, selected nor scrolled, and OK keeps the focus.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(16, 16, 433, 257);
    // Every line fits on one row and the whole text shows: a disabled memo cannot be scrolled.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(pixelFont(16));
    Memo1->setPlainText(description().join(QLatin1Char('\n')));
    Memo1->setReadOnly(true);
    Memo1->setEnabled(false);

    // The disabled memo is read by nobody: the window itself tells the rules.
    setAccessibleDescription(description().join(QLatin1Char('\n')));
    Accessibility::leaveOut(Bevel1);

    setTabOrder(OKBtn, Memo1);
    OKBtn->setFocus();
}

void TOpisForm::fitCaptions()
{
    const int textWidth = Memo1->width() - 2 * Memo1->frameWidth()
                        - 2 * int(Memo1->document()->documentMargin()) - 2;
    Memo1->setFont(FitText::condensed(Memo1->font(), description(), textWidth));
}

// Hiding also ends the modal showing.
void TOpisForm::OKBtnClick(QObject *)
{
    hide();
}

