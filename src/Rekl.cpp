#include "Rekl.h"

#include "GameInfo.h"
#include "Unit1.h"
#include "kit/Accessibility.h"
#include "kit/Controls.h"
#include "kit/FitText.h"
#include "kit/LinkOpener.h"
#include "kit/StretchedImage.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

TFormReklama *FormReklama = nullptr;

namespace {

constexpr QSize ClientSize(292, 340);

// The studio's other programs, one to a line.
QString recommended()
{
    //: Five lines: a heading, then the studio's programs ('name' - what it is, its licence);
    //: the names stay, each line fits the window's box (about 40 characters).
    return TFormReklama::tr("I recommended you my Software:\n"
                            "'Sky Jet' - arcade game, freeware\n"
                            "'Nutka' - music trainer, shareware\n"
                            "'Notesik' - desktop notes, freeware\n"
                            "'Teczka' - file finder, shareware");
}

// A button that reads like a link: blue, underlined, with the hand cursor.
QPushButton *makeLinkButton(const QString &text, const QRect &place, const QString &hint, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    styleAsLink(button, QPalette::ButtonText, hint);
    button->setGeometry(place);
    return button;
}

} // namespace

TFormReklama::TFormReklama(QWidget *parent)
    : SideWindow(tr("Advertising"), ClientSize, CloseBox::Shown, parent)
{

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(8, 8, 273, 281);

    Image1 = new StretchedImage(Panel1);
    Image1->setGeometry(13, 8, 244, 147);
    Image1->setPicture(QImage(QStringLiteral(":/Reklama.jpg")));

    // Read-only but enabled: the player may select and copy the names.
    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setGeometry(16, 168, 241, 73);
    Memo1->setReadOnly(true);
    // No scroll bars, as the five lines show at once.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(recommended());
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
    Memo1->setPalette(memoPalette);

    //: The button that writes to the studio; its hint is written in Polish (write to me).
    Button1 = makeLinkButton(tr("e-mail"), {24, 248, 66, 20}, tr("napisz do mnie"), Panel1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    //: The button that opens the studio's downloads; its hint is written in Polish
    //: (visit my web site).
    Button2 = makeLinkButton(tr("Download my software"), {106, 248, 143, 20},
                             tr("Odwiedź moją stronę w internecie"), Panel1);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });

    BitBtn2 = new QPushButton(okGlyph(), tr("OK"), this);
    BitBtn2->setGeometry(104, 304, 75, 25);
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted);
        BitBtn2Click(BitBtn2);
    });

    Accessibility::leaveOut(Image1);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Memo1);
    setTabOrder(Memo1, BitBtn2);
    Button1->setFocus();
}

// A longer translation of the list is set condensed rather than wrapped out of sight.
void TFormReklama::fitCaptions()
{
    const int textWidth = Memo1->width() - 2 * Memo1->frameWidth()
                        - 2 * int(Memo1->document()->documentMargin()) - 2;
    const QFont fitted = FitText::condensed(Memo1->font(), recommended().split(QLatin1Char('\n')), textWidth);
    if (fitted != Memo1->font())
        Memo1->setFont(fitted);
}

// The second address of the maker, shown nowhere on the window.
void TFormReklama::Button1Click(QObject *)
{
    OpenLink(QStringLiteral("mailto:") + QLatin1String(GameInfo::StudioSecondMail));
}

void TFormReklama::Button2Click(QObject *)
{
    OpenLink(QStringLiteral("http://") + QLatin1String(GameInfo::StudioDownloads));
}

// Not the main window and not modal, so closing only hides it.
void TFormReklama::BitBtn2Click(QObject *)
{
    close();
}

// Centred on the main window the first time.
QPoint TFormReklama::firstCentre() const
{
    return Form1 ? Form1->frameGeometry().center() : SideWindow::firstCentre();
}

