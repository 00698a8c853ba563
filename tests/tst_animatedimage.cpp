/*
 * Tests TAnimatedImage, a sprite widget that steps through equal-width frames cut from one
 * horizontal strip and treats the colour of the strip's bottom-left pixel as transparent. Most
 * tests build a Scene: a window with a solid Sky widget underneath and one sprite at (10, 10).
 * They drive the sprite through nextFrame, setGlyphNum, setInterval/setActive, geometry calls or
 * render. They then check glyphNum, the areaRepainted signal or grabbed pixels. Pixel checks rely
 * on makeGlyph's layout, where anything the sprite keys out must read back as Sky.
 */
#include "kit/AnimatedImage.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

namespace {

// Frames are FrameSide square, so a strip of n frames is n*8 wide; 8 leaves room for the 2…5 block
// and the (1,1) mark inside each frame.
constexpr int FrameSide = 8;
const QColor Sky = Qt::blue;
// Frame i gets FrameColours[i % 3], so a three-frame glyph shows red, green and yellow in frames
// 0, 1 and 2; the tests pick expected block colours by this order.
const QColor FrameColours[] = {Qt::red, Qt::green, Qt::yellow};

// A glyph of frames FrameSide square: background everywhere (so the
// bottom-left pixel is the key), a block of the frame's colour at 2…5 and a
// white mark at (1, 1).
QImage makeGlyph(int frames, const QColor &background = Qt::white)
{
    // RGB32 carries no alpha, so any see-through pixel on screen must come from the sprite's
    // colour key, not from the image.
    QImage glyph(frames * FrameSide, FrameSide, QImage::Format_RGB32);
    glyph.fill(background);
    QPainter p(&glyph);
    for (int i = 0; i < frames; ++i) {
        // Frame i's block covers x = i*8+2 … i*8+5 and y = 2 … 5; frame 2's block, for example,
        // starts at x = 18.
        p.fillRect(i * FrameSide + 2, 2, 4, 4, FrameColours[i % 3]);
        // On a white background the mark matches the key and vanishes, while on any other
        // background it stays visible. transparentColour uses this to show the key is the pixel's
        // colour, not white as such.
        p.fillRect(i * FrameSide + 1, 1, 1, 1, Qt::white);
    }
    return glyph;
}

// Stands in for the sky: a solid sibling below the sprites.
class SkyWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Fills the whole widget, so every pixel the sprite leaves uncovered reads back exactly as
    // Sky.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Sky); }
};

// window is declared first because the other members take it as their parent. sky is created
// before sprite, so the sprite starts above it among the siblings.
struct Scene
{
    QWidget window;
    SkyWidget sky{&window};
    TAnimatedImage sprite{&window};

    // Glyph and frame count are set before showing; with auto size on by default this leaves the
    // sprite 8×8 at (10, 10).
    explicit Scene(int frames = 3)
    {
        window.resize(120, 100);
        sky.setGeometry(0, 0, 120, 100);
        sprite.setGlyph(makeGlyph(frames));
        sprite.setNumGlyphs(frames);
        sprite.move(10, 10);
    }

    // Returns false if the window is not exposed within QTest's default wait, which is why every
    // caller wraps it in QVERIFY.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Grabs the whole window on each call, so the colour is what sky and sprite composite to.
    QColor pixelAt(int x, int y) { return window.grab().toImage().pixelColor(x, y); }
};

} // namespace

class TestAnimatedImage : public QObject
{
    Q_OBJECT

private slots:
    void frameSequence_data();
    void frameSequence();
    void noFrameChange_data();
    void noFrameChange();
    void timerSpacing();
    void animatesUnderModalDialog();
    void transparentColour_data();
    void transparentColour();
    void stacking_data();
    void stacking();
    void areaRepainted_data();
    void areaRepainted();
    void autoSize_data();
    void autoSize();
    void sharpAtDoubleRatio();
    void ignoresMouseAndFocus();
};

void TestAnimatedImage::frameSequence_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("expected");

    // Frames wrap modulo the count: three frames from 0 give 1, 2, 0, …; two frames from 1 give 0,
    // 1, ….
    QTest::newRow("three frames from 0") << 3 << 0 << QList<int>{1, 2, 0, 1, 2, 0};
    QTest::newRow("two frames from 1") << 2 << 1 << QList<int>{0, 1, 0, 1};
}

void TestAnimatedImage::frameSequence()
{
    QFETCH(int, frames);
    QFETCH(int, start);
    QFETCH(QList<int>, expected);

    Scene scene(frames);
    scene.sprite.setGlyphNum(start);
    QVERIFY(scene.show());
    // Showing the window must not by itself advance the start frame.
    QCOMPARE(scene.sprite.glyphNum(), start);

    QList<int> seen;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        scene.sprite.nextFrame();
        seen.append(scene.sprite.glyphNum());
    }
    QCOMPARE(seen, expected);
}

void TestAnimatedImage::noFrameChange_data()
{
    QTest::addColumn<QString>("situation");

    QTest::newRow("sprite hidden") << "hidden";
    QTest::newRow("one frame") << "single";
    QTest::newRow("window never shown") << "unshown";
    QTest::newRow("window hidden again") << "window hidden";
}

void TestAnimatedImage::noFrameChange()
{
    QFETCH(QString, situation);

    // Every row starts on frame 2 of three; the "single" row then drops to one frame, so there is
    // nothing to step to.
    Scene scene;
    scene.sprite.setGlyphNum(2);
    if (situation == "single") {
        scene.sprite.setNumGlyphs(1);
        scene.sprite.setGlyphNum(0);
    }
    if (situation != "unshown")
        QVERIFY(scene.show());
    if (situation == "hidden")
        scene.sprite.hide();
    if (situation == "window hidden")
        scene.window.hide();

    const int before = scene.sprite.glyphNum();
    QSignalSpy repainted(&scene.sprite, &TAnimatedImage::areaRepainted);
    scene.sprite.nextFrame();
    scene.sprite.nextFrame();
    // The timer runs on, but has nothing to show.
    scene.sprite.setInterval(10);
    scene.sprite.setActive(true);
    // At a 10 ms interval, 150 ms gives the timer about fifteen chances to change the frame.
    QTest::qWait(150);

    // In none of these situations may the direct calls or the timer move the frame or report an
    // area.
    QCOMPARE(scene.sprite.glyphNum(), before);
    QCOMPARE(repainted.count(), 0);

    if (situation == "hidden") {
        // Shown again, it carries on from the frame it kept.
        scene.sprite.setActive(false);
        scene.sprite.show();
        scene.sprite.nextFrame();
        QCOMPARE(scene.sprite.glyphNum(), 0);
    }
}

void TestAnimatedImage::timerSpacing()
{
    constexpr int interval = 40;
    // Converts the interval to nanoseconds to match QElapsedTimer::nsecsElapsed.
    constexpr qint64 intervalNs = interval * 1'000'000LL;
    Scene scene;
    QVERIFY(scene.show());

    QElapsedTimer clock;
    QList<qint64> stamps;
    QList<int> frames;
    // Records each frame change with its time and the frame it reached.
    connect(&scene.sprite, &TAnimatedImage::areaRepainted, this, [&] {
        stamps.append(clock.nsecsElapsed());
        frames.append(scene.sprite.glyphNum());
        // Keep the UI thread busy for several intervals once: the missed
        // changes must not be made up afterwards.
        if (stamps.size() == 2)
            QThread::msleep(4 * interval);
    });
    clock.start();
    scene.sprite.setInterval(interval);
    scene.sprite.setActive(true);
    // Seven changes plus one 160 ms stall take well under a second; the 10 s limit only allows for
    // slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(stamps.size() >= 7, 10000);
    scene.sprite.setActive(false);

    // The first change may not come sooner than one interval after the timer starts.
    QCOMPARE(stamps.first() >= intervalNs, true);
    for (qsizetype i = 1; i < stamps.size(); ++i) {
        // If ticks missed during the sleep were replayed, several changes would arrive back to
        // back, with gaps under 40 ms.
        const qint64 gap = stamps.at(i) - stamps.at(i - 1);
        QVERIFY2(gap >= intervalNs, qPrintable(QStringLiteral("change %1 came %2 ns after the one before")
                                                   .arg(i)
                                                   .arg(gap)));
        // Each change must advance exactly one frame, wrapping after 2, so a catch-up jump of
        // several frames also fails.
        QCOMPARE(frames.at(i), (frames.at(i - 1) + 1) % 3);
    }
}

void TestAnimatedImage::animatesUnderModalDialog()
{
    Scene scene;
    QVERIFY(scene.show());
    QSignalSpy repainted(&scene.sprite, &TAnimatedImage::areaRepainted);
    scene.sprite.setInterval(20);
    scene.sprite.setActive(true);

    QDialog dialog(&scene.window);
    // -1 marks that the single shot never ran, which fails the check below as well.
    int changesWhileUp = -1;
    // Fires inside dialog.exec()'s own event loop. At 20 ms over 300 ms the sprite should change
    // about fifteen times, and the test asks for only 3.
    QTimer::singleShot(300, &dialog, [&] {
        changesWhileUp = int(repainted.count());
        dialog.accept();
    });
    dialog.exec();
    QCOMPARE(changesWhileUp >= 3, true);
}

void TestAnimatedImage::transparentColour_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QColor>("blockShows");
    QTest::addColumn<QColor>("markShows");
    QTest::addColumn<QColor>("cornerShows");

    // Columns: the glyph background (the key), the frame shown, then the colours expected at the
    // block (3,3), the mark (1,1) and the key-coloured pixels.
    QTest::newRow("white key, frame 0") << QColor(Qt::white) << 0 << QColor(Qt::red) << Sky << Sky;
    QTest::newRow("white key, frame 2") << QColor(Qt::white) << 2 << QColor(Qt::yellow) << Sky << Sky;
    // The key is whatever the bottom-left pixel holds, not white as such.
    QTest::newRow("magenta key, frame 1")
        << QColor(Qt::magenta) << 1 << QColor(Qt::green) << QColor(Qt::white) << Sky;
}

void TestAnimatedImage::transparentColour()
{
    QFETCH(QColor, background);
    QFETCH(int, frame);
    QFETCH(QColor, blockShows);
    QFETCH(QColor, markShows);
    QFETCH(QColor, cornerShows);

    Scene scene;
    scene.sprite.setGlyph(makeGlyph(3, background));
    scene.sprite.setGlyphNum(frame);
    QVERIFY(scene.show());

    const QImage shot = scene.window.grab().toImage();
    // The sprite sits at (10, 10), so frame pixel (3, 3), inside the block, is window pixel (13,
    // 13).
    QCOMPARE(shot.pixelColor(10 + 3, 10 + 3), blockShows);
    QCOMPARE(shot.pixelColor(10 + 1, 10 + 1), markShows);
    // The bottom-left pixel and (6, 6), just past the block, both hold background and must show
    // the sky.
    QCOMPARE(shot.pixelColor(10 + 0, 10 + FrameSide - 1), cornerShows);
    QCOMPARE(shot.pixelColor(10 + 6, 10 + 6), cornerShows);
    // Outside the sprite nothing of it shows.
    QCOMPARE(shot.pixelColor(10 + FrameSide, 10 + 3), Sky);
}

void TestAnimatedImage::stacking_data()
{
    QTest::addColumn<bool>("raiseSecond");
    QTest::addColumn<QColor>("overlapShows");

    // The second sprite at (14, 14) overlaps the first (10…17) over 14…17, and the sprite raised
    // last covers that overlap.
    QTest::newRow("second raised") << true << QColor(Qt::green);
    QTest::newRow("first raised") << false << QColor(Qt::red);
}

void TestAnimatedImage::stacking()
{
    QFETCH(bool, raiseSecond);
    QFETCH(QColor, overlapShows);

    // Solid frames except for the key pixel in the bottom-left corner.
    auto solid = [](const QColor &colour) {
        // A single frame of one colour, with only the bottom-left pixel white, so the white key
        // removes just that pixel.
        QImage glyph(FrameSide, FrameSide, QImage::Format_RGB32);
        glyph.fill(colour);
        glyph.setPixelColor(0, FrameSide - 1, Qt::white);
        return glyph;
    };
    Scene scene;
    scene.sprite.setGlyph(solid(Qt::red));
    scene.sprite.setNumGlyphs(1);
    TAnimatedImage second(&scene.window);
    second.setGlyph(solid(Qt::green));
    // The second sprite keeps auto size, so it is also 8×8 and covers 14…21.
    second.move(14, 14);
    QVERIFY(scene.show());
    // Raising happens after show; the sky is never raised, so it stays below both sprites.
    if (raiseSecond)
        second.raise();
    else
        scene.sprite.raise();

    const QImage shot = scene.window.grab().toImage();
    // (12, 12) lies only in the first sprite and (20, 20) only in the second.
    QCOMPARE(shot.pixelColor(12, 12), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(16, 16), overlapShows);
    QCOMPARE(shot.pixelColor(20, 20), QColor(Qt::green));
    // Each sprite's key pixel lets the one below (or the sky) through.
    QCOMPARE(shot.pixelColor(14, 14 + FrameSide - 1), Sky);
    QCOMPARE(shot.pixelColor(10, 10 + FrameSide - 1), Sky);
}

void TestAnimatedImage::areaRepainted_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<QRect>>("expected");

    // The sprite's area in window coordinates before any action.
    const QRect start(10, 10, FrameSide, FrameSide);
    QTest::newRow("frame change") << "next" << QList<QRect>{start};
    QTest::newRow("shown") << "show" << QList<QRect>{start};
    QTest::newRow("hidden") << "hide" << QList<QRect>{start};
    // A move or resize reports the old area, then the new one, so both get repainted.
    QTest::newRow("moved") << "move" << QList<QRect>{start, QRect(30, 40, FrameSide, FrameSide)};
    QTest::newRow("resized") << "resize" << QList<QRect>{start, QRect(10, 10, 20, 16)};
    QTest::newRow("moved and resized at once")
        << "geometry" << QList<QRect>{start, QRect(30, 40, 20, 16)};
    // A hidden sprite reports nothing, even when its position changes.
    QTest::newRow("moved while hidden") << "move hidden" << QList<QRect>{};
    QTest::newRow("frame set") << "set frame" << QList<QRect>{start};
}

void TestAnimatedImage::areaRepainted()
{
    QFETCH(QString, action);
    QFETCH(QList<QRect>, expected);

    Scene scene;
    // Auto size off lets resize and setGeometry take effect instead of being held at 8×8.
    scene.sprite.setAutoSize(false);
    if (action == "show" || action == "move hidden")
        scene.sprite.hide();
    QVERIFY(scene.show());

    QList<QRect> seen;
    // Connected after showing, so areas reported while the scene first appears are not counted.
    connect(&scene.sprite, &TAnimatedImage::areaRepainted, this,
            [&](const QRect &rect) { seen.append(rect); });
    if (action == "next")
        scene.sprite.nextFrame();
    else if (action == "show")
        scene.sprite.show();
    else if (action == "hide")
        scene.sprite.hide();
    else if (action == "move" || action == "move hidden")
        scene.sprite.move(30, 40);
    else if (action == "resize")
        scene.sprite.resize(20, 16);
    else if (action == "geometry")
        scene.sprite.setGeometry(30, 40, 20, 16);
    else if (action == "set frame")
        scene.sprite.setGlyphNum(2);
    QCOMPARE(seen, expected);
}

void TestAnimatedImage::autoSize_data()
{
    QTest::addColumn<bool>("autoSize");
    QTest::addColumn<QSize>("expected");

    // With auto size on, the 30×30 requests below are ignored.
    QTest::newRow("on: held at the frame size") << true << QSize(FrameSide, FrameSide);
    QTest::newRow("off: takes the size given") << false << QSize(30, 30);
}

void TestAnimatedImage::autoSize()
{
    QFETCH(bool, autoSize);
    QFETCH(QSize, expected);

    Scene scene;
    QVERIFY(scene.sprite.autoSize());
    QCOMPARE(scene.sprite.size(), QSize(FrameSide, FrameSide));
    scene.sprite.setAutoSize(autoSize);
    QVERIFY(scene.show());
    // Both resize and setGeometry are tried, since either path can change the size.
    scene.sprite.resize(30, 30);
    QCOMPARE(scene.sprite.size(), expected);
    scene.sprite.setGeometry(10, 10, 30, 30);
    QCOMPARE(scene.sprite.size(), expected);

    // The frame is stretched over the whole sprite: its block (2…5 of 8)
    // lands in the middle, its white surround stays transparent.
    const QImage shot = scene.window.grab().toImage();
    const int side = expected.width();
    // For side 30, the centre 15 maps to frame column 4, inside the block. 30*5/16 = 9 maps to
    // 9*8/30 = 2.4, the block's first column, and columns 0 and 29 fall in the keyed surround. For
    // side 8, 8*5/16 = 2 is that first column directly.
    QCOMPARE(shot.pixelColor(10 + side / 2, 10 + side / 2), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(10 + side * 5 / 16, 10 + side / 2), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(10, 10 + side / 2), Sky);
    QCOMPARE(shot.pixelColor(10 + side - 1, 10 + side - 1), Sky);

    // Turning auto size on again snaps back to the frame.
    scene.sprite.setAutoSize(true);
    QCOMPARE(scene.sprite.size(), QSize(FrameSide, FrameSide));
}

void TestAnimatedImage::sharpAtDoubleRatio()
{
    // A checkerboard frame: any smoothing at 2× would mix red and green.
    QImage glyph(FrameSide, FrameSide, QImage::Format_RGB32);
    for (int y = 0; y < FrameSide; ++y)
        for (int x = 0; x < FrameSide; ++x)
            glyph.setPixelColor(x, y, (x + y) % 2 ? Qt::green : Qt::red);
    // Pixel (0, 7) would be green; setting it white makes it the only keyed pixel.
    glyph.setPixelColor(0, FrameSide - 1, Qt::white);

    TAnimatedImage sprite;
    sprite.setGlyph(glyph);
    sprite.setNumGlyphs(1);

    // A 16×16 image at ratio 2 is 8×8 logical pixels, so each frame pixel must cover exactly a 2×2
    // block of device pixels.
    QImage target(2 * FrameSide, 2 * FrameSide, QImage::Format_ARGB32);
    target.setDevicePixelRatio(2);
    target.fill(Sky);
    // The sprite is never shown or parented; render paints it straight into the image over the Sky
    // fill.
    sprite.render(&target);

    for (int y = 0; y < 2 * FrameSide; ++y) {
        for (int x = 0; x < 2 * FrameSide; ++x) {
            // The expected colour is the nearest source pixel, with the white key replaced by the
            // sky beneath it.
            const QColor source = glyph.pixelColor(x / 2, y / 2);
            const QColor expected = source == QColor(Qt::white) ? Sky : source;
            QVERIFY2(target.pixelColor(x, y) == expected,
                     qPrintable(QStringLiteral("device pixel %1,%2").arg(x).arg(y)));
        }
    }
}

void TestAnimatedImage::ignoresMouseAndFocus()
{
    Scene scene;
    QVERIFY(scene.show());
    // Clicks on the sprite reach whatever lies below it.
    QCOMPARE(scene.window.childAt(13, 13), &scene.sky);
    // NoFocus keeps both tab and click focus off the sprite.
    QCOMPARE(scene.sprite.focusPolicy(), Qt::NoFocus);
}

// Generates main, which runs every private slot as a test.
QTEST_MAIN(TestAnimatedImage)
#include "tst_animatedimage.moc"
