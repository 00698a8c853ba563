#include "About.h"

#include "GameInfo.h"
#include "Rekl.h"
#include "kit/Accessibility.h"
#include "kit/ClickLabel.h"
#include "kit/Controls.h"
#include "kit/FitText.h"
#include "kit/LinkOpener.h"
#include "kit/Metafile.h"
#include "kit/MetafileView.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

TAboutBox *AboutBox = nullptr;

namespace {

constexpr QSize ClientSize(327, 280);
// The two places OK and "Advertising" trade.
constexpr int LeftPlace = 56;
constexpr int RightPlace = 184;

// Keeps a label clear of whatever starts at `right`, condensing its text if need be.
void fitBefore(QLabel *label, int right)
{
    FitText::condenseToFit(label, right - 3 - label->x());
    label->adjustSize();
}

ClickLabel *makeLink(const QString &text, QPoint place, const QString &hint, QWidget *parent)
{
    auto *link = new ClickLabel(text, parent);
    link->setAccessibleRole(QAccessible::Link);
    styleAsLink(link, QPalette::WindowText, hint);
    placeLabel(link, place);
    return link;
}

// The glyph's bottom-left colour is its background and is left undrawn.
QIcon transparentGlyph(const QString &path)
{
    const QImage image(path);
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1), Qt::MaskInColor));
    return QIcon(pixmap);
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    // No system menu and no close box: the way out is "Advertising".
    : SideWindow(tr("About"), ClientSize, CloseBox::None, parent)
{

    Panel1 = new QFrame(this);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setGeometry(7, 9, 313, 230);

    ProgramIcon = new MetafileView(Panel1);
    ProgramIcon->setGeometry(8, 8, 153, 97);
    QFile picture(QStringLiteral(":/Rakieta.wmf"));
    if (picture.open(QIODevice::ReadOnly)) {
        if (std::optional<Metafile> rocket = Metafile::fromData(picture.readAll()))
            ProgramIcon->setMetafile(*rocket);
    }

    ProductName = placeLabel(new QLabel(tr("Game:"), Panel1), {168, 16});
    //: The game's name.
    Label1 = placeLabel(new QLabel(tr("Zozirovi"), Panel1), {168, 32}, 16);
    Version = placeLabel(new QLabel(tr("Version %1").arg(QLatin1String(GameInfo::Version)), Panel1), {168, 64});
    //: The game's licence: free of charge.
    Label2 = placeLabel(new QLabel(tr("Freeware"), Panel1), {168, 80});
    //: Before "© studio", in about 45 pixels.
    Copyright = placeLabel(new QLabel(tr("Copyright"), Panel1), {8, 113});
    Label3 = placeLabel(new QLabel(QStringLiteral("© ") + QLatin1String(GameInfo::Studio), Panel1), {58, 113});
    Comments = new QLabel(QString::fromUtf8(GameInfo::Author), Panel1);
    Comments->setFont(pixelFont(19));
    Comments->setWordWrap(true);
    Comments->setGeometry(8, 128, 151, 24);
    //: Before the studio's mail address, in about 30 pixels.
    Label6 = placeLabel(new QLabel(tr("e-mail:"), Panel1), {8, 153});
    Label7 = makeLink(QLatin1String(GameInfo::StudioMail), {42, 153}, tr("send me e-mail"), Panel1);
    connect(Label7, &ClickLabel::clicked, this, [this] { Label7Click(Label7); });
    Label8 = makeLink(QLatin1String(GameInfo::StudioSite), {8, 173}, tr("visit my site"), Panel1);
    connect(Label8, &ClickLabel::clicked, this, [this] { Label8Click(Label8); });
    //: Above the Polish site's address, on one line.
    Label5 = placeLabel(new QLabel(tr("Polish version of this and othe games, you can download from:"), Panel1),
                        {8, 193});
    Label4 = makeLink(QLatin1String(GameInfo::StudioPolishSite), {8, 208},
                      //: The hint on the Polish site's address; written in Polish (the Polish
                      //: version of this and other programs).
                      tr("Polska wersja tego i innych programow"), Panel1);
    connect(Label4, &ClickLabel::clicked, this, [this] { Label4Click(Label4); });

    BitBtn1 = new QPushButton(transparentGlyph(QStringLiteral(":/Oko.bmp")), tr("Advertising"), this);
    BitBtn1->setIconSize(QSize(18, 17));
    BitBtn1->setGeometry(LeftPlace, 248, 83, 25);
    BitBtn1->setToolTip(tr("Look my advertising"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(BitBtn1); });

    BitBtn2 = new QPushButton(okGlyph(), tr("OK"), this);
    BitBtn2->setGeometry(RightPlace, 248, 83, 25);
    BitBtn2->setDefault(true);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted);
        BitBtn2Click(BitBtn2);
    });

    Accessibility::leaveOut(ProgramIcon);

    setTabOrder(BitBtn1, BitBtn2);
    BitBtn1->setFocus();
}

void TAboutBox::fitCaptions()
{
    fitBefore(Copyright, Label3->x());
    // The studio's name on one line.
    FitText::condenseToFit(Comments, Comments->width());
    fitBefore(Label6, Label7->x());
    fitBefore(Label5, Panel1->width() - Panel1->frameWidth() - 2);
}

void TAboutBox::BitBtn1Click(QObject *)
{
    FormReklama->present();
    hide();
}

// The box is not modal, so OK closes nothing: it only trades places with "Advertising".
void TAboutBox::BitBtn2Click(QObject *)
{
    if (BitBtn2->x() == RightPlace) {
        BitBtn2->move(LeftPlace, BitBtn2->y());
        BitBtn1->move(RightPlace, BitBtn1->y());
    } else {
        BitBtn2->move(RightPlace, BitBtn2->y());
        BitBtn1->move(LeftPlace, BitBtn1->y());
    }
}

void TAboutBox::Label4Click(QObject *)
{
    OpenLink(QStringLiteral("http://") + QLatin1String(GameInfo::StudioPolishSite));
}

void TAboutBox::Label7Click(QObject *)
{
    OpenLink(QStringLiteral("mailto:") + QLatin1String(GameInfo::StudioMail));
}

void TAboutBox::Label8Click(QObject *)
{
    OpenLink(QStringLiteral("http://") + QLatin1String(GameInfo::StudioSite));
}

// Without a close box, a close request (Alt+F4) is refused as well.
void TAboutBox::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
