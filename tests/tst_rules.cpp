/*
 * Checks the game's pure rules in GameRules against tables of inputs, with no widgets: steering
 * the craft inside the field, the touch window between craft and sprite, the random placement
 * passes, the clock's tick, the time warnings, round outcomes and the spoken direction to the
 * star. Each slot's _data table is run row by row by QTest, and the slot fetches the row, calls
 * one rule and compares the result. Place is carried in data columns and lists through its
 * metatype declaration. W and H are passed as the field's width and height wherever a rule needs
 * the field.
 */
#include "GameRules.h"
#include "GameValues.h"

#include <QTest>

using GameRules::Place;
// Registers Place so it can be a QTest data column and an element of QList<Place> in the steering
// and touch tables.
Q_DECLARE_METATYPE(GameRules::Place)

class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void steering_data();
    void steering();
    void touch_data();
    void touch();
    void placementPasses_data();
    void placementPasses();
    void placementReachesBothEnds();
    void clockTick_data();
    void clockTick();
    void timeWarnings_data();
    void timeWarnings();
    void timeUpOutcome_data();
    void timeUpOutcome();
    void roundEnd_data();
    void roundEnd();
    void whereIsTheStar_data();
    void whereIsTheStar();
};

namespace {
// With 639 the star gets 639/10 − 30 + 1 = 34 passes across and the face 63 − 5 + 1 = 59, as the
// placement rows expect.
constexpr int W = 639;
constexpr int H = 384;
}

void TestRules::steering_data()
{
    QTest::addColumn<Place>("from");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<Place>>("path");

    const int L = GameRules::KeyLeft, U = GameRules::KeyUp, R = GameRules::KeyRight, D = GameRules::KeyDown;
    // A move is taken only if it keeps the craft at −5 or more and below W or H, otherwise the
    // craft stays put: with a step of 10 from 15 it goes 5, −5, then stops; with 15 from 15 it
    // reaches 0, since −15 would pass the limit.
    QTest::newRow("left stops at a small negative") << Place{15, 15} << QList<int>{L, L, L, L} << 10
                                                    << QList<Place>{{5, 15}, {-5, 15}, {-5, 15}, {-5, 15}};
    QTest::newRow("up stops at a small negative") << Place{15, 15} << QList<int>{U, U, U} << 10
                                                  << QList<Place>{{15, 5}, {15, -5}, {15, -5}};
    QTest::newRow("turbo left from the start stops at 0") << Place{15, 15} << QList<int>{L, L} << 15
                                                          << QList<Place>{{0, 15}, {0, 15}};
    QTest::newRow("turbo off the grid") << Place{25, 15} << QList<int>{L, L, L} << 15
                                        << QList<Place>{{10, 15}, {-5, 15}, {-5, 15}};
    QTest::newRow("right stays below the width") << Place{619, 15} << QList<int>{R, R} << 10
                                                 << QList<Place>{{629, 15}, {629, 15}};
    // 628 + 10 = 638 is still below W, so this move is allowed, while 629 + 10 = 639 in the row
    // above is refused.
    QTest::newRow("right one short of the width") << Place{628, 15} << QList<int>{R} << 10
                                                  << QList<Place>{{638, 15}};
    QTest::newRow("down stays below the height") << Place{15, 364} << QList<int>{D, D} << 10
                                                 << QList<Place>{{15, 374}, {15, 374}};
    QTest::newRow("other keys stand still") << Place{15, 15} << QList<int>{0, 65, 36, 41} << 10
                                            << QList<Place>{{15, 15}, {15, 15}, {15, 15}, {15, 15}};
}

void TestRules::steering()
{
    QFETCH(Place, from);
    QFETCH(QList<int>, keys);
    QFETCH(int, step);
    QFETCH(QList<Place>, path);

    // The place carries over from press to press, so a row checks the whole path, refused presses
    // at an edge included.
    Place craft = from;
    for (int i = 0; i < keys.size(); ++i) {
        craft = GameRules::steer(craft, keys[i], step, W, H);
        QCOMPARE(craft.x, path[i].x);
        QCOMPARE(craft.y, path[i].y);
    }
}

void TestRules::touch_data()
{
    QTest::addColumn<Place>("craft");
    QTest::addColumn<Place>("sprite");
    QTest::addColumn<bool>("touching");

    // The craft touches when its x lies from the sprite's left − 9 to left + 14 and its y from top
    // − 14 to top + 9; at (5, 0) the craft's y of 15 is top + 15, one past the window.
    QTest::newRow("top too high above") << Place{15, 15} << Place{5, 0} << false;
    QTest::newRow("caught from above") << Place{15, 15} << Place{5, 6} << true;
    QTest::newRow("craft on the sprite") << Place{15, 15} << Place{15, 15} << true;
    QTest::newRow("x at left + 15") << Place{30, 15} << Place{15, 15} << false;
    QTest::newRow("x at left + 14") << Place{29, 15} << Place{15, 15} << true;
    QTest::newRow("x at left - 10") << Place{5, 15} << Place{15, 15} << false;
    QTest::newRow("x at left - 9") << Place{6, 15} << Place{15, 15} << true;
    QTest::newRow("y at top - 15") << Place{15, 0} << Place{15, 15} << false;
    QTest::newRow("y at top - 14") << Place{15, 1} << Place{15, 15} << true;
    QTest::newRow("y at top + 10") << Place{15, 25} << Place{15, 15} << false;
    QTest::newRow("y at top + 9") << Place{15, 24} << Place{15, 15} << true;
    // The window is worked out the same way for negative places: −5 is left + 10 and −10 is top +
    // 5.
    QTest::newRow("negative places") << Place{-5, -10} << Place{-15, -15} << true;
}

void TestRules::touch()
{
    QFETCH(Place, craft);
    QFETCH(Place, sprite);
    QFETCH(bool, touching);
    QCOMPARE(GameRules::touches(craft.x, craft.y, sprite.x, sprite.y), touching);
}

void TestRules::placementPasses_data()
{
    QTest::addColumn<int>("fieldSize");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("passes");

    // The number of passes is fieldSize / 10 − threshold + 1, or none when that is below one: a
    // field of 299 gives 29 − 30 + 1 = 0 and 300 gives exactly 1.
    QTest::newRow("star across") << W << 30 << 15 << 34;
    QTest::newRow("star down") << H << 30 << 15 << 9;
    QTest::newRow("face across") << W << 5 << 25 << 59;
    QTest::newRow("face down") << H << 5 << 25 << 34;
    QTest::newRow("star, field of 299") << 299 << 30 << 15 << 0;
    QTest::newRow("star, field of exactly 300") << 300 << 30 << 15 << 1;
    QTest::newRow("face, field of 49") << 49 << 5 << 25 << 0;
}

void TestRules::placementPasses()
{
    QFETCH(int, fieldSize);
    QFETCH(int, threshold);
    QFETCH(int, offset);
    QFETCH(int, passes);

    // Several fixed seeds are used, so each row's count and ranges are checked over more than one
    // random sequence.
    for (quint32 seed : {0u, 1u, 86399999u}) {
        QRandomGenerator random(seed);
        const std::vector<int> values = GameRules::placementPasses(fieldSize, threshold, offset, random);
        QCOMPARE(int(values.size()), passes);
        for (size_t k = 0; k < values.size(); ++k) {
            const int i = threshold + int(k);
            // Pass k stands for i = threshold + k and must land in −offset to 10·i − 1 − offset;
            // the star's first pass across, i = 30, allows −15 to 284.
            QVERIFY2(values[k] >= -offset && values[k] <= 10 * i - 1 - offset,
                     qPrintable(QStringLiteral("pass %1 gave %2").arg(i).arg(values[k])));
        }
    }
}

// The last pass decides the place: over many fixed seeds it must reach both
// ends of its range, -offset and 10·n − 1 − offset, and never beyond.
void TestRules::placementReachesBothEnds()
{
    int lowest = INT_MAX;
    int highest = INT_MIN;
    // For W the star's last pass is i = 63, so the highest reachable left is 10·63 − 1 − 15 = 614.
    for (quint32 seed = 0; seed < 20000; ++seed) {
        QRandomGenerator random(seed);
        const int left = GameRules::placementPasses(W, 30, 15, random).back();
        lowest = std::min(lowest, left);
        highest = std::max(highest, left);
    }
    QCOMPARE(lowest, -15);
    QCOMPARE(highest, 614);
}

void TestRules::clockTick_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("turbo");
    QTest::addColumn<bool>("onFace");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("goal");
    QTest::addColumn<int>("stepped");
    QTest::addColumn<bool>("faceCue");
    QTest::addColumn<int>("after");
    QTest::addColumn<bool>("firstSack");
    QTest::addColumn<bool>("won");

    // A tick steps the bar down by one, or two in turbo, never below 1 in turbo and not at all
    // from 0.
    QTest::newRow("a step") << 60 << false << false << 0 << 20 << 59 << false << 59 << false << false;
    QTest::newRow("turbo: two steps") << 60 << true << false << 0 << 20 << 58 << false << 58 << false << false;
    QTest::newRow("turbo: one step from 2") << 2 << true << false << 0 << 20 << 1 << false << 1 << false << false;
    QTest::newRow("turbo from 3") << 3 << true << false << 0 << 20 << 1 << false << 1 << false << false;
    QTest::newRow("an empty bar stays empty") << 0 << true << false << 0 << 20 << 0 << false << 0 << false << false;
    // The face adds 20 to the stepped position only while that is below 100: 100 steps to 99 and
    // climbs to 119 with a cue, 101 steps to 100 and gets neither.
    QTest::newRow("face on a fresh bar") << 0 << false << true << 0 << 20 << 0 << true << 20 << false << false;
    QTest::newRow("face, climbing") << 20 << false << true << 0 << 20 << 19 << true << 39 << false << false;
    QTest::newRow("face just below the ceiling") << 100 << false << true << 0 << 20 << 99 << true << 119 << false
                                                 << false;
    QTest::newRow("face at the ceiling") << 101 << false << true << 0 << 20 << 100 << false << 100 << false << false;
    QTest::newRow("turbo, then the face") << 100 << true << true << 0 << 20 << 98 << true << 118 << false << false;
    QTest::newRow("9 of 20: no sack") << 60 << false << false << 9 << 20 << 59 << false << 59 << false << false;
    // The first sack comes at half the goal (10 of 20, 25 of 50) and the win at the full goal; the
    // score never changes the step or the position.
    QTest::newRow("10 of 20: the first sack") << 60 << false << false << 10 << 20 << 59 << false << 59 << true
                                              << false;
    QTest::newRow("19 of 20") << 60 << false << false << 19 << 20 << 59 << false << 59 << true << false;
    QTest::newRow("20 of 20: won") << 60 << false << false << 20 << 20 << 59 << false << 59 << true << true;
    QTest::newRow("24 of 50: no sack") << 60 << false << false << 24 << 50 << 59 << false << 59 << false << false;
    QTest::newRow("25 of 50: the first sack") << 60 << false << false << 25 << 50 << 59 << false << 59 << true
                                              << false;
}

void TestRules::clockTick()
{
    QFETCH(int, position);
    QFETCH(bool, turbo);
    QFETCH(bool, onFace);
    QFETCH(int, score);
    QFETCH(int, goal);

    // QTEST reads the expected values straight from the named columns, so those columns are never
    // fetched.
    const GameRules::Tick tick = GameRules::tick(position, turbo, onFace, score, goal);
    QTEST(tick.stepped, "stepped");
    QTEST(tick.faceCue, "faceCue");
    QTEST(tick.position, "after");
    QTEST(tick.firstSack, "firstSack");
    QTEST(tick.won, "won");
}

void TestRules::timeWarnings_data()
{
    QTest::addColumn<bool>("turbo");
    QTest::addColumn<QList<int>>("bumps"); // positions the face bonus lifts the bar from
    QTest::addColumn<QList<int>>("warnedAt"); // bar positions after the warning ticks
    QTest::addColumn<QList<int>>("warnings");

    // Each row lists the bar position at every warning tick and the warning said there, in order.
    QTest::newRow("normal") << false << QList<int>{} << QList<int>{17, 9} << QList<int>{10, 5};
    QTest::newRow("turbo, one step from 2") << true << QList<int>{} << QList<int>{32, 16} << QList<int>{10, 5};
    // A bump at 12 lifts the bar to 32, above the 10 s mark again, so it is passed a second time
    // on the way down.
    QTest::newRow("face bonus over 10 s and down again")
        << false << QList<int>{12} << QList<int>{17, 17, 9} << QList<int>{10, 10, 5};
}

// A round's ticks from a full bar down to the time running out, as the clock
// takes them: each warning comes once, at the tick that passes its mark.
void TestRules::timeWarnings()
{
    QFETCH(bool, turbo);
    QFETCH(QList<int>, bumps);
    QFETCH(QList<int>, warnedAt);
    QFETCH(QList<int>, warnings);

    using GameValues::ClockInterval;
    QList<int> at;
    QList<int> said;
    // The round runs from a full bar until timeUp holds for the position a tick left.
    int position = GameRules::BarMax;
    while (!GameRules::timeUp(position)) {
        // The face is over the craft at the ticks that step down onto a bump.
        const bool onFace = bumps.removeOne(GameRules::tick(position, turbo, false, 0, 20).stepped);
        const int before = position;
        position = GameRules::tick(position, turbo, onFace, 0, 20).position;
        // timeWarning is given the time left before and after a tick and returns the mark crossed,
        // or zero, so ticks below a mark stay silent after the one that passed it.
        if (const int warning = GameRules::timeWarning(GameRules::timeLeftMs(before, turbo, ClockInterval),
                                                       GameRules::timeLeftMs(position, turbo, ClockInterval))) {
            at.append(position);
            said.append(warning);
            const int left = GameRules::timeLeftMs(position, turbo, ClockInterval);
            // The time left at a warning must be at most the mark and less than one clock interval
            // under it.
            QVERIFY2(left <= warning * 1000 && left > warning * 1000 - ClockInterval, qPrintable(QString::number(left)));
        }
    }
    QVERIFY(bumps.isEmpty());
    QCOMPARE(at, warnedAt);
    QCOMPARE(said, warnings);
    // Once time is up nothing is left, in either mode.
    QCOMPARE(GameRules::timeLeftMs(GameRules::TimeUp, turbo, ClockInterval), 0);
}

void TestRules::timeUpOutcome_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("goal");
    QTest::addColumn<bool>("passed");

    // Time up passes from half the goal upwards; 24 of 50 is one short.
    QTest::newRow("9 of 20") << 9 << 20 << false;
    QTest::newRow("10 of 20") << 10 << 20 << true;
    QTest::newRow("24 of 50") << 24 << 50 << false;
    QTest::newRow("25 of 50") << 25 << 50 << true;
    QTest::newRow("0 of 20") << 0 << 20 << false;
}

void TestRules::timeUpOutcome()
{
    QFETCH(int, score);
    QFETCH(int, goal);
    QFETCH(bool, passed);

    QCOMPARE(GameRules::timeUpPasses(score, goal), passed);
}

void TestRules::roundEnd_data()
{
    QTest::addColumn<bool>("passed");
    QTest::addColumn<bool>("fullGoal");
    // hold the clock, grow the face, applause, second sack, reset Score, hide the first sack
    QTest::addColumn<QList<bool>>("does");

    // A lost round does none of the six things; half the goal does all but raising the second
    // sack, which only the whole goal adds.
    QTest::newRow("lost") << false << false << QList<bool>{false, false, false, false, false, false};
    QTest::newRow("half the goal") << true << false << QList<bool>{true, true, true, false, true, true};
    QTest::newRow("the whole goal") << true << true << QList<bool>{true, true, true, true, true, true};
}

void TestRules::roundEnd()
{
    QFETCH(bool, passed);
    QFETCH(bool, fullGoal);
    QFETCH(QList<bool>, does);

    const GameRules::RoundEnd end = GameRules::roundEnd(passed, fullGoal);
    // The inner parentheses keep the list's commas from splitting the macro's arguments.
    QCOMPARE((QList<bool>{end.holdClock, end.growFace, end.applause, end.secondSack, end.resetScore,
                          end.hideFirstSack}),
             does);
}

void TestRules::whereIsTheStar_data()
{
    QTest::addColumn<Place>("craft");
    QTest::addColumn<Place>("star");
    QTest::addColumn<QString>("said");

    // The offsets are the star's place minus the craft's, 405 − 15 = 390 right and 51 − 15 = 36
    // down; an axis with no offset is left out, and with none at all a phrase of its own is said.
    QTest::newRow("at the start") << Place{15, 15} << Place{405, 51} << "Star 390 px right, 36 px down";
    QTest::newRow("left and up") << Place{300, 200} << Place{180, 160} << "Star 120 px left, 40 px up";
    QTest::newRow("straight up, the craft past the edge") << Place{25, -5} << Place{25, -15} << "Star 10 px up";
    QTest::newRow("same row") << Place{100, 40} << Place{107, 40} << "Star 7 px right";
    QTest::newRow("same place") << Place{60, 60} << Place{60, 60} << "Star right at the craft";
}

void TestRules::whereIsTheStar()
{
    QFETCH(Place, craft);
    QFETCH(Place, star);
    QFETCH(QString, said);
    QCOMPARE(GameRules::whereIsTheStar(craft, star), said);
}

// Only plain values are tested, so the test runs without creating an application object.
QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
