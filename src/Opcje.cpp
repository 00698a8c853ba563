#include "Opcje.h"

#include "GameRules.h"
#include "GameValues.h"
#include "Unit1.h"
#include "kit/Accessibility.h"
#include "kit/Controls.h"
#include "kit/FitText.h"
#include "kit/PixelImage.h"
#include "kit/RadioGroup.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

TOpcjeForm *OpcjeForm = nullptr;

namespace {

constexpr QSize ClientSize(406, 157);

using GameValues::LevelGoals;

// The Speed page's two previews: how far the second stands from the first.
struct Speed
{
    int step;
    QPoint after;
    int beforeTop;
};
constexpr Speed NormalSpeed{GameValues::NormalStep, {224, 48}, 48};
constexpr Speed TurboSpeed{GameValues::TurboStep, {240, 72}, 72};

TShape *makeShape(const QRect &place, QWidget *parent)
{
    auto *shape = new TShape(parent);
    shape->setGeometry(place);
    shape->setBrushColor(GameValues::clRed);
    return shape;
}

// The goal picture's sum, after the sacks.
QString goalCaption(int goal)
{
    //: The goal picture's sum: the stars to catch.
    return TOpcjeForm::tr("= %1").arg(goal);
}

// Sets StarGoal from the chosen level; no choice leaves it as it is.
void takeLevel(const RadioGroup *group)
{
    const int item = group->itemIndex();
    if (item >= 0 && item < int(std::size(LevelGoals)))
        StarGoal = LevelGoals[item];
}

} // namespace

TOpcjeForm::TOpcjeForm(QWidget *parent)
    : SideWindow(tr("Option"), ClientSize, CloseBox::Shown, parent)
{
    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(296, 32, 97, 41);

    BitBtn1 = new QPushButton(okGlyph(), tr("OK"), this);
    BitBtn1->setGeometry(304, 40, 83, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted);
        BitBtn1Click(BitBtn1);
    });

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(8, 8, 273, 138);
    PageControl1->setFont(pixelFont(13));

    createLevelPage();
    createShapePage();
    createSpeedPage();

    // The groups say what they choose, the goal picture says the goal; the
    // shapes and the sums beside the picture repeat what is said already.
    RadioGroup1->setAccessibleName(tr("Level"));
    RadioGroup3->setAccessibleName(tr("Speed"));
    Accessibility::describe(Image1, QAccessible::Graphic, [] {
        //: The goal picture for a screen reader: the stars to catch, and half of them in each sack.
        return tr("Goal: %n stars, two sacks of %1", nullptr, StarGoal).arg(GameRules::halfGoal(StarGoal));
    });
    for (QWidget *quiet : {static_cast<QWidget *>(Bevel1), static_cast<QWidget *>(Label1),
                           static_cast<QWidget *>(Label2), static_cast<QWidget *>(Shape2),
                           static_cast<QWidget *>(Shape3), static_cast<QWidget *>(Shape4)})
        Accessibility::leaveOut(quiet);

    PageControl1->setCurrentIndex(0);
    setTabOrder(PageControl1, BitBtn1);
    // The tabs, not OK, have the focus when the window first shows.
    PageControl1->setFocus();
}


// The Level page: the goal's choice and the picture of the goal.
void TOpcjeForm::createLevelPage()
{
    TabSheet1 = new QWidget;
    //: A page of the options, and the name of its group for a screen reader.
    PageControl1->addTab(TabSheet1, tr("Level"));
    RadioGroup1 = new RadioGroup(QString(),
                                 {tr("Easy"), tr("Medium"), tr("Difficult")},
                                 TabSheet1);
    RadioGroup1->setGeometry(5, -3, 97, 105);
    RadioGroup1->setFont(pixelFont(16));
    RadioGroup1->setItemIndex(0);
    // The Level page has its hints switched off: the group keeps its hint but never shows it.
    //: A hint the Level page never shows; written in Polish (Choose the level).
    RadioGroup1->setToolTip(tr("Zaznacz stopień trudności"));
    RadioGroup1->installEventFilter(this);
    connect(RadioGroup1, &RadioGroup::clicked, this, [this] { RadioGroup1Click(RadioGroup1); });
    //: The goal picture: "2 x", a sack, "= 20" (two sacks make the goal).
    Label2 = placeLabel(tr("2 x"), {118, 47}, 23, TabSheet1);
    Image1 = new PixelImage(TabSheet1);
    Image1->setPixmap(QPixmap(QStringLiteral(":/Worek.bmp")));
    Image1->move(159, 31);
    Image1->adjustSize();
    Label1 = placeLabel(goalCaption(LevelGoals[0]), {197, 46}, 23, TabSheet1);
}

// The Shape page: the craft's shape and its preview.
void TOpcjeForm::createShapePage()
{
    TabSheet2 = new QWidget;
    //: A page of the options: the craft's shape.
    PageControl1->addTab(TabSheet2, tr("Shape"));
    CheckBox1 = new QCheckBox(tr("Your spacecraft is rectangular"), TabSheet2);
    CheckBox1->setGeometry(14, 25, 201, 17);
    CheckBox1->setFont(pixelFont(13));
    //: Written in Polish (Change the shape of your craft).
    CheckBox1->setToolTip(tr("Zmień kształt swojego pojazdu"));
    connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(CheckBox1); });
    Shape2 = makeShape({105, 64, 10, 10}, TabSheet2);
}

// The Speed page: the craft's speed and the preview of its step.
void TOpcjeForm::createSpeedPage()
{
    TabSheet3 = new QWidget;
    //: A page of the options, and the name of its group for a screen reader.
    PageControl1->addTab(TabSheet3, tr("Speed"));
    //: The Speed page's group.
    RadioGroup3 = new RadioGroup(tr("Your spacecraft"), {tr("Normal speed"), tr("Turbo")}, TabSheet3);
    RadioGroup3->setGeometry(16, 16, 185, 81);
    RadioGroup3->setFont(pixelFont(16));
    RadioGroup3->setItemIndex(0);
    //: Written in Polish (Choose the speed of your craft).
    RadioGroup3->setToolTip(tr("Zaznacz prędkość swojego pojazdu"));
    connect(RadioGroup3, &RadioGroup::clicked, this, [this] { RadioGroup3Click(RadioGroup3); });
    Shape3 = makeShape({208, 48, 15, 15}, TabSheet3);
    Shape4 = makeShape({224, 48, 15, 15}, TabSheet3);
}

void TOpcjeForm::fitCaptions()
{
    RadioGroup1->fitItems();
    RadioGroup3->fitItems();
    FitText::condenseToFit(CheckBox1, CheckBox1->width());
}

void TOpcjeForm::RadioGroup1Click(QObject *)
{
    takeLevel(RadioGroup1);
    Label1->setText(goalCaption(StarGoal));
    Label1->adjustSize();
}

// The label keeps whatever it last showed; only the goal is taken again.
void TOpcjeForm::BitBtn1Click(QObject *)
{
    takeLevel(RadioGroup1);
    hide();
}

void TOpcjeForm::CheckBox1Click(QObject *)
{
    Shape2->setShape(CheckBox1->isChecked() ? TShape::stSquare : TShape::stCircle);
}

void TOpcjeForm::RadioGroup3Click(QObject *)
{
    const Speed &speed = RadioGroup3->itemIndex() == GameValues::NormalItem ? NormalSpeed : TurboSpeed;
    CraftStep = speed.step;
    Shape4->move(speed.after);
    Shape3->move(Shape3->x(), speed.beforeTop);
}

bool TOpcjeForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RadioGroup1 && event->type() == QEvent::ToolTip)
        return true;
    return QDialog::eventFilter(watched, event);
}
