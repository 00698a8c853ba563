/*
 * Qt Test suite for the game's main window, which drives it the way a player would and then reads
 * back the globals, the widget geometry and the pixels of the playfield's image. A fresh
 * FormFixture is built before each test function and data row, and dropped afterwards. The tests
 * rely on each fixture starting from the same values, such as the craft at (15, 15). Data-driven
 * tests pair a _data slot that adds rows with a test slot that fetches them. The input comes from
 * simulated key presses, mouse clicks, triggered menu actions and expose events.
 */
#include "FormFixture.h"

#include "About.h"
#include "Opcje.h"
#include "Opis.h"
#include "Rekl.h"
#include "kit/AnimatedImage.h"
#include "kit/ClampedProgressBar.h"
#include "kit/ClickLabel.h"
#include "kit/PaintLayer.h"
#include "kit/StretchedImage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QExposeEvent>
#include <QWindow>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QKeyEvent>
#include <QTest>

#include <tuple>

// QTest runs every private slot as a test, in the order declared, except init and cleanup, which
// wrap each test function and each data row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void spritesAsDesigned();
    // Runs before every row, so globals such as CraftStep and Score that a row changes never leak
    // into the next one.
    void init() { m_forms = std::make_unique<FormFixture>(); }
    void cleanup() { m_forms.reset(); }

    void startValues();
    void timersRunFromCreation();
    void boundsIgnoreResizing();
    void layoutFollowsTheWindow();
    void steeringByKeys_data();
    void steeringByKeys();
    void craftColoursAndTrail_data();
    void craftColoursAndTrail();
    void wipingTheDrawing();
    void uncoveringWipesTheExposedArea();
    void barClamps_data();
    void barClamps();
    void startResetsTheRound_data();
    void startResetsTheRound();
    void menus_data();
    void menus();
    void closingEndsTheProgram_data();
    void closingEndsTheProgram();

private:
    // Owns the forms of the current test; it is empty between tests and while
    // timersRunFromCreation builds its own forms.
    std::unique_ptr<FormFixture> m_forms;
};

namespace {

// Reads the playfield's backing image, not the screen, so it works in PaintBox1 coordinates and
// also while the window is hidden.
QRgb pixel(int x, int y)
{
    return Form1->PaintBox1->image().pixel(x, y);
}

// Separators become "-", so a whole menu compares as one string list against the rows in
// menus_data.
QStringList actionTexts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *a : actions)
        texts.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// The sprite shows picture `frame` of the `frames` side by side in `artwork`,
// pixel for pixel, with the artwork's bottom-left colour left undrawn.
bool showsFrame(TAnimatedImage *sprite, const QImage &artwork, int frames, int frame)
{
    const QImage source = artwork.convertToFormat(QImage::Format_ARGB32);
    // One frame is the artwork's width divided by frames. For the 17 × 17 star of startValues, the
    // size check passes only if the three-frame artwork is 51 pixels wide.
    const QSize size(source.width() / frames, source.height());
    // grab renders the widget as it paints. Converting both images to ARGB32 makes a transparent
    // pixel compare equal as qRgba(0, 0, 0, 0).
    const QImage shown = sprite->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (shown.size() != size) {
        qWarning() << "the sprite is" << shown.size() << "not" << size;
        return false;
    }
    // The bottom-left pixel of the whole strip is taken as the key colour for every frame.
    const QRgb background = source.pixel(0, source.height() - 1);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb drawn = source.pixel(frame * size.width() + x, y);
            const QRgb expected = drawn == background ? qRgba(0, 0, 0, 0) : drawn;
            if (shown.pixel(x, y) != expected) {
                qWarning() << "at" << x << y << Qt::hex << shown.pixel(x, y) << "not" << expected;
                return false;
            }
        }
    }
    return true;
}

} // namespace

void TestMainWindow::startValues()
{
    QCOMPARE(CraftX, 15);
    QCOMPARE(CraftY, 15);
    QCOMPARE(CraftRadius, 5);
    QCOMPARE(CraftStep, 10);
    QCOMPARE(FieldWidth, 639);
    QCOMPARE(FieldHeight, 384);
    QCOMPARE(StarGoal, 20);
    QCOMPARE(Score, 0);
    // AppDir keeps a trailing slash, so file names can be appended straight to it.
    QCOMPARE(AppDir, QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    QCOMPARE(Form1->AnimatedImage1->pos(), QPoint(15, 15));
    QCOMPARE(Form1->AnimatedImage1->size(), QSize(17, 17));
    QCOMPARE(Form1->AnimatedImageGold->geometry(), QRect(405, 51, 17, 17));
    QCOMPARE(Form1->ProgressBar1->position(), 0);
    QCOMPARE(Form1->Label3->text(), QStringLiteral("0"));
    QVERIFY(Form1->Image3->isHidden());
    QVERIFY(Form1->Image4->isHidden());
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Zozirovi"));
    // Form1 and every side window start hidden; tests that need a visible window show it
    // themselves.
    QVERIFY(!Form1->isVisible());
    QVERIFY(OpcjeForm && OpisForm && AboutBox && FormReklama);
    for (QWidget *side : {static_cast<QWidget *>(OpcjeForm), static_cast<QWidget *>(OpisForm),
                          static_cast<QWidget *>(AboutBox), static_cast<QWidget *>(FormReklama)})
        QVERIFY(side->isHidden());
}

void TestMainWindow::timersRunFromCreation()
{
    // Drops the fixture so the timers seen are those started by this CreateForms call. The values
    // are read before DestroyForms, and the checks come after it, so a failing QVERIFY cannot
    // return early and leave the forms alive.
    m_forms.reset();
    CreateForms();
    const bool clock = Form1->Timer1->isActive();
    const bool face = Form1->Timer2->isActive();
    const int clockInterval = Form1->Timer1->interval();
    const int faceInterval = Form1->Timer2->interval();
    DestroyForms();
    QVERIFY(clock);
    QVERIFY(face);
    QCOMPARE(clockInterval, 600);
    QCOMPARE(faceInterval, 6000);
}

void TestMainWindow::boundsIgnoreResizing()
{
    // The window must be exposed before resizing, and QTRY_ waits until the layout has applied the
    // new size. FieldWidth and FieldHeight must stay at their start values either way.
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->resize(1000, 800);
    QTRY_VERIFY(Form1->PaintBox1->width() > 639);
    QCOMPARE(FieldWidth, 639);
    QCOMPARE(FieldHeight, 384);
    Form1->resize(200, 150);
    QTRY_VERIFY(Form1->PaintBox1->width() < 639);
    QCOMPARE(FieldWidth, 639);
    QCOMPARE(FieldHeight, 384);
}

void TestMainWindow::layoutFollowsTheWindow()
{
    Form1->show();
    Form1->resize(900, 700);
    QTRY_COMPARE(Form1->centralWidget()->width(), 900);
    const QWidget *client = Form1->centralWidget();
    // The panel is 59 pixels high, spans the full width at the bottom of the client area, and the
    // paint box takes the rest. For example, a client 650 high puts the panel at y 591 and makes
    // the paint box 591 high.
    QCOMPARE(Form1->Panel1->geometry(), QRect(0, client->height() - 59, 900, 59));
    QCOMPARE(Form1->PaintBox1->geometry(), QRect(0, 0, 900, client->height() - 59));
    QCOMPARE(Form1->Image1->geometry(), Form1->PaintBox1->geometry());

    // Too small for the panel: nothing may end up with a negative size.
    Form1->resize(100, 30);
    QTRY_VERIFY(Form1->centralWidget()->height() < 59);
    // A client shorter than the panel clamps the paint box height to 0 rather than a negative
    // value.
    QCOMPARE(Form1->PaintBox1->height(), 0);
}

void TestMainWindow::steeringByKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("step");
    QTest::addColumn<QPoint>("place");

    // With step 10 the craft goes from x 15 to 5 to -5, and the third press leaves it at -5. In
    // the turbo row, step 15 goes from 15 to 0 and the second press is refused.
    QTest::newRow("left three times") << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left} << 10 << QPoint(-5, 15);
    QTest::newRow("down twice") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 10 << QPoint(15, 35);
    QTest::newRow("right then up") << QList<int>{Qt::Key_Right, Qt::Key_Up} << 10 << QPoint(25, 5);
    QTest::newRow("turbo left") << QList<int>{Qt::Key_Left, Qt::Key_Left} << 15 << QPoint(0, 15);
    // Keys other than the arrows leave the craft where it is.
    QTest::newRow("letters and Tab stand still") << QList<int>{Qt::Key_A, Qt::Key_Tab, Qt::Key_Space} << 10
                                                 << QPoint(15, 15);
    // Negative: the key is held down, and presses after the first are the platform's repeats.
    QTest::newRow("right held down") << QList<int>{-Qt::Key_Right, -Qt::Key_Right, -Qt::Key_Right} << 10
                                     << QPoint(45, 15);
}

void TestMainWindow::steeringByKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, step);
    QFETCH(QPoint, place);

    // CraftStep is a global, so each row's step applies to every key of that row.
    CraftStep = step;
    bool held = false;
    for (int key : keys) {
        if (key > 0) {
            // A positive entry is a full click, a press followed by a release.
            QTest::keyClick(Form1, Qt::Key(key));
            continue;
        }
        // A negative entry sends only a press, with the auto-repeat flag false for the first press
        // and true for the later ones; no release follows.
        QKeyEvent press(QEvent::KeyPress, -key, Qt::NoModifier, QString(), held);
        QApplication::sendEvent(Form1, &press);
        held = true;
    }
    QCOMPARE(QPoint(CraftX, CraftY), place);
}

void TestMainWindow::craftColoursAndTrail_data()
{
    QTest::addColumn<bool>("square");
    QTest::addColumn<QRgb>("corner");

    // In the circle row the corner expects QRgb(0), a fully transparent pixel left undrawn.
    QTest::newRow("circle") << false << QRgb(0);
    QTest::newRow("square") << true << qRgb(128, 128, 128);
}

void TestMainWindow::craftColoursAndTrail()
{
    QFETCH(bool, square);
    QFETCH(QRgb, corner);

    OpcjeForm->CheckBox1->setChecked(square);
    QTest::keyClick(Form1, Qt::Key_Right); // from (15, 15) to (25, 15)

    // The new place: red inside a grey outline, 10 × 10 pixels.
    QCOMPARE(pixel(30, 20), qRgb(255, 0, 0));
    QCOMPARE(pixel(25, 20), qRgb(128, 128, 128));
    QCOMPARE(pixel(34, 20), qRgb(128, 128, 128));
    QCOMPARE(qAlpha(pixel(35, 20)), 0);
    QCOMPARE(pixel(25, 15), corner);
    // The old place: silver.
    QCOMPARE(pixel(18, 20), qRgb(192, 192, 192));

    // A key that moves nothing paints the craft again in place, red over silver.
    QTest::keyClick(Form1, Qt::Key_X);
    QCOMPARE(pixel(30, 20), qRgb(255, 0, 0));
}

void TestMainWindow::wipingTheDrawing()
{
    // Down moves the craft to (15, 25), so (20, 30) lies inside its red fill.
    QTest::keyClick(Form1, Qt::Key_Down);
    QCOMPARE(pixel(20, 30), qRgb(255, 0, 0));

    // The wiped rectangle spans x 15 to 19 and y 25 to 34. It clears (17, 30) and leaves (22, 30),
    // just outside it, red.
    Form1->PaintBox1->wipe(QRect(15, 25, 5, 10));
    QCOMPARE(qAlpha(pixel(17, 30)), 0);
    QCOMPARE(pixel(22, 30), qRgb(255, 0, 0));

    Form1->PaintBox1->wipeAll();
    QCOMPARE(qAlpha(pixel(22, 30)), 0);
    QCOMPARE(qAlpha(pixel(20, 20)), 0);
}

void TestMainWindow::uncoveringWipesTheExposedArea()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    // Twenty steps of 10 bring the craft from x 15 to 215, leaving silver behind along y 25 to 34.
    QTest::keyClick(Form1, Qt::Key_Down); // craft at (15, 25)
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(Form1, Qt::Key_Right); // trail along to (215, 25)
    QCOMPARE(pixel(220, 30), qRgb(255, 0, 0));
    QCOMPARE(pixel(100, 30), qRgb(192, 192, 192));

    // Something covered the left part of the playfield and went away.
    const QPoint field = Form1->PaintBox1->mapTo(Form1, QPoint(0, 0));
    // The region covers playfield x 0 to 149 and y 0 to 99. Trail pixels at x 100 are inside and
    // get wiped, while x 160 and the craft at 220 are outside.
    QExposeEvent uncovered(QRegion(QRect(field + QPoint(0, 0), QSize(150, 100))));
    // The event goes to the QWindow, where the platform would deliver it, not to the widget.
    QCoreApplication::sendEvent(Form1->windowHandle(), &uncovered);

    QCOMPARE(qAlpha(pixel(100, 30)), 0);
    QCOMPARE(pixel(160, 30), qRgb(192, 192, 192));
    QCOMPARE(pixel(220, 30), qRgb(255, 0, 0));
}

void TestMainWindow::barClamps_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("position");

    // The bar keeps positions within 0 to 120; values outside are clamped to the nearer end.
    QTest::newRow("below the range") << -1 << 0;
    QTest::newRow("far below") << -500 << 0;
    QTest::newRow("inside") << 60 << 60;
    QTest::newRow("top") << 120 << 120;
    QTest::newRow("above the range") << 121 << 120;
}

void TestMainWindow::barClamps()
{
    QFETCH(int, set);
    QFETCH(int, position);

    // Setting 37 first means a clamped result cannot pass just by keeping the previous position.
    Form1->ProgressBar1->setPosition(37);
    Form1->ProgressBar1->setPosition(set);
    QCOMPARE(Form1->ProgressBar1->position(), position);
}

void TestMainWindow::startResetsTheRound_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("START label") << QStringLiteral("label");
    QTest::newRow("File > Start") << QStringLiteral("menu");
    QTest::newRow("context Start") << QStringLiteral("popup");
}

void TestMainWindow::startResetsTheRound()
{
    QFETCH(QString, command);

    Form1->show();
    // Every part of the round is dirtied first, so each reset below is visible. The craft is also
    // moved, to show that Start leaves it where it is.
    Form1->Label3->setText(QStringLiteral("7"));
    Score = 7;
    Form1->ProgressBar1->setPosition(3);
    Form1->Image3->show();
    Form1->Image4->show();
    QTest::keyClick(Form1, Qt::Key_Down);
    const QPoint craft(CraftX, CraftY);
    const QPoint star = Form1->AnimatedImageGold->pos();

    // The three routes are a click on Label1, Start2 in the File menu and Start1 in the context
    // menu; each must reset the round in the same way.
    if (command == QLatin1String("label"))
        QTest::mouseClick(Form1->Label1, Qt::LeftButton);
    else if (command == QLatin1String("menu"))
        Form1->Start2->trigger();
    else
        Form1->Start1->trigger();

    QCOMPARE(Form1->Label3->text(), QStringLiteral("0"));
    QCOMPARE(Score, 0);
    // Start fills the bar to the top of its 0 to 120 range.
    QCOMPARE(Form1->ProgressBar1->position(), 120);
    QVERIFY(Form1->Image3->isHidden());
    QVERIFY(Form1->Image4->isHidden());
    QCOMPARE(QPoint(CraftX, CraftY), craft);
    QCOMPARE(Form1->AnimatedImageGold->pos(), star);
}

void TestMainWindow::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items");

    // Texts are compared raw, so an ampersand marking a mnemonic must match as written.
    QTest::newRow("menu bar") << QStringLiteral("bar")
                              << QStringList{"File", "&Option", "Help"};
    QTest::newRow("File") << QStringLiteral("File") << QStringList{"&Start", "-", "&Close"};
    QTest::newRow("Option") << QStringLiteral("&Option") << QStringList{"&Level", "Shape", "Speed"};
    QTest::newRow("Help") << QStringLiteral("Help") << QStringList{"Help", "About"};
    QTest::newRow("context") << QStringLiteral("popup")
                             << QStringList{"Start", "-", "Level", "Help", "-", "Close"};
}

void TestMainWindow::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);

    const QList<QAction *> bar = Form1->menuBar()->actions();
    if (menu == QLatin1String("bar")) {
        QCOMPARE(actionTexts(bar), items);
    } else if (menu == QLatin1String("popup")) {
        QCOMPARE(actionTexts(Form1->PopupMenu1->actions()), items);
    } else {
        // A submenu is found by its exact title text, ampersand included; a missing title fails
        // the check just below.
        const auto it = std::find_if(bar.begin(), bar.end(), [&](QAction *a) { return a->text() == menu; });
        QVERIFY(it != bar.end());
        QCOMPARE(actionTexts((*it)->menu()->actions()), items);
    }
}

void TestMainWindow::closingEndsTheProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("File > Close") << QStringLiteral("menu");
    QTest::newRow("context Close") << QStringLiteral("popup");
    QTest::newRow("close box") << QStringLiteral("box");
}

void TestMainWindow::closingEndsTheProgram()
{
    QFETCH(QString, how);

    Form1->show();
    // Closing the main window must end the event loop even while a side window is still visible.
    OpcjeForm->show(); // an open side window must not keep the program alive
    // The program's own loop: exit() ends it with the code given.
    QTimer::singleShot(0, Form1, [&] {
        if (how == QLatin1String("menu"))
            Form1->Zakocz2->trigger();
        else if (how == QLatin1String("popup"))
            Form1->Zakocz1->trigger();
        else
            Form1->close();
    });
    QTimer guard;
    guard.setSingleShot(true);
    // The guard ends a loop that never closes with code 99 after 5 s, so the test fails instead of
    // hanging.
    connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(5000);
    QCOMPARE(QCoreApplication::exec(), 0);
}

// The star turns through the three pictures of its artwork every 500 ms; the
// face shows the second of its two first and changes every 800 ms.
void TestMainWindow::spritesAsDesigned()
{
    TAnimatedImage *star = Form1->AnimatedImageGold;
    TAnimatedImage *face = Form1->AnimatedImage1;
    // Each tuple checks the interval and the running state together.
    QCOMPARE(std::tuple(star->interval(), star->active()), std::tuple(500, true));
    QCOMPARE(std::tuple(face->interval(), face->active()), std::tuple(800, true));

    // Held still, so that only the steps below change what they show.
    star->setActive(false);
    face->setActive(false);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    const QImage gold(QStringLiteral(":/Gold.bmp"));
    const QImage smile(QStringLiteral(":/Buzka.bmp"));
    // The sequence 0, 1, 2, 0 shows that the star wraps back to its first picture after the third.
    // The face's sequence 1, 0, 1 wraps after two.
    for (int frame : {0, 1, 2, 0}) {
        QVERIFY2(showsFrame(star, gold, 3, frame), qPrintable(QStringLiteral("star, picture %1").arg(frame)));
        star->nextFrame();
    }
    for (int frame : {1, 0, 1}) {
        QVERIFY2(showsFrame(face, smile, 2, frame), qPrintable(QStringLiteral("face, picture %1").arg(frame)));
        face->nextFrame();
    }
}

// Creates the QApplication that the widgets and exec need, then runs the slots.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
