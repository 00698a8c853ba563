/*
 * Checks the options window OpcjeForm: its start-up state, fonts, layout and hints, and how its
 * three pages (level, shape, speed) change the globals StarGoal and CraftStep and what the main
 * window Form1 draws. A new FormFixture is made in init and dropped in cleanup. Every test expects
 * the start-up state that windowAndStartChoices checks, such as a goal of 20. The tests open the
 * window through Form1's actions and drive it with real clicks and keys through QTest. Data rows
 * name controls by string, and control() resolves them. Tests check QTest::currentTestFailed()
 * after fixture helpers, since a failed QTest check inside a helper returns only from that helper.
 */
#include "FormFixture.h"

#include "Opcje.h"
#include "kit/PaintLayer.h"
#include "kit/RadioGroup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolTip>

class TestOptions : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_forms = std::make_unique<FormFixture>(); }
    // The tooltip is hidden first because it is a shared popup that would otherwise stay visible
    // into the next row's hint check.
    void cleanup()
    {
        QToolTip::hideText();
        m_forms.reset();
    }

    void windowAndStartChoices();
    void textSizes_data();
    void textSizes();
    void pagesShowWhole_data();
    void pagesShowWhole();
    void hints_data();
    void hints();
    void levels_data();
    void levels();
    void okTakesTheLevelAgainButLeavesTheLabel();
    void enterPressesOkEscapeDoesNothing();
    void shape_data();
    void shape();
    void speeds_data();
    void speeds();
    void menuBringsItsPage_data();
    void menuBringsItsPage();
    void choicesSurviveClosing_data();
    void choicesSurviveClosing();
    void firstShowCentredThenKeepsItsPlace();
    void tabOrder_data();
    void tabOrder();

private:
    // Holds the forms for one test function. init makes a new fixture and cleanup resets it.
    std::unique_ptr<FormFixture> m_forms;
};

namespace {

// A control by its name; a group's items as "RadioGroup1/0" and so on.
QWidget *control(const QString &name)
{
    TOpcjeForm *f = OpcjeForm;
    const QHash<QString, QWidget *> controls = {
        {"Bevel1", f->Bevel1},         {"BitBtn1", f->BitBtn1},     {"PageControl1", f->PageControl1},
        {"RadioGroup1", f->RadioGroup1}, {"Label2", f->Label2},     {"Image1", f->Image1},
        {"Label1", f->Label1},         {"CheckBox1", f->CheckBox1}, {"Shape2", f->Shape2},
        {"RadioGroup3", f->RadioGroup3}, {"Shape3", f->Shape3},     {"Shape4", f->Shape4},
    };
    // A name with one slash is split into a group and an item index, so RadioGroup3/1 gives the
    // group's second button. An unknown name gives nullptr from QHash::value. An index past the
    // last item gives null, as button(3) on the level group shows.
    const QStringList item = name.split(QLatin1Char('/'));
    if (item.size() == 2)
        return qobject_cast<RadioGroup *>(controls.value(item[0]))->button(item[1].toInt());
    return controls.value(name);
}

void clickItem(RadioGroup *group, int item)
{
    // On a null button, QVERIFY returns only from clickItem. The click lands 8 px from the left
    // edge at half height, inside the button.
    QRadioButton *button = group->button(item);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// The shape preview as drawn: a square reaches its corner with the black outline, a circle does not.
bool cornerPainted(TShape *shape)
{
    return shape->grab().toImage().pixelColor(0, 0) == QColor(Qt::black);
}

} // namespace

void TestOptions::windowAndStartChoices()
{
    // A failed check inside the helper ends only the helper, so the test stops here on
    // QTest::currentTestFailed() instead.
    checkSideWindowFrame(OpcjeForm, QStringLiteral("Option"), QSize(406, 157), SideWindow::CloseBox::Shown);
    QVERIFY(!QTest::currentTestFailed());
    QVERIFY(!OpcjeForm->isModal());

    QCOMPARE(OpcjeForm->PageControl1->count(), 3);
    QCOMPARE(OpcjeForm->PageControl1->tabText(0), QStringLiteral("Level"));
    QCOMPARE(OpcjeForm->PageControl1->tabText(1), QStringLiteral("Shape"));
    QCOMPARE(OpcjeForm->PageControl1->tabText(2), QStringLiteral("Speed"));
    QCOMPARE(OpcjeForm->PageControl1->widget(0), OpcjeForm->TabSheet1);
    QCOMPARE(OpcjeForm->PageControl1->widget(1), OpcjeForm->TabSheet2);
    QCOMPARE(OpcjeForm->PageControl1->widget(2), OpcjeForm->TabSheet3);
    QCOMPARE(OpcjeForm->PageControl1->currentIndex(), 0);

    // The level group has no title. Its three items are the only ones, and the first is chosen.
    QCOMPARE(OpcjeForm->RadioGroup1->title(), QString());
    QCOMPARE(OpcjeForm->RadioGroup1->button(0)->text(), QStringLiteral("Easy"));
    QCOMPARE(OpcjeForm->RadioGroup1->button(1)->text(), QStringLiteral("Medium"));
    QCOMPARE(OpcjeForm->RadioGroup1->button(2)->text(), QStringLiteral("Difficult"));
    QVERIFY(!OpcjeForm->RadioGroup1->button(3));
    QCOMPARE(OpcjeForm->RadioGroup1->itemIndex(), 0);
    // Together the labels read 2 x, a sack, = 20, which matches the starting StarGoal of 20.
    QCOMPARE(OpcjeForm->Label2->text(), QStringLiteral("2 x"));
    QCOMPARE(OpcjeForm->Label1->text(), QStringLiteral("= 20"));
    QVERIFY(!OpcjeForm->Image1->pixmap().isNull());

    QCOMPARE(OpcjeForm->CheckBox1->text(), QStringLiteral("Your spacecraft is rectangular"));
    QVERIFY(!OpcjeForm->CheckBox1->isChecked());
    QCOMPARE(OpcjeForm->RadioGroup3->title(), QStringLiteral("Your spacecraft"));
    QCOMPARE(OpcjeForm->RadioGroup3->button(0)->text(), QStringLiteral("Normal speed"));
    QCOMPARE(OpcjeForm->RadioGroup3->button(1)->text(), QStringLiteral("Turbo"));
    QCOMPARE(OpcjeForm->RadioGroup3->itemIndex(), 0);
    for (TShape *shape : {OpcjeForm->Shape2, OpcjeForm->Shape3, OpcjeForm->Shape4}) {
        QCOMPARE(shape->shape(), TShape::stCircle);
        QCOMPARE(shape->brushColor(), QColor(255, 0, 0));
    }

    QCOMPARE(OpcjeForm->BitBtn1->text(), QStringLiteral("OK"));
    QVERIFY(OpcjeForm->BitBtn1->isDefault());
    QVERIFY(!OpcjeForm->BitBtn1->icon().isNull());
    // Starting values of the globals that the options change: the star goal and the craft's step
    // per key.
    QCOMPARE(StarGoal, 20);
    QCOMPARE(CraftStep, 10);
}

// The text heights the window was drawn with; a smaller one would always fit,
// so the checks of what shows cannot tell.
void TestOptions::textSizes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fontPixels");

    QTest::newRow("page tabs") << "PageControl1" << 13;
    QTest::newRow("levels") << "RadioGroup1" << 16;
    QTest::newRow("2 x") << "Label2" << 23;
    QTest::newRow("= 20") << "Label1" << 23;
    QTest::newRow("shape") << "CheckBox1" << 13;
    QTest::newRow("speeds") << "RadioGroup3" << 16;
}

void TestOptions::textSizes()
{
    QFETCH(QString, name);
    QFETCH(int, fontPixels);

    QWidget *w = control(name);
    QVERIFY(w);
    // pixelSize() is -1 for a font sized in points, so this also requires the font to be sized in
    // pixels.
    QCOMPARE(w->font().pixelSize(), fontPixels);
    // A group's items are written in its size.
    for (const QAbstractButton *item : w->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly))
        QCOMPARE(item->font().pixelSize(), fontPixels);
}

void TestOptions::pagesShowWhole_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("item"); // chosen in the page's group first; -1: none
    QTest::addColumn<LaidOut>("laidOut");

    const LaidOut window{{"PageControl1", "Bevel1", "BitBtn1"}, {{"Bevel1", "BitBtn1"}}};
    // The Level group has no title and starts just above its page: its items are what shows.
    // The page reads "2 x", a sack, "= 20": two sacks of stars make the goal.
    const LaidOut level{{"RadioGroup1/0", "RadioGroup1/1", "RadioGroup1/2", "Label2", "Image1", "Label1"},
                        {},
                        {{"Label2", "Image1", "Label1"}}};
    const LaidOut shape{{"CheckBox1", "Shape2"}};
    // The craft before a step, then after it.
    const LaidOut speed{{"RadioGroup3", "RadioGroup3/0", "RadioGroup3/1", "Shape3", "Shape4"},
                        {},
                        {{"Shape3", "Shape4"}}};

    // An item of -1 leaves the selection as it starts. Only pages 0 and 2 hold a group, so rows
    // with an item use those pages.
    QTest::newRow("window") << 0 << -1 << window;
    QTest::newRow("Level, Easy") << 0 << 0 << level;
    QTest::newRow("Level, Difficult: the widest sum") << 0 << 2 << level;
    QTest::newRow("Shape") << 1 << -1 << shape;
    QTest::newRow("Speed, Normal speed") << 2 << 0 << speed;
    QTest::newRow("Speed, Turbo") << 2 << 1 << speed;
}

// Our face is wider than the one the window was drawn for: nothing may be cut
// off or covered once it shows, whatever is chosen.
void TestOptions::pagesShowWhole()
{
    QFETCH(int, page);
    QFETCH(int, item);
    QFETCH(LaidOut, laidOut);

    OpcjeForm->show();
    OpcjeForm->PageControl1->setCurrentIndex(page);
    QVERIFY(QTest::qWaitForWindowExposed(OpcjeForm));
    if (item >= 0) {
        // Page 0 holds the level group and page 2 the speed group; the window row never reaches
        // here.
        RadioGroup *group = page == 0 ? OpcjeForm->RadioGroup1 : OpcjeForm->RadioGroup3;
        // From another item, so the page is set afresh.
        clickItem(group, item == 0 ? 1 : 0);
        clickItem(group, item);
        QCOMPARE(group->itemIndex(), item);
    }
    // checkLaidOut resolves names through control(). Its failures end only the helper, hence the
    // check after it.
    checkLaidOut(laidOut, control);
    QVERIFY(!QTest::currentTestFailed());
}

void TestOptions::hints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<bool>("shown");

    // The Level page has its hints switched off.
    QTest::newRow("RadioGroup1") << "RadioGroup1" << QStringLiteral("Zaznacz stopień trudności") << false;
    QTest::newRow("CheckBox1") << "CheckBox1" << QStringLiteral("Zmień kształt swojego pojazdu") << true;
    QTest::newRow("RadioGroup3") << "RadioGroup3" << QStringLiteral("Zaznacz prędkość swojego pojazdu") << true;
}

void TestOptions::hints()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    QFETCH(bool, shown);

    QWidget *w = control(name);
    QCOMPARE(w->toolTip(), hint);

    OpcjeForm->show();
    // Shows the tab holding the control, taking the control's parent widget to be that tab's page.
    OpcjeForm->PageControl1->setCurrentWidget(w->parentWidget());
    QVERIFY(QTest::qWaitForWindowExposed(OpcjeForm));
    // A point 4 px inside the bottom-right corner, sent as a tooltip help event with its global
    // position, the way a resting mouse would ask for the hint.
    const QPoint at(w->width() - 4, w->height() - 4);
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &help);
    QCOMPARE(QToolTip::isVisible(), shown);
    if (shown)
        QCOMPARE(QToolTip::text(), hint);
}

void TestOptions::levels_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("goal");
    QTest::addColumn<QString>("label");

    // Easy starts from Difficult because Easy is already chosen at start, and clicking it again
    // would change nothing.
    QTest::newRow("Easy") << 2 << 0 << 20 << QStringLiteral("= 20");
    QTest::newRow("Medium") << 0 << 1 << 50 << QStringLiteral("= 50");
    QTest::newRow("Difficult") << 0 << 2 << 100 << QStringLiteral("= 100");
}

void TestOptions::levels()
{
    QFETCH(int, from);
    QFETCH(int, item);
    QFETCH(int, goal);
    QFETCH(QString, label);

    Form1->Poziom1->trigger();
    clickItem(OpcjeForm->RadioGroup1, from);
    clickItem(OpcjeForm->RadioGroup1, item);

    // At once, before OK.
    QVERIFY(OpcjeForm->isVisible());
    // The goal and the sum must follow the click at once, while the window is still open.
    QCOMPARE(StarGoal, goal);
    QCOMPARE(OpcjeForm->Label1->text(), label);
    // Label1 must be at least as wide as its text needs, so the widest sum, = 100, is not cut off.
    QVERIFY(OpcjeForm->Label1->width() >= OpcjeForm->Label1->sizeHint().width());

    QTest::mouseClick(OpcjeForm->BitBtn1, Qt::LeftButton);
    QVERIFY(OpcjeForm->isHidden());
    QCOMPARE(StarGoal, goal);
    QCOMPARE(OpcjeForm->Label1->text(), label);
}

void TestOptions::okTakesTheLevelAgainButLeavesTheLabel()
{
    Form1->Poziom1->trigger();
    {
        // "Difficult" chosen without its click handler running.
        const QSignalBlocker quiet(OpcjeForm->RadioGroup1);
        OpcjeForm->RadioGroup1->setItemIndex(2);
    }
    // With the signals blocked, the goal and the label still show Easy's values.
    QCOMPARE(StarGoal, 20);
    QCOMPARE(OpcjeForm->Label1->text(), QStringLiteral("= 20"));

    // OK takes the goal from the chosen item, 100 for Difficult, yet leaves the label with its old
    // text.
    QTest::mouseClick(OpcjeForm->BitBtn1, Qt::LeftButton);
    QCOMPARE(StarGoal, 100);
    QCOMPARE(OpcjeForm->Label1->text(), QStringLiteral("= 20"));
    QVERIFY(OpcjeForm->isHidden());
}

void TestOptions::enterPressesOkEscapeDoesNothing()
{
    Form1->Poziom1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(OpcjeForm));
    {
        const QSignalBlocker quiet(OpcjeForm->RadioGroup1);
        OpcjeForm->RadioGroup1->setItemIndex(1);
    }
    // After opening, focus sits on the page control's tab bar, so the keys go to a control that
    // has no handling of its own for them.
    QWidget *focus = OpcjeForm->focusWidget();
    QVERIFY(qobject_cast<QTabBar *>(focus));

    // Escape neither closes the window nor applies the quietly chosen Medium item.
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(OpcjeForm->isVisible());
    QCOMPARE(StarGoal, 20);

    // Return presses the default button OK, which applies item 1 and sets the goal to 50.
    QTest::keyClick(focus, Qt::Key_Return);
    QVERIFY(OpcjeForm->isHidden());
    QCOMPARE(StarGoal, 50);
}

void TestOptions::shape_data()
{
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("square");

    QTest::newRow("checked: square") << 1 << true;
    QTest::newRow("checked and unchecked: circle") << 2 << false;
}

void TestOptions::shape()
{
    QFETCH(int, clicks);
    QFETCH(bool, square);

    Form1->show();
    Form1->Wygld1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(OpcjeForm));
    // Clicks at (6,8), on the box's indicator. A second click returns the box to unchecked.
    for (int i = 0; i < clicks; ++i)
        QTest::mouseClick(OpcjeForm->CheckBox1, Qt::LeftButton, {}, QPoint(6, 8));

    QCOMPARE(OpcjeForm->CheckBox1->isChecked(), square);
    QCOMPARE(OpcjeForm->Shape2->shape(), square ? TShape::stSquare : TShape::stCircle);
    // A square's outline reaches pixel (0,0) in black. (5,5) lies inside either shape and holds
    // the red fill.
    QCOMPARE(cornerPainted(OpcjeForm->Shape2), square);
    QCOMPARE(OpcjeForm->Shape2->grab().toImage().pixelColor(5, 5), QColor(255, 0, 0));

    // The craft follows at its next drawing: a square has its corner outlined.
    QTest::keyClick(Form1, Qt::Key_Right);
    // The key also moves the craft, so CraftX and CraftY are read after it, at the place where the
    // craft was just drawn. (+5,+5) is inside the fill, and the corner is painted only for a
    // square.
    const QImage drawing = Form1->PaintBox1->image();
    QCOMPARE(drawing.pixel(CraftX + 5, CraftY + 5), qRgb(255, 0, 0));
    QCOMPARE(qAlpha(drawing.pixel(CraftX, CraftY)) != 0, square);
}

void TestOptions::speeds_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("step");
    QTest::addColumn<QPoint>("after");
    QTest::addColumn<int>("beforeTop");

    // Each row goes to the other speed first: Normal is Turbo and back again.
    QTest::newRow("Normal speed") << 0 << 10 << QPoint(224, 48) << 48;
    QTest::newRow("Turbo") << 1 << 15 << QPoint(240, 72) << 72;
}

void TestOptions::speeds()
{
    QFETCH(int, item);
    QFETCH(int, step);
    QFETCH(QPoint, after);
    QFETCH(int, beforeTop);

    Form1->Prdko1->trigger();
    // 1 - item picks the other of the two speeds, so the second click always changes the choice.
    clickItem(OpcjeForm->RadioGroup3, 1 - item);
    clickItem(OpcjeForm->RadioGroup3, item);

    QCOMPARE(OpcjeForm->RadioGroup3->itemIndex(), item);
    QCOMPARE(CraftStep, step);
    QCOMPARE(OpcjeForm->Shape4->pos(), after);
    QCOMPARE(OpcjeForm->Shape3->pos(), QPoint(208, beforeTop));
    QCOMPARE(OpcjeForm->Shape4->size(), QSize(15, 15));

    // A right-arrow on the main window must move the craft by exactly the chosen step.
    const int x = CraftX;
    QTest::keyClick(Form1, Qt::Key_Right);
    QCOMPARE(CraftX, x + step);
}

void TestOptions::menuBringsItsPage_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("lastShown");
    QTest::addColumn<int>("page");

    // lastShown always differs from the expected page, so the action must switch pages rather than
    // keep the last one shown.
    QTest::newRow("Option > Level") << "Poziom1" << 2 << 0;
    QTest::newRow("Option > Shape") << "Wygld1" << 0 << 1;
    QTest::newRow("Option > Speed after Level") << "Prdko1" << 0 << 2;
    // The context menu's action opens the Level page, as the Option menu's does.
    QTest::newRow("context Level") << "Stopetrudnoci1" << 1 << 0;
}

void TestOptions::menuBringsItsPage()
{
    QFETCH(QString, item);
    QFETCH(int, lastShown);
    QFETCH(int, page);

    const QHash<QString, QAction *> items = {{"Poziom1", Form1->Poziom1},
                                             {"Wygld1", Form1->Wygld1},
                                             {"Prdko1", Form1->Prdko1},
                                             {"Stopetrudnoci1", Form1->Stopetrudnoci1}};
    OpcjeForm->PageControl1->setCurrentIndex(lastShown);
    // An item name missing from the hash would give a null action from QHash::value.
    items.value(item)->trigger();

    QVERIFY(OpcjeForm->isVisible());
    // The window must stay modeless whichever action opens it.
    QVERIFY(!OpcjeForm->isModal());
    QCOMPARE(OpcjeForm->PageControl1->currentIndex(), page);
    const QList<QWidget *> sheets = {OpcjeForm->TabSheet1, OpcjeForm->TabSheet2, OpcjeForm->TabSheet3};
    QCOMPARE(OpcjeForm->PageControl1->currentWidget(), sheets.at(page));
}

void TestOptions::choicesSurviveClosing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("close box") << true;
    QTest::newRow("OK") << false;
}

void TestOptions::choicesSurviveClosing()
{
    QFETCH(bool, closeBox);

    // One choice is made on each page before closing: Medium level, square shape, Turbo speed.
    Form1->Poziom1->trigger();
    clickItem(OpcjeForm->RadioGroup1, 1);
    OpcjeForm->PageControl1->setCurrentIndex(1);
    QTest::mouseClick(OpcjeForm->CheckBox1, Qt::LeftButton, {}, QPoint(6, 8));
    OpcjeForm->PageControl1->setCurrentIndex(2);
    clickItem(OpcjeForm->RadioGroup3, 1);

    if (closeBox)
        QVERIFY(OpcjeForm->close());
    else
        QTest::mouseClick(OpcjeForm->BitBtn1, Qt::LeftButton);
    QVERIFY(OpcjeForm->isHidden());

    // The window is reopened through the Shape action, and the values of all three pages are
    // checked after this new showing.
    Form1->Wygld1->trigger();
    QVERIFY(OpcjeForm->isVisible());
    // Medium gives a goal of 50 and an = 50 label, Turbo a step of 15 with Shape4 in its Turbo
    // place.
    QCOMPARE(OpcjeForm->RadioGroup1->itemIndex(), 1);
    QCOMPARE(OpcjeForm->Label1->text(), QStringLiteral("= 50"));
    QCOMPARE(StarGoal, 50);
    QVERIFY(OpcjeForm->CheckBox1->isChecked());
    QCOMPARE(OpcjeForm->Shape2->shape(), TShape::stSquare);
    QCOMPARE(OpcjeForm->RadioGroup3->itemIndex(), 1);
    QCOMPARE(CraftStep, 15);
    QCOMPARE(OpcjeForm->Shape4->pos(), QPoint(240, 72));
}

void TestOptions::firstShowCentredThenKeepsItsPlace()
{
    Form1->Poziom1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(OpcjeForm));
    // Centred to within the frame's width, which is not known before the first showing.
    const QPoint offCentre = OpcjeForm->frameGeometry().center() - OpcjeForm->screen()->geometry().center();
    // 8 is the allowed sum of the x and y offsets between the frame's centre and the screen's.
    QVERIFY2(offCentre.manhattanLength() <= 8, qPrintable(QStringLiteral("off by %1, %2").arg(offCentre.x()).arg(offCentre.y())));

    const QPoint elsewhere(30, 40);
    // The new place must survive hiding by OK and reopening through another action, so only the
    // first showing centres the window.
    OpcjeForm->move(elsewhere);
    QTest::mouseClick(OpcjeForm->BitBtn1, Qt::LeftButton);
    Form1->Prdko1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(OpcjeForm));
    QCOMPARE(OpcjeForm->pos(), elsewhere);
}

void TestOptions::tabOrder_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("Level") << 0;
    QTest::newRow("Shape") << 1;
    QTest::newRow("Speed") << 2;
}

void TestOptions::tabOrder()
{
    QFETCH(int, page);

    // Indexed by page: the control that Tab reaches first on each page, which is a group's first
    // item on the level and speed pages.
    const QList<QWidget *> pageControl = {OpcjeForm->RadioGroup1->button(0), OpcjeForm->CheckBox1,
                                          OpcjeForm->RadioGroup3->button(0)};
    OpcjeForm->show();
    OpcjeForm->PageControl1->setCurrentIndex(page);
    OpcjeForm->activateWindow();
    // The window must be active for QApplication::focusWidget() to report its focus.
    QVERIFY(becomesActive(OpcjeForm));

    QWidget *first = QApplication::focusWidget();
    QVERIFY(qobject_cast<QTabBar *>(first));
    QCOMPARE(first->parentWidget(), OpcjeForm->PageControl1);
    // Tab goes from the tab bar to the page's first control, then to OK, then back to the tab bar:
    // three stops whatever the page.
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pageControl.at(page));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), OpcjeForm->BitBtn1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), first);
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
