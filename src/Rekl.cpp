#include "Rekl.h"

#include "GameInfo.h"
#include "Unit1.h"
#include "kit/Accessibility.h"
#include "kit/Controls.h"
#include "kit/LinkOpener.h"
#include "kit/StretchedImage.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

TFormReklama *FormReklama = nullptr;

namespace {

constexpr QSize ClientSize(292, 340);

const QStringList Recommended = {
    QStringLiteral("I recommended you my Software:"),
    QStringLiteral("'Sky Jet' - arcade game, freeware"),
    QStringLiteral("'Nutka' - music trainer, shareware"),
    QStringLiteral("'Notesik' - desktop notes, freeware"),
    QStringLiteral("'Teczka' - file finder, shareware"),
};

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
    : SideWindow(QStringLiteral("Advertising"), ClientSize, CloseBox::Shown, parent)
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
    Memo1->setPlainText(Recommended.join(QLatin1Char('\n')));
    QPalette memoPalette = Memo1->palette();
    memoPalette.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
    Memo1->setPalette(memoPalette);

    Button1 = makeLinkButton(QStringLiteral("e-mail"), {24, 248, 66, 20}, QStringLiteral("napisz do mnie"), Panel1);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    Button2 = makeLinkButton(QStringLiteral("Download my software"), {106, 248, 143, 20},
                             QStringLiteral("Odwiedź moją stronę w internecie"), Panel1);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });

    BitBtn2 = new QPushButton(okGlyph(), QStringLiteral("OK"), this);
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

