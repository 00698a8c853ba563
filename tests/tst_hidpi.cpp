#include "FormFixture.h"
#include "Opcje.h"

#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QLabel>
#include <QSet>
#include <QTest>

#include <cmath>

// The windows at a device pixel ratio of 2, as on a HiDPI screen: the
// pixel-art pictures must come out doubled pixel for pixel, never resampled
// from a smaller picture with smoothing. At 1.25 and 1.5 (ZOZIROVI_TEST_SCALE)
// they are smoothed to their scaled size instead.
class TestHiDpi : public QObject
{
    Q_OBJECT

private slots:
    void sacksAreDoubledPixelForPixel_data();
    void sacksAreDoubledPixelForPixel();
    void iconTakesTheLargerArtworkAtDoubleScale_data();
    void iconTakesTheLargerArtworkAtDoubleScale();
};

namespace {

QImage iconArtwork(int side)
{
    QImageReader reader(QStringLiteral(":/Zozirovi.ico"));
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        if (image.size() == QSize(side, side))
            return image.convertToFormat(QImage::Format_ARGB32);
    }
    return {};
}

} // namespace

void TestHiDpi::sacksAreDoubledPixelForPixel_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("first sack") << QStringLiteral("Image3");
    QTest::newRow("second sack") << QStringLiteral("Image4");
    QTest::newRow("options level page") << QStringLiteral("OpcjeForm.Image1");
}

void TestHiDpi::sacksAreDoubledPixelForPixel()
{
    QFETCH(QString, where);
    FormFixture forms;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(Form1->devicePixelRatio(), qEnvironmentVariable("ZOZIROVI_TEST_SCALE", QStringLiteral("2")).toDouble());

    QLabel *sack = where == QLatin1String("Image3") ? Form1->Image3
                   : where == QLatin1String("Image4") ? Form1->Image4
                                                      : OpcjeForm->Image1;
    sack->show();
    const QImage artwork(QStringLiteral(":/Worek.bmp"));
    QCOMPARE(sack->size(), artwork.size());

    const qreal scale = Form1->devicePixelRatio();
    const QImage shown = sack->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (scale == std::floor(scale)) {
        const QImage expected = artwork.scaled(artwork.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                    .convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), expected.size());
        QVERIFY2(shown == expected, "the sack is resampled instead of multiplied pixel for pixel");
        return;
    }
    // At a fractional scale whole pixels cannot be kept: the picture is smoothed
    // to its scaled size, so colours between the artwork's own show up.
    QCOMPARE(shown.size(), (QSizeF(artwork.size()) * scale).toSize());
    QSet<QRgb> own;
    const QImage source = artwork.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            own.insert(source.pixel(x, y));
    int between = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            between += !own.contains(shown.pixel(x, y));
    QVERIFY2(between > shown.width() * shown.height() / 20,
             qPrintable(QStringLiteral("%1 blended pixels: the sack is not smoothed").arg(between)));
}

void TestHiDpi::iconTakesTheLargerArtworkAtDoubleScale_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("artwork");
    QTest::newRow("16 at 1x") << 16 << 1.0 << 16;
    QTest::newRow("16 at 2x") << 16 << 2.0 << 32;
    QTest::newRow("32 at 1x") << 32 << 1.0 << 32;
}

void TestHiDpi::iconTakesTheLargerArtworkAtDoubleScale()
{
    QFETCH(int, side);
    QFETCH(qreal, scale);
    QFETCH(int, artwork);
    FormFixture forms;
    const QImage expected = iconArtwork(artwork);
    QVERIFY(!expected.isNull());
    const QImage shown = Form1->windowIcon().pixmap(QSize(side, side), scale).toImage().convertToFormat(
        QImage::Format_ARGB32);
    QCOMPARE(shown.size(), expected.size());
    QVERIFY2(shown == expected, "the icon is resampled instead of drawn from its own image of that size");
}

int main(int argc, char *argv[])
{
    // Read once, when the application object starts: 2 unless the test's
    // environment asks for a fractional scale.
    qputenv("QT_SCALE_FACTOR", qEnvironmentVariable("ZOZIROVI_TEST_SCALE", QStringLiteral("2")).toUtf8());
    QApplication app(argc, argv);
    TestHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
