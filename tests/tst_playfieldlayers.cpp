#include "kit/PaintLayer.h"
#include "kit/StretchedImage.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstdlib>


namespace {

const QColor Ground(0, 0, 64);
constexpr QSize LayerSize(700, 450);

// A solid sibling below the layer, so a grab shows the drawing over something.
class GroundWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Ground); }
};

struct Step
{
    enum Kind { Rectangle, Ellipse, Wipe, WipeAll } kind;
    QRect box; // corners (x1, y1) and (x2, y2) kept as left/top and right/bottom
    QColor brush = Qt::red;
};

using Steps = QList<Step>;

Step rectangle(int x1, int y1, int x2, int y2, QColor brush = Qt::red)
{
    return {Step::Rectangle, QRect(QPoint(x1, y1), QPoint(x2, y2)), brush};
}
Step ellipse(int x1, int y1, int x2, int y2, QColor brush = Qt::red)
{
    return {Step::Ellipse, QRect(QPoint(x1, y1), QPoint(x2, y2)), brush};
}
Step wipe(QRect area)
{
    return {Step::Wipe, area};
}
Step wipeAll()
{
    return {Step::WipeAll, {}};
}

// The drawing as a canvas of the layer's full size gives it: filled shapes
// with a grey one-pixel outline inside the box, right and bottom edges excluded.
QImage reference(const Steps &steps)
{
    QImage canvas(LayerSize, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    for (const Step &s : steps) {
        QPainter p(&canvas);
        if (s.kind == Step::Wipe || s.kind == Step::WipeAll) {
            p.setCompositionMode(QPainter::CompositionMode_Clear);
            p.fillRect(s.kind == Step::Wipe ? s.box : canvas.rect(), Qt::transparent);
            continue;
        }
        const int x1 = std::min(s.box.left(), s.box.right());
        const int x2 = std::max(s.box.left(), s.box.right());
        const int y1 = std::min(s.box.top(), s.box.bottom());
        const int y2 = std::max(s.box.top(), s.box.bottom());
        const QRectF inner = QRectF(x1, y1, x2 - x1, y2 - y1).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setPen(QPen(Qt::gray, 1));
        p.setBrush(s.brush);
        if (s.kind == Step::Rectangle)
            p.drawRect(inner);
        else
            p.drawEllipse(inner);
    }
    return canvas;
}

void apply(PaintLayer &layer, const Steps &steps)
{
    for (const Step &s : steps) {
        layer.setPenColor(Qt::gray);
        layer.setBrushColor(s.brush);
        const QRect &b = s.box;
        switch (s.kind) {
        case Step::Rectangle: layer.rectangle(b.left(), b.top(), b.right(), b.bottom()); break;
        case Step::Ellipse: layer.ellipse(b.left(), b.top(), b.right(), b.bottom()); break;
        case Step::Wipe: layer.wipe(b); break;
        case Step::WipeAll: layer.wipeAll(); break;
        }
    }
}

// Stars on a dark gradient: sharp edges, so a missing smoothing or averaging shows.
QImage starField(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 60 / size.width(), 0, y * 60 / size.height()));
    quint32 seed = 7;
    for (int i = 0; i < size.width() * size.height() / 20; ++i) {
        seed = seed * 1103515245u + 12345u;
        image.setPixel(int(seed >> 8) % size.width(), int(seed >> 20) % size.height(), qRgb(255, 255, 200));
    }
    return image;
}

// The widget painted into an image of its device pixels, the given area only.
QImage painted(QWidget &widget, qreal ratio, const QRegion &area)
{
    QImage out((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_RGB32);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::green);
    widget.render(&out, area.boundingRect().topLeft(), area, QWidget::RenderFlags());
    return out;
}

int largestDifference(const QImage &a, const QImage &b, const QRect &area)
{
    int most = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q))});
        }
    return most;
}

QImage solid(const QColor &colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestPlayfieldLayers : public QObject
{
    Q_OBJECT
private slots:
    void drawingMatchesAFullCanvas_data();
    void drawingMatchesAFullCanvas();
    void resizingStartsAnEmptyDrawing();
    void skyShowsEachNewPicture();
    void skyIsThePictureScaledSmoothly_data();
    void skyIsThePictureScaledSmoothly();
};

void TestPlayfieldLayers::drawingMatchesAFullCanvas_data()
{
    QTest::addColumn<Steps>("steps");
    const int w = LayerSize.width();
    const int h = LayerSize.height();

    QTest::newRow("near the origin") << Steps{rectangle(5, 5, 15, 15), ellipse(20, 20, 30, 30)};
    QTest::newRow("far corner after near one")
        << Steps{ellipse(10, 10, 20, 20), rectangle(w - 12, h - 12, w - 2, h - 2, Qt::green)};
    QTest::newRow("across the growth steps")
        << Steps{ellipse(118, 118, 128, 128), ellipse(126, 126, 136, 136),
                             rectangle(250, 5, 260, 15), rectangle(5, 380, 15, 390)};
    QTest::newRow("over the edges")
        << Steps{rectangle(-5, -5, 5, 5), ellipse(w - 5, h - 5, w + 5, h + 5),
                             rectangle(-20, 100, -10, 110)};
    QTest::newRow("reversed corners") << Steps{rectangle(40, 40, 30, 30), ellipse(60, 50, 50, 60)};
    QTest::newRow("silver over red")
        << Steps{ellipse(15, 15, 25, 25), ellipse(15, 15, 25, 25, Qt::lightGray), ellipse(25, 15, 35, 25)};
    QTest::newRow("wipe part, draw again")
        << Steps{rectangle(15, 25, 25, 35), wipe(QRect(15, 25, 5, 10)), ellipse(200, 200, 210, 210),
                             wipe(QRect(-10, -10, 5, 5))};
    QTest::newRow("wipe all, draw again")
        << Steps{rectangle(300, 300, 310, 310), ellipse(5, 5, 15, 15), wipeAll(),
                             ellipse(40, 40, 50, 50), wipeAll(), rectangle(60, 60, 70, 70)};
    Steps trail;
    for (int x = -5; x < w; x += 10)
        trail.push_back(ellipse(x, (x * 3) % h, x + 10, (x * 3) % h + 10, x % 20 ? Qt::red : Qt::lightGray));
    QTest::newRow("long trail") << trail;
}

void TestPlayfieldLayers::drawingMatchesAFullCanvas()
{
    QFETCH(Steps, steps);
    QWidget window;
    window.resize(LayerSize);
    GroundWidget ground(&window);
    ground.setGeometry(QRect(QPoint(0, 0), LayerSize));
    PaintLayer layer(&window);
    layer.setGeometry(QRect(QPoint(0, 0), LayerSize));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    apply(layer, steps);
    const QImage expected = reference(steps);
    QCOMPARE(layer.image(), expected);

    // And on screen, over the ground.
    QImage shown(LayerSize, QImage::Format_RGB32);
    shown.fill(Ground);
    QPainter(&shown).drawImage(0, 0, expected);
    QCOMPARE(window.grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
}

void TestPlayfieldLayers::resizingStartsAnEmptyDrawing()
{
    QWidget window;
    window.resize(LayerSize);
    PaintLayer layer(&window);
    layer.setGeometry(QRect(QPoint(0, 0), LayerSize));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    apply(layer, {ellipse(600, 400, 610, 410)});
    layer.resize(LayerSize + QSize(20, 10));
    QTRY_COMPARE(layer.image().size(), LayerSize + QSize(20, 10));
    QImage empty(LayerSize + QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
    empty.fill(Qt::transparent);
    QCOMPARE(layer.image(), empty);
}

// The same picture set again leaves the screen alone; a picture that
// differs, even by one pixel, must still show.
void TestPlayfieldLayers::skyShowsEachNewPicture()
{
    StretchedImage sky;
    sky.resize(64, 48);
    QSignalSpy changes(&sky, &StretchedImage::pictureChanged);
    const auto centre = [&] { return sky.grab().toImage().pixelColor(32, 24); };

    const QImage red = solid(Qt::red);
    const QImage blue = solid(Qt::blue);
    QImage redWithDot = red.copy();
    redWithDot.setPixelColor(2, 2, Qt::yellow);

    sky.setPicture(red);
    QCOMPARE(centre(), QColor(Qt::red));
    sky.setPicture(blue);
    QCOMPARE(centre(), QColor(Qt::blue));
    // Equal pixels in another image, as when the cloud file is read again.
    sky.setPicture(blue.copy());
    QCOMPARE(centre(), QColor(Qt::blue));
    sky.setPicture(red);
    QCOMPARE(centre(), QColor(Qt::red));
    sky.setPicture(redWithDot);
    const auto dot = [&] { return sky.grab().toImage().pixelColor(40, 28); };
    QCOMPARE(dot().red(), 255);
    QVERIFY(dot().green() > 0);
    // Back and forth, as the night sky and the clouds take turns.
    sky.setPicture(red);
    QCOMPARE(dot(), QColor(Qt::red));
    sky.setPicture(redWithDot);
    QVERIFY(dot().green() > 0);
    sky.setPicture(blue);
    QCOMPARE(dot(), QColor(Qt::blue));
    // Every call says the picture was replaced, so the drawing over it is wiped.
    QCOMPARE(changes.count(), 8);
}

void TestPlayfieldLayers::skyIsThePictureScaledSmoothly_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("enlarged") << QSize(64, 48) << QSize(300, 200) << 1.0;
    QTest::newRow("enlarged, twice the pixels") << QSize(64, 48) << QSize(150, 100) << 2.0;
    QTest::newRow("enlarged, one and a half") << QSize(64, 48) << QSize(150, 100) << 1.5;
    QTest::newRow("shrunk") << QSize(400, 300) << QSize(90, 70) << 1.0;
    QTest::newRow("wider, not as tall") << QSize(60, 300) << QSize(200, 80) << 1.0;
}

// The sky is scaled for the area being painted, with no copy of the widget's
// size: it must look as the whole picture scaled smoothly does, and an area
// painted alone (a sprite's or the trail's repaint) must meet the rest
// without a seam.
void TestPlayfieldLayers::skyIsThePictureScaledSmoothly()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, widget);
    QFETCH(qreal, ratio);
    const QImage stars = starField(picture);
    StretchedImage sky;
    sky.resize(widget);
    sky.setPicture(stars);

    const QImage whole = painted(sky, ratio, sky.rect());
    const QImage expected =
        stars.scaled(whole.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    const int off = largestDifference(whole, expected, whole.rect());
    QVERIFY2(off <= 8, qPrintable(QStringLiteral("a colour is %1 off the smoothly scaled picture").arg(off)));

    // Odd places and sizes, so the pieces do not fall on the picture's own pixels.
    for (const QRect &piece : {QRect(13, 7, 41, 29), QRect(widget.width() - 23, widget.height() - 17, 23, 17)}) {
        const QImage alone = painted(sky, ratio, piece);
        // At a fractional ratio the piece's edge pixels are only partly inside it.
        const QRect pixels = QRectF(QRectF(piece).topLeft() * ratio, QSizeF(piece.size()) * ratio)
                                 .toAlignedRect()
                                 .adjusted(1, 1, -1, -1);
        // The filter steps along a row from where the painted area starts,
        // which may round a colour one level the other way; a seam is far more.
        const int seam = largestDifference(alone, whole, pixels);
        QVERIFY2(seam <= 1, qPrintable(QStringLiteral("the piece at (%1, %2) is %3 off the whole")
                                           .arg(piece.x()).arg(piece.y()).arg(seam)));
    }
}

QTEST_MAIN(TestPlayfieldLayers)
#include "tst_playfieldlayers.moc"
