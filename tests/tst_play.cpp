#include "FormFixture.h"

#include "GameRules.h"
#include "Opcje.h"
#include "kit/AnimatedImage.h"
#include "kit/Announcer.h"
#include "kit/ClampedProgressBar.h"
#include "kit/PaintLayer.h"
#include "kit/RadioGroup.h"
#include "kit/StretchedImage.h"

#include <QAccessible>
#include <QEventLoop>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The play: placing the sprites, catching stars, the round clock and its outcomes.
class TestPlay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void faceLandsInItsRange();
    void faceWipesAlongEveryPass();
    void smallFieldsKeepTheStill_data();
    void smallFieldsKeepTheStill();
    void catchingAStar();
    void scoreIsReadFromTheLabel();
    void noCatchAwayFromTheStar();
    void announcementsKeepTheirText();
    void timeWarnings_data();
    void timeWarnings();

    void roundClock_data();
    void roundClock();
    void outcomes_data();
    void outcomes();
    void passedRoundStopsTheClockUnderItsMessage();
    void lostRoundKeepsScoreAndSack();
    void lostRoundKeepsTheClockRhythm();
    void lowerLevelWinsAtTheNextTick();
    void stackedOutcomes();

private:
    std::unique_ptr<FormFixture> m_forms;
    std::unique_ptr<DataDir> m_data;
    RecordingOutput *m_sound = nullptr;
    std::unique_ptr<MessageRecorder> m_messages;
};

namespace {

constexpr quint32 Seed = 12345;

void setScore(int score)
{
    Score = score;
    Form1->Label3->setText(QString::number(score));
}

void tick()
{
    Form1->Timer1Timer(Form1->Timer1);
}

// What the announcements say now, in the order of their notices' texts.
QStringList announced()
{
    QStringList said;
    for (Notice *notice : Form1->findChildren<Notice *>()) {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(notice);
        if (face && !face->text(QAccessible::Name).isEmpty())
            said.append(face->text(QAccessible::Name));
    }
    said.sort();
    return said;
}

// Keeps the craft away from the face so the clock runs without a bonus.
void craftAwayFromFace()
{
    Form1->AnimatedImage1->move(300, 300);
}

} // namespace

void TestPlay::init()
{
    m_forms = std::make_unique<FormFixture>();
    m_data = std::make_unique<DataDir>();
    m_sound = installRecordingPlayer();
    m_messages = std::make_unique<MessageRecorder>();
    PlacementSeed = [] { return Seed; };
}

void TestPlay::cleanup()
{
    m_messages.reset();
    m_forms.reset();
    m_data.reset();
    PlacementSeed = [] { return quint32(QTime::currentTime().msecsSinceStartOfDay()); };
}

void TestPlay::faceLandsInItsRange()
{
    for (quint32 seed = 0; seed < 200; ++seed) {
        PlacementSeed = [seed] { return seed; };
        Form1->Timer2Timer(Form1->Timer2);
        const QPoint face = Form1->AnimatedImage1->pos();
        QVERIFY(face.x() >= -25 && face.x() <= 604);
        QVERIFY(face.y() >= -25 && face.y() <= 354);
    }
}

// The visible face moves at every pass, wiping the player's drawing along
// its old row and its new column, not only at its two ends.
void TestPlay::faceWipesAlongEveryPass()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    PaintLayer *canvas = Form1->PaintBox1;
    canvas->setPenColor(Qt::red);
    canvas->setBrushColor(Qt::red);
    canvas->rectangle(0, 0, canvas->width(), canvas->height());

    const int oldTop = Form1->AnimatedImage1->y();
    QRandomGenerator random(Seed);
    const std::vector<int> lefts = GameRules::placementPasses(FieldWidth, 5, 25, random);
    const std::vector<int> tops = GameRules::placementPasses(FieldHeight, 5, 25, random);
    QCOMPARE(lefts.size(), size_t(59));
    QCOMPARE(tops.size(), size_t(34));

    Form1->Timer2Timer(Form1->Timer2);
    QCOMPARE(Form1->AnimatedImage1->pos(), QPoint(lefts.back(), tops.back()));

    const QImage drawing = canvas->image();
    const auto wiped = [&](int x, int y) {
        const QPoint centre(x + 8, y + 8);
        return !drawing.rect().contains(centre) || qAlpha(drawing.pixel(centre)) == 0;
    };
    for (int left : lefts)
        QVERIFY2(wiped(left, oldTop), qPrintable(QStringLiteral("row pass at %1").arg(left)));
    for (int top : tops)
        QVERIFY2(wiped(lefts.back(), top), qPrintable(QStringLiteral("column pass at %1").arg(top)));
    // Far from both the row and the column the drawing is still there.
    const int farX = lefts.back() > 320 ? 10 : 620;
    const int farY = oldTop > 190 ? 10 : 370;
    QCOMPARE(drawing.pixel(farX, farY), qRgb(255, 0, 0));
}

void TestPlay::smallFieldsKeepTheStill_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("movesAcross");
    QTest::addColumn<bool>("movesDown");

    QTest::newRow("below the star's threshold") << 299 << 299 << false << false;
    QTest::newRow("narrow but tall") << 299 << 384 << false << true;
    QTest::newRow("exactly the threshold") << 300 << 300 << true << true;
}

void TestPlay::smallFieldsKeepTheStill()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(bool, movesAcross);
    QFETCH(bool, movesDown);

    FieldWidth = width;
    FieldHeight = height;
    TAnimatedImage *star = Form1->AnimatedImageGold;
    star->move(1000, 1000);
    PlaceSprite(star, 30, 15);
    QCOMPARE(star->x() != 1000, movesAcross);
    QCOMPARE(star->y() != 1000, movesDown);
    if (movesAcross)
        QVERIFY(star->x() >= -15 && star->x() <= 10 * (width / 10) - 16);
}

void TestPlay::catchingAStar()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->AnimatedImageGold->move(5, 6); // touches the craft at (15, 15)
    QSignalSpy skyReloads(Form1->Image1, &StretchedImage::pictureChanged);

    QTest::keyClick(Form1, Qt::Key_A); // any key runs the star test

    QCOMPARE(m_sound->played, QStringList{"Star.wav"});
    QCOMPARE(Score, 1);
    QCOMPARE(Form1->Label3->text(), QStringLiteral("1"));
    QCOMPARE(skyReloads.count(), 1);
    QVERIFY(Form1->AnimatedImageGold->isVisible());
    QRandomGenerator random(Seed);
    const int left = GameRules::placementPasses(FieldWidth, 30, 15, random).back();
    const int top = GameRules::placementPasses(FieldHeight, 30, 15, random).back();
    QCOMPARE(Form1->AnimatedImageGold->pos(), QPoint(left, top));
    // The sky reload took the craft's drawing with it.
    QCOMPARE(qAlpha(Form1->PaintBox1->image().pixel(20, 20)), 0);
}

void TestPlay::scoreIsReadFromTheLabel()
{
    Score = 7; // left over from a lost round; the label says 0
    Form1->Label3->setText(QStringLiteral("0"));
    Form1->AnimatedImageGold->move(15, 15);
    QTest::keyClick(Form1, Qt::Key_Space);
    QCOMPARE(Score, 1);
    QCOMPARE(Form1->Label3->text(), QStringLiteral("1"));
}

void TestPlay::noCatchAwayFromTheStar()
{
    Form1->AnimatedImageGold->move(5, 0);
    QTest::keyClick(Form1, Qt::Key_A);
    QCOMPARE(Score, 0);
    QVERIFY(m_sound->played.isEmpty());
    QCOMPARE(Form1->AnimatedImageGold->pos(), QPoint(5, 0));
}

// A screen reader asks for a notification's text once it has shown, a
// moment later: the warning announced at the tick right after a catch must
// leave the catch's notification saying the catch.
void TestPlay::announcementsKeepTheirText()
{
    craftAwayFromFace();
    Form1->AnimatedImageGold->move(5, 6); // touches the craft at (15, 15)
    Form1->ProgressBar1->setPosition(18); // the next tick passes "10 seconds left"

    QTest::keyClick(Form1, Qt::Key_A);
    tick();

    for (Notice *notice : Form1->findChildren<Notice *>()) {
        QAccessibleInterface *said = QAccessible::queryAccessibleInterface(notice);
        QVERIFY(said);
        QCOMPARE(said->role(), QAccessible::Notification);
    }
    QCOMPARE(announced(), (QStringList{"10 seconds left", "Star caught, score 1 of 20"}));
}

void TestPlay::timeWarnings_data()
{
    QTest::addColumn<bool>("turbo");
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("heard");

    // A tick every 600 ms takes one step, two in Turbo, and the round ends at 1.
    QTest::newRow("normal, 18 to 17") << false << 18 << QStringList{"10 seconds left"};
    QTest::newRow("normal, 17 to 16") << false << 17 << QStringList{};
    QTest::newRow("normal, 10 to 9") << false << 10 << QStringList{"5 seconds left"};
    QTest::newRow("turbo, 34 to 32") << true << 34 << QStringList{"10 seconds left"};
    QTest::newRow("turbo, 18 to 16") << true << 18 << QStringList{"5 seconds left"};
    QTest::newRow("turbo, 20 to 18") << true << 20 << QStringList{};
}

void TestPlay::timeWarnings()
{
    QFETCH(bool, turbo);
    QFETCH(int, start);
    QFETCH(QStringList, heard);

    craftAwayFromFace();
    OpcjeForm->RadioGroup3->setItemIndex(turbo ? 1 : 0);
    Form1->ProgressBar1->setPosition(start);
    tick();
    QCOMPARE(announced(), heard);
}

void TestPlay::roundClock_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("onFace");
    QTest::addColumn<bool>("turbo");
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("faceCues");

    QTest::newRow("climb from a fresh start") << 0 << true << false
                                              << QList<int>{20, 39, 58, 77, 96, 115, 114} << 6;
    QTest::newRow("no bonus at 100") << 101 << true << false << QList<int>{100} << 0;
    QTest::newRow("bonus just below 100") << 100 << true << false << QList<int>{119, 118} << 1;
    QTest::newRow("fresh bar stays at 0") << 0 << false << false << QList<int>{0, 0} << 0;
    QTest::newRow("normal countdown") << 120 << false << false << QList<int>{119, 118, 117} << 0;
    QTest::newRow("turbo from even lands on 1") << 6 << false << true << QList<int>{4, 2, 1} << 0;
    QTest::newRow("turbo from odd lands on 1") << 5 << false << true << QList<int>{3, 1} << 0;
    QTest::newRow("turbo climb on the face") << 0 << true << true << QList<int>{20, 38} << 2;
}

void TestPlay::roundClock()
{
    QFETCH(int, start);
    QFETCH(bool, onFace);
    QFETCH(bool, turbo);
    QFETCH(QList<int>, positions);
    QFETCH(int, faceCues);

    if (!onFace)
        craftAwayFromFace();
    OpcjeForm->RadioGroup3->setItemIndex(turbo ? 1 : 0);
    Form1->ProgressBar1->setPosition(start);
    // Where the round ends, the bar is read as the message shows it, before the refill.
    int barAtMessage = -1;
    MessageBox::setHandler([&](const MessageBox::Request &) { barAtMessage = Form1->ProgressBar1->position(); });
    QList<int> seen;
    for (int i = 0; i < positions.size(); ++i) {
        barAtMessage = -1;
        tick();
        seen.append(barAtMessage >= 0 ? barAtMessage : Form1->ProgressBar1->position());
    }
    QCOMPARE(seen, positions);
    QCOMPARE(m_sound->played.count(QStringLiteral("Buzka.wav")), faceCues);
}

void TestPlay::outcomes_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("bar");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("applause");

    const int info = QMessageBox::Information, warning = QMessageBox::Warning;
    QTest::newRow("time up with 9 of 20") << 9 << 2 << "Poorly, try again!" << "Information" << warning << false;
    QTest::newRow("time up with 10 of 20") << 10 << 2 << "Scoring half of stars" << "Congratulations" << info << true;
    QTest::newRow("time up with 19 of 20") << 19 << 2 << "Scoring half of stars" << "Congratulations" << info << true;
    QTest::newRow("goal with time left") << 20 << 100 << "You Won! Try higher level" << "Congratulations" << info
                                         << true;
    QTest::newRow("goal on the last tick") << 20 << 2 << "You Won! Try higher level" << "Congratulations" << info
                                           << true;
    QTest::newRow("no outcome yet") << 19 << 3 << "" << "" << 0 << false;
}

void TestPlay::outcomes()
{
    QFETCH(int, score);
    QFETCH(int, bar);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(bool, applause);

    craftAwayFromFace();
    setScore(score);
    Form1->ProgressBar1->setPosition(bar);
    bool secondSackUp = false;
    MessageBox::setHandler([&](const MessageBox::Request &r) {
        m_messages->shown.append(r);
        secondSackUp = !Form1->Image4->isHidden();
    });

    tick();

    if (text.isEmpty()) {
        QVERIFY(m_messages->shown.isEmpty());
        QCOMPARE(Form1->ProgressBar1->position(), bar - 1);
        return;
    }
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->shown[0].text, text);
    QCOMPARE(m_messages->shown[0].title, title);
    QCOMPARE(int(m_messages->shown[0].icon), icon);
    QCOMPARE(m_messages->shown[0].parent, Form1);
    QCOMPARE(m_sound->played.contains(QStringLiteral("Oklaski.wav")), applause);
    QCOMPARE(secondSackUp, text.startsWith(QLatin1String("You Won")));
    QVERIFY(Form1->Image4->isHidden());
    QCOMPARE(Form1->Label3->text(), QStringLiteral("0"));
    QCOMPARE(Form1->ProgressBar1->position(), 120);
    QVERIFY(Form1->Timer1->isActive());
    if (applause) {
        QCOMPARE(Score, 0);
        QVERIFY(Form1->Image3->isHidden());
        QCOMPARE(Form1->AnimatedImage1->size(), QSize(30, 30));
    } else {
        QCOMPARE(Score, score);
        QCOMPARE(Form1->AnimatedImage1->size(), QSize(17, 17));
    }
}

void TestPlay::passedRoundStopsTheClockUnderItsMessage()
{
    craftAwayFromFace();
    Form1->Timer1->start();
    bool runningUnderMessage = true;
    MessageBox::setHandler([&](const MessageBox::Request &) { runningUnderMessage = Form1->Timer1->isActive(); });
    setScore(20);
    tick();
    QVERIFY(!runningUnderMessage);
    QVERIFY(Form1->Timer1->isActive());

    // The face keeps its grown size for good, and the touch window does not grow with it.
    setScore(0);
    Form1->ProgressBar1->setPosition(50);
    // Over the craft as the grown face is drawn, outside the touch window of its designed size.
    Form1->AnimatedImage1->move(CraftX - 20, CraftY);
    tick();
    QCOMPARE(Form1->ProgressBar1->position(), 49);
    QCOMPARE(Form1->AnimatedImage1->size(), QSize(30, 30));
}

void TestPlay::lostRoundKeepsScoreAndSack()
{
    craftAwayFromFace();
    Form1->Timer1->start();
    // Goal raised from Easy to Difficult after the first sack came up.
    setScore(12);
    tick();
    QVERIFY(!Form1->Image3->isHidden());
    StarGoal = 100;
    bool runningUnderMessage = false;
    MessageBox::setHandler([&](const MessageBox::Request &r) {
        m_messages->shown.append(r);
        runningUnderMessage = Form1->Timer1->isActive();
    });
    Form1->ProgressBar1->setPosition(2);
    tick();
    QCOMPARE(m_messages->texts(), QStringList{"Poorly, try again!"});
    QVERIFY(runningUnderMessage);
    QCOMPARE(Score, 12);
    QCOMPARE(Form1->Label3->text(), QStringLiteral("0"));
    QVERIFY(!Form1->Image3->isHidden());
    QCOMPARE(Form1->ProgressBar1->position(), 120);
}

// The clock runs on under a lost round's message and is not started afresh
// after it: the next tick comes when it was due.
void TestPlay::lostRoundKeepsTheClockRhythm()
{
    craftAwayFromFace();
    // A long interval leaves a wide margin on a slow machine; a precise timer
    // keeps the deadline it was given (a coarse one may move it by 5 %).
    Form1->Timer1->setTimerType(Qt::PreciseTimer);
    Form1->Timer1->setInterval(10000);
    Form1->Timer1->start();
    QTest::qWait(1000);
    Form1->ProgressBar1->setPosition(2);
    tick();
    QCOMPARE(m_messages->texts(), QStringList{"Poorly, try again!"});
    QVERIFY(Form1->Timer1->isActive());
    QVERIFY2(Form1->Timer1->remainingTime() < 9500, qPrintable(QString::number(Form1->Timer1->remainingTime())));
}

void TestPlay::lowerLevelWinsAtTheNextTick()
{
    craftAwayFromFace();
    StarGoal = 100;
    setScore(25);
    Form1->ProgressBar1->setPosition(80);
    tick();
    QVERIFY(m_messages->shown.isEmpty());
    StarGoal = 20;
    tick();
    QCOMPARE(m_messages->texts(), QStringList{"You Won! Try higher level"});
}

// A lost round's message leaves the clock ticking; with the face on the craft
// the bar climbs and runs down to 1 again, raising a second outcome on top.
void TestPlay::stackedOutcomes()
{
    Form1->AnimatedImage1->move(300, 300);
    Form1->ProgressBar1->setPosition(2);
    Form1->Timer1->setInterval(1);
    Form1->Timer1->start();
    QList<int> barUnderSecond;
    int depth = 0;
    MessageBox::setHandler([&](const MessageBox::Request &r) {
        m_messages->shown.append(r);
        ++depth;
        if (depth == 1) {
            // The face lands on the craft while the first message is up.
            Form1->AnimatedImage1->move(CraftX, CraftY);
            QEventLoop loop;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &loop, [&] {
                // Once the bar has climbed, the face wanders off again.
                if (Form1->ProgressBar1->position() >= 110)
                    Form1->AnimatedImage1->move(300, 300);
                if (m_messages->shown.size() >= 2)
                    loop.quit();
            });
            poll.start(5);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            barUnderSecond.append(Form1->ProgressBar1->position());
        }
        --depth;
    });

    tick();

    QCOMPARE(m_messages->texts(), (QStringList{"Poorly, try again!", "Poorly, try again!"}));
    QCOMPARE(barUnderSecond, QList<int>{1});
    QVERIFY(m_sound->played.count(QStringLiteral("Buzka.wav")) >= 6);
    QCOMPARE(Form1->ProgressBar1->position(), 120);
    QVERIFY(Form1->Timer1->isActive());
}

QTEST_MAIN(TestPlay)
#include "tst_play.moc"
