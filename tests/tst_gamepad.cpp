/*
 * Tests that input from SDL's virtual game controllers, made by VirtualPad and read by
 * Gamepads::poll, steers the craft, repeats and stops as the arrow keys do, and that the buttons
 * start a game or answer the window that has the keys. init makes the windows, a DataDir and the
 * recording player, moves the face and the star aside, then starts a Gamepads handed to the game
 * by ConnectGamepads; cleanup drops them in reverse order. A pad change takes effect only at the
 * next poll, so every press, release, axis move, attach and detach is followed by poll before
 * anything is checked. KeyLog records the key events Form1 gets, to show that a pad's input
 * arrives as key presses, repeats and releases.
 */
#include "FormFixture.h"

#include "Opcje.h"
#include "kit/AnimatedImage.h"
#include "kit/ClampedProgressBar.h"
#include "kit/Gamepads.h"
#include "VirtualPad.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTest>

// A pad steers, starts and answers as the keys do, with SDL's virtual game
// controller standing in for a real one.
class TestGamepad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void dpadSteersAsTheArrows_data();
    void dpadSteersAsTheArrows();
    void stick_data();
    void stick();
    void heldDirectionRepeatsAndStops();
    void buttonsOnThePlayfield_data();
    void buttonsOnThePlayfield();
    void buttonsAnswerAMessage_data();
    void buttonsAnswerAMessage();
    void buttonsInTheOptions_data();
    void buttonsInTheOptions();
    void padAttachedLaterSteers();
    void padDetachedWhileHeldLeavesTheCraftStill();

private:
    std::unique_ptr<FormFixture> m_forms;
    std::unique_ptr<DataDir> m_data;
    std::unique_ptr<Gamepads> m_pads;
};

namespace {

// The key events the main window was handed, as "press Left", "repeat Left", "release Left".
class KeyLog : public QObject
{
public:
    // One entry per key event in arrival order, such as "press Right", "repeat Right", "release
    // Right".
    QStringList seen;

    // Not parented: the filter stays on watched until the KeyLog is destroyed, which removes it.
    explicit KeyLog(QObject *watched) { watched->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // QKeySequence gives the key's name, so Qt::Key_Right is logged as "Right".
        const QString name = QKeySequence(key->key()).toString();
        if (event->type() == QEvent::KeyRelease)
            seen.append(QStringLiteral("release ") + name);
        else
            seen.append((key->isAutoRepeat() ? QStringLiteral("repeat ") : QStringLiteral("press ")) + name);
        // Returning false lets every event go on to Form1, so logging changes nothing the game
        // sees.
        return false;
    }
};

// Presses and lets go of a button, the pads read after each.
void clickButton(VirtualPad &pad, Gamepads &pads, int button)
{
    // Polled after the press and after the release, so each is read as its own change.
    pad.button(SDL_GameControllerButton(button), true);
    pads.poll();
    pad.button(SDL_GameControllerButton(button), false);
    pads.poll();
}

QPoint craft()
{
    return {CraftX, CraftY};
}

} // namespace

void TestGamepad::init()
{
    m_forms = std::make_unique<FormFixture>();
    m_data = std::make_unique<DataDir>();
    // Installed before Form1 is shown.
    installRecordingPlayer();
    // The face and the star out of the way, so steering neither catches nor scores.
    Form1->AnimatedImage1->move(600, 300);
    Form1->AnimatedImageGold->move(600, 200);
    Form1->show();
    Form1->activateWindow();
    QVERIFY(becomesActive(Form1));
    m_pads = std::make_unique<Gamepads>();
    // Handed to the game before start(), which must succeed for any pad to be read.
    ConnectGamepads(m_pads.get());
    QVERIFY(m_pads->start());
}

void TestGamepad::cleanup()
{
    // The pads go first, before the data and the windows that were made before them.
    m_pads.reset();
    m_data.reset();
    m_forms.reset();
}

void TestGamepad::dpadSteersAsTheArrows_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");

    // The playfield is 639 × 384 and the step 10; the craft may go a step past the top and left.
    QTest::newRow("left") << int(SDL_CONTROLLER_BUTTON_DPAD_LEFT) << QPoint(15, 15) << QPoint(5, 15);
    // From 5 a step of 10 reaches -5, a step past the left edge; from -5 the next step left is
    // refused.
    QTest::newRow("left past the edge") << int(SDL_CONTROLLER_BUTTON_DPAD_LEFT) << QPoint(5, 15) << QPoint(-5, 15);
    QTest::newRow("left at the edge") << int(SDL_CONTROLLER_BUTTON_DPAD_LEFT) << QPoint(-5, 15) << QPoint(-5, 15);
    QTest::newRow("up") << int(SDL_CONTROLLER_BUTTON_DPAD_UP) << QPoint(15, 15) << QPoint(15, 5);
    QTest::newRow("up at the edge") << int(SDL_CONTROLLER_BUTTON_DPAD_UP) << QPoint(15, -5) << QPoint(15, -5);
    // Right stops at 635, and down at 375.
    QTest::newRow("right") << int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) << QPoint(625, 15) << QPoint(635, 15);
    QTest::newRow("right at the edge") << int(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) << QPoint(635, 15) << QPoint(635, 15);
    QTest::newRow("down") << int(SDL_CONTROLLER_BUTTON_DPAD_DOWN) << QPoint(15, 365) << QPoint(15, 375);
    QTest::newRow("down at the edge") << int(SDL_CONTROLLER_BUTTON_DPAD_DOWN) << QPoint(15, 375) << QPoint(15, 375);
}

void TestGamepad::dpadSteersAsTheArrows()
{
    QFETCH(int, button);
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);

    VirtualPad pad;
    QVERIFY(pad.attached());
    // VirtualPad attaches when constructed; this poll is what makes Gamepads count it.
    m_pads->poll();
    QCOMPARE(m_pads->count(), 1);
    CraftX = from.x();
    CraftY = from.y();
    // Made after setup, so the log holds only the events of this press and release.
    KeyLog keys(Form1);

    pad.button(SDL_GameControllerButton(button), true);
    m_pads->poll();
    QCOMPARE(craft(), to);
    pad.button(SDL_GameControllerButton(button), false);
    m_pads->poll();
    QCOMPARE(craft(), to);
    // Exactly one press and one release: the button is let go before any repeat could come.
    QCOMPARE(keys.seen.size(), 2);
    QVERIFY(keys.seen[0].startsWith(QLatin1String("press ")));
    QVERIFY(keys.seen[1].startsWith(QLatin1String("release ")));
}

void TestGamepad::stick_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPoint>("to");

    // The craft takes one step of 10 toward the stronger axis only: 30000 right moves from 100 to
    // 110, and -20000 with 5000 moves left alone.
    QTest::newRow("right") << 30000 << 0 << QPoint(110, 100);
    QTest::newRow("left, a little down") << -20000 << 5000 << QPoint(90, 100);
    QTest::newRow("up, a little right") << 5000 << -20000 << QPoint(100, 90);
    QTest::newRow("down and right, down stronger") << 15000 << 16000 << QPoint(100, 110);
    // An axis exactly at Gamepads::DeadZone moves the craft, one below it does not.
    QTest::newRow("just past the dead zone") << 0 << Gamepads::DeadZone << QPoint(100, 110);
    QTest::newRow("inside the dead zone") << Gamepads::DeadZone - 1 << 0 << QPoint(100, 100);
    // Both axes at 11000 leave the craft where it is.
    QTest::newRow("inside the dead zone both ways") << -11000 << 11000 << QPoint(100, 100);
}

void TestGamepad::stick()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPoint, to);

    VirtualPad pad;
    m_pads->poll();
    CraftX = CraftY = 100;
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, x);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, y);
    m_pads->poll();
    QCOMPARE(craft(), to);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // Centring the stick again moves nothing, so the one step was all the stick gave.
    m_pads->poll();
    QCOMPARE(craft(), to);
}

void TestGamepad::heldDirectionRepeatsAndStops()
{
    VirtualPad pad;
    m_pads->poll();
    // A short delay and a 20 ms interval, as the 200 ms wait below, ten intervals, counts on.
    m_pads->setRepeat(60, 20);
    CraftX = CraftY = 100;
    KeyLog keys(Form1);

    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    m_pads->poll();
    QCOMPARE(craft(), QPoint(110, 100));
    // At 140 or beyond at least three repeats have followed the first step.
    QVERIFY(QTest::qWaitFor([] { return CraftX >= 140; }, 5000));
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    m_pads->poll();
    const QPoint released = craft();
    QCOMPARE(keys.seen.first(), QStringLiteral("press Right"));
    QCOMPARE(keys.seen.last(), QStringLiteral("release Right"));
    // Every event between the first press and the release must be a repeat.
    QCOMPARE(keys.seen.count(QStringLiteral("repeat Right")), keys.seen.size() - 2);
    // Each press or repeat moves 10: a press, four repeats and a release are 6 events and give 100
    // + 10 × 5 = 150.
    QCOMPARE(released.x(), 100 + 10 * (keys.seen.size() - 1));
    // Watching that nothing more comes: ten repeat intervals after the release.
    QTest::qWait(200);
    QCOMPARE(craft(), released);
    QCOMPARE(keys.seen.last(), QStringLiteral("release Right"));
}

void TestGamepad::buttonsOnThePlayfield_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("starts");

    QTest::newRow("A") << int(SDL_CONTROLLER_BUTTON_A) << true;
    QTest::newRow("Start") << int(SDL_CONTROLLER_BUTTON_START) << true;
    QTest::newRow("B") << int(SDL_CONTROLLER_BUTTON_B) << false;
}

void TestGamepad::buttonsOnThePlayfield()
{
    QFETCH(int, button);
    QFETCH(bool, starts);

    VirtualPad pad;
    m_pads->poll();
    // A state a new game resets: with a start the bar reads 120, the label "0" and Image3 is
    // hidden; without one all stay as set here.
    Score = 4;
    Form1->Label3->setText(QStringLiteral("4"));
    Form1->ProgressBar1->setPosition(30);
    Form1->Image3->show();

    clickButton(pad, *m_pads, button);
    QCOMPARE(Form1->ProgressBar1->position(), starts ? 120 : 30);
    QCOMPARE(Form1->Label3->text(), starts ? QStringLiteral("0") : QStringLiteral("4"));
    QCOMPARE(Form1->Image3->isHidden(), starts);
}

void TestGamepad::buttonsAnswerAMessage_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("answers");

    QTest::newRow("A is Enter") << int(SDL_CONTROLLER_BUTTON_A) << true;
    QTest::newRow("B is Escape") << int(SDL_CONTROLLER_BUTTON_B) << true;
    QTest::newRow("Start does nothing there") << int(SDL_CONTROLLER_BUTTON_START) << false;
}

void TestGamepad::buttonsAnswerAMessage()
{
    QFETCH(int, button);
    QFETCH(bool, answers);

    VirtualPad pad;
    m_pads->poll();
    Form1->ProgressBar1->setPosition(30);
    bool stillUp = false;
    QString failure;
    // Runs inside the message's own event loop, once it has the keys.
    QTimer::singleShot(0, this, [&] {
        // qWaitFor keeps processing events until a modal widget exists and is the active window,
        // or 5000 ms pass.
        if (!QTest::qWaitFor([] { return QApplication::activeModalWidget()
                                          && QApplication::activeWindow() == QApplication::activeModalWidget(); },
                             5000)) {
            failure = QStringLiteral("the message never had the keys");
            // Closing the message lets MessageBox::show return so the failure can be reported.
            QApplication::activeModalWidget()->close();
            return;
        }
        QWidget *box = QApplication::activeModalWidget();
        clickButton(pad, *m_pads, button);
        // Read straight after the click: A and B close the message, Start leaves it up.
        stillUp = box->isVisible();
        if (stillUp)
            box->close();
    });
    MessageBox::show(Form1, QStringLiteral("You Won! Try higher level"), QStringLiteral("Congratulations"),
                     QMessageBox::Information);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(stillUp, !answers);
    // The buttons went to the message, not to the playfield behind it.
    QCOMPARE(Form1->ProgressBar1->position(), 30);
}

void TestGamepad::buttonsInTheOptions_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("closes");

    // Enter presses OK; Escape does nothing in the side windows.
    QTest::newRow("A is Enter") << int(SDL_CONTROLLER_BUTTON_A) << true;
    QTest::newRow("B is Escape") << int(SDL_CONTROLLER_BUTTON_B) << false;
}

void TestGamepad::buttonsInTheOptions()
{
    QFETCH(int, button);
    QFETCH(bool, closes);

    VirtualPad pad;
    m_pads->poll();
    // Opens the options window as the menu item does; it then has to be the active window for the
    // buttons to reach it.
    Form1->Poziom1Click(Form1->Poziom1);
    OpcjeForm->activateWindow();
    QVERIFY(becomesActive(OpcjeForm));

    Form1->ProgressBar1->setPosition(30);
    clickButton(pad, *m_pads, button);
    QCOMPARE(OpcjeForm->isHidden(), closes);
    // The bar is unchanged, so the button did not reach the playfield behind the options.
    QCOMPARE(Form1->ProgressBar1->position(), 30);
}

void TestGamepad::padAttachedLaterSteers()
{
    m_pads->poll();
    // Before any pad exists Gamepads counts none, yet it has started.
    QCOMPARE(m_pads->count(), 0);
    CraftX = CraftY = 100;

    VirtualPad pad;
    // A pad attached after start() is found at the next poll.
    m_pads->poll();
    QCOMPARE(m_pads->count(), 1);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    m_pads->poll();
    QCOMPARE(craft(), QPoint(100, 110));

    VirtualPad second;
    m_pads->poll();
    QCOMPARE(m_pads->count(), 2);
    second.button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    m_pads->poll();
    // The second pad steers the same craft; the first pad's held Down gives no further step here.
    QCOMPARE(craft(), QPoint(90, 110));
}

void TestGamepad::padDetachedWhileHeldLeavesTheCraftStill()
{
    VirtualPad pad;
    m_pads->poll();
    // A 40 ms delay and 10 ms interval, which the 150 ms wait below outlasts several times over.
    m_pads->setRepeat(40, 10);
    CraftX = CraftY = 100;
    KeyLog keys(Form1);

    pad.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    m_pads->poll();
    QCOMPARE(craft(), QPoint(100, 90));
    pad.detach();
    m_pads->poll();
    QCOMPARE(m_pads->count(), 0);
    // Detaching while Up is held ends with a release, so the log holds only the press and that
    // release and no repeat follows.
    QCOMPARE(keys.seen, (QStringList{"press Up", "release Up"}));
    // Watching that nothing more comes: past the repeat's delay and several intervals.
    QTest::qWait(150);
    QCOMPARE(craft(), QPoint(100, 90));
}

QTEST_MAIN(TestGamepad)
#include "tst_gamepad.moc"
