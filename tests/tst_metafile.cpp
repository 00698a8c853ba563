/*
 * Checks that Metafile parses placeable Windows metafiles, draws them by stretching the window
 * onto a target rectangle, fills its object table lowest free slot first, and rejects damaged
 * input. WmfWriter builds each fixture in memory: its record calls append encoded records, and
 * bytes() adds the two headers and, by default, the end-of-file record. Most bad inputs copy a
 * good fixture and overwrite one field at a fixed byte offset with patch16 or patch32, so those
 * offsets depend on the header layout that bytes() writes. The rocket clip-art is read from the Qt
 * resource registered in initTestCase.
 */
#include "kit/Metafile.h"
#include "kit/MetafileView.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

#include <initializer_list>

namespace {

// Writes small placeable metafiles for the tests, one record at a time.
class WmfWriter
{
public:
    // frame becomes the header's bounding box and objects the object table size. The default 100
    // by 50 frame is what the pixel positions in the drawing tests are worked out from.
    explicit WmfWriter(QRect frame = QRect(0, 0, 100, 50), quint16 objects = 4)
        : m_frame(frame), m_objects(objects) {}

    // Appends one record: a 32-bit size counted in 16-bit words (the three header words plus one
    // per parameter), then the function, then each parameter truncated to 16 bits. For example,
    // rectangle's four parameters give a size of 7 words, 14 bytes. Returning *this lets calls
    // chain.
    WmfWriter &record(quint16 function, std::initializer_list<int> words)
    {
        put32(m_records, quint32(3 + words.size()));
        put16(m_records, function);
        for (int w : words)
            put16(m_records, quint16(w));
        return *this;
    }
    // Parameters are written in reverse order: y before x here, and bottom, right, top, left for
    // the rectangle and ellipse below.
    WmfWriter &windowOrg(int x, int y) { return record(0x020B, {y, x}); }
    WmfWriter &windowExt(int w, int h) { return record(0x020C, {h, w}); }
    // The colour takes two words: red in the low byte and green in the high byte of the first
    // word, blue in the second.
    WmfWriter &brush(QColor c) { return record(0x02FC, {0, c.green() << 8 | c.red(), c.blue(), 0}); }
    WmfWriter &nullPen() { return record(0x02FA, {5, 0, 0, 0, 0}); }
    WmfWriter &select(int slot) { return record(0x012D, {slot}); }
    WmfWriter &remove(int slot) { return record(0x01F0, {slot}); }
    WmfWriter &rectangle(int l, int t, int r, int b) { return record(0x041B, {b, r, t, l}); }
    WmfWriter &ellipse(int l, int t, int r, int b) { return record(0x0418, {b, r, t, l}); }
    // The size is written by hand because the point count comes first: three header words, one
    // count word and two words per point, so four points give 12 words. Coordinates are cast to 16
    // bits, so negative values wrap modulo 65536.
    WmfWriter &polygon(std::initializer_list<QPoint> points)
    {
        put32(m_records, quint32(4 + 2 * points.size()));
        put16(m_records, 0x0324);
        put16(m_records, quint16(points.size()));
        for (QPoint p : points) {
            put16(m_records, quint16(p.x()));
            put16(m_records, quint16(p.y()));
        }
        return *this;
    }

    // Assembles the file: a 22-byte header of eleven words (ten fields and their XOR checksum),
    // then an 18-byte header carrying the total size, then the records. The records are copied, so
    // bytes() can be called more than once, with or without the end-of-file record.
    QByteArray bytes(bool endOfFile = true) const
    {
        QByteArray records = m_records;
        if (endOfFile) {
            // End-of-file record: a size of 3 words, function 0, no parameters.
            put32(records, 3);
            put16(records, 0);
        }
        QByteArray out;
        // The frame is stored as left, top, right, bottom, so QRect(0, 0, 0, 50) gives a right
        // edge equal to its left.
        const quint16 words[] = {0xCDD7, 0x9AC6, 0,
                                 quint16(m_frame.left()), quint16(m_frame.top()),
                                 quint16(m_frame.left() + m_frame.width()),
                                 quint16(m_frame.top() + m_frame.height()),
                                 1440, 0, 0};
        quint16 checksum = 0;
        for (quint16 w : words) {
            put16(out, w);
            checksum ^= w;
        }
        put16(out, checksum);
        put16(out, 1);
        put16(out, 9);
        put16(out, 0x0300);
        // The size in words counts this 9-word header and the records, but not the 22-byte header
        // before it. Records are written only in whole words, so the division is exact.
        put32(out, quint32(9 + records.size() / 2));
        put16(out, m_objects);
        put32(out, 64);
        put16(out, 0);
        return out + records;
    }

    // Little-endian: the low byte goes first.
    static void put16(QByteArray &a, quint16 v) { a.append(char(v & 0xFF)).append(char(v >> 8)); }
    static void put32(QByteArray &a, quint32 v) { put16(a, quint16(v)); put16(a, quint16(v >> 16)); }

private:
    QRect m_frame;
    quint16 m_objects;
    QByteArray m_records;
};

// Offset of the first record: 22 bytes of the first header plus 18 of the second, as written by
// WmfWriter::bytes().
constexpr qsizetype RecordsStart = 40;
const QColor Red(220, 0, 0);
const QColor Blue(0, 0, 220);
// Colour of the large patch that rocketClipArtRenders counts.
const QColor LightBluePatch(168, 214, 250);

// Overwrites two bytes, little-endian, at offset at. The caller must keep at + 2 inside data.
void patch16(QByteArray &data, qsizetype at, quint16 v)
{
    qToLittleEndian(v, data.data() + at);
}

// Same as patch16 with four bytes, so at + 4 must lie inside data.
void patch32(QByteArray &data, qsizetype at, quint32 v)
{
    qToLittleEndian(v, data.data() + at);
}

// Draws onto a transparent image, so any pixel left with alpha 0 was not painted. A null target
// means the whole image.
QImage render(const Metafile &m, QSize size, QRectF target = {})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    m.draw(p, target.isNull() ? QRectF(image.rect()) : target);
    return image;
}

// Returns an empty array when the resource cannot be opened, which initTestCase turns into an
// early failure.
QByteArray rocketData()
{
    QFile f(":/Rakieta.wmf");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestMetafile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Registers the resource collection named assets so that :/Rakieta.wmf can be opened.
        Q_INIT_RESOURCE(assets);
        QVERIFY(!rocketData().isEmpty());
    }

    void rocketClipArtRenders()
    {
        const auto rocket = Metafile::fromData(rocketData());
        QVERIFY(rocket.has_value());
        const QRect b = rocket->bounds();
        QVERIFY(b.width() > 0 && b.height() > 0);
        // bounds() must keep the clip-art's 153:97 proportion, about 1.577, to within 0.02.
        QVERIFY(qAbs(qreal(b.width()) / b.height() - 153.0 / 97.0) < 0.02);

        // At 153 by 97 the image has 14841 pixels: more than 11130 must be painted, and more than
        // 1484 of them must be the patch colour.
        const QImage image = render(*rocket, QSize(153, 97));
        int painted = 0;
        int patch = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() == 0)
                    continue;
                ++painted;
                colours.insert(c.rgb());
                if (c == LightBluePatch)
                    ++patch;
            }
        }
        // The patch fills most of the frame; the corners stay undrawn.
        QVERIFY2(painted > image.width() * image.height() * 3 / 4, qPrintable(QString::number(painted)));
        QVERIFY2(patch > image.width() * image.height() / 10, qPrintable(QString::number(patch)));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(image.pixelColor(152, 96).alpha(), 0);
        QVERIFY(colours.size() > 20);
    }

    // The window (origin and extent) is what gets stretched over the target.
    void windowMapsOntoTarget_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QRectF>("target");
        QTest::addColumn<QPoint>("red");
        QTest::addColumn<QPoint>("untouched");

        // A 100 by 50 frame over a 200 by 60 target scales x by 2 and y by 1.2, so the rectangle
        // 0..50 covers x 0..100: (40,30) is inside, (160,30) outside.
        QTest::newRow("frame from the header")
            << WmfWriter().nullPen().brush(Red).select(0).select(1).rectangle(0, 0, 50, 50).bytes()
            << QRectF(0, 0, 200, 60) << QPoint(40, 30) << QPoint(160, 30);
        // At scale 1 the rectangle lands at x 100..150, y 10..60, and (40,30) lies left of the
        // target.
        QTest::newRow("target offset")
            << WmfWriter().nullPen().brush(Red).select(0).select(1).rectangle(0, 0, 50, 50).bytes()
            << QRectF(100, 10, 100, 50) << QPoint(120, 30) << QPoint(40, 30);
        // With the origin at 100, the rectangle 150..200 starts 50 units in, and scaling by 2 puts
        // it at x 100..200.
        QTest::newRow("window origin moved")
            << WmfWriter().windowOrg(100, 0).windowExt(100, 50).nullPen().brush(Red).select(0)
                   .select(1).rectangle(150, 0, 200, 50).bytes()
            << QRectF(0, 0, 200, 60) << QPoint(160, 30) << QPoint(40, 30);
        // An extent of 50 by 25 scales x by 4 and y by 2.4, so 0..25 covers x 0..100 and the full
        // height.
        QTest::newRow("window extent halved")
            << WmfWriter().windowExt(50, 25).nullPen().brush(Red).select(0).select(1)
                   .rectangle(0, 0, 25, 25).bytes()
            << QRectF(0, 0, 200, 60) << QPoint(80, 30) << QPoint(120, 30);
        QTest::newRow("polygon")
            << WmfWriter().nullPen().brush(Red).select(0).select(1)
                   .polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}}).bytes()
            << QRectF(0, 0, 200, 60) << QPoint(40, 30) << QPoint(160, 30);
        // The ellipse spans x 0..100, y 0..60. Its centre (50,30) is red, and (5,5) lies outside
        // the curve near the corner.
        QTest::newRow("ellipse")
            << WmfWriter().nullPen().brush(Red).select(0).select(1).ellipse(0, 0, 50, 50).bytes()
            << QRectF(0, 0, 200, 60) << QPoint(50, 30) << QPoint(5, 5);
    }

    void windowMapsOntoTarget()
    {
        QFETCH(QByteArray, data);
        QFETCH(QRectF, target);
        QFETCH(QPoint, red);
        QFETCH(QPoint, untouched);
        const auto m = Metafile::fromData(data);
        QVERIFY(m.has_value());
        const QImage image = render(*m, QSize(200, 60), target);
        QCOMPARE(image.pixelColor(red), Red);
        QCOMPARE(image.pixelColor(untouched).alpha(), 0);
    }

    // Objects live in the lowest free slot, as the records expect.
    void objectTableSlots()
    {
        // Deleting slot 1 frees it for the font. If slots were numbered in creation order instead,
        // slot 2 would hold the font, the blue brush would stay selected, and the centre would
        // come out blue.
        const QByteArray data = WmfWriter()
                                    .nullPen()        // slot 0
                                    .brush(Blue)      // slot 1
                                    .select(0)
                                    .remove(1)
                                    .record(0x02FB, {0, 0, 0}) // a font: takes slot 1
                                    .brush(Red)       // slot 2
                                    .select(1)        // the font: draws nothing
                                    .select(2)
                                    .rectangle(0, 0, 100, 50)
                                    .bytes();
        const auto m = Metafile::fromData(data);
        QVERIFY(m.has_value());
        QCOMPARE(render(*m, QSize(100, 50)).pixelColor(50, 25), Red);
    }

    void defaultBrushIsWhite()
    {
        // No brush or pen is selected, so the rectangle is filled with the default brush.
        const auto m = Metafile::fromData(WmfWriter().rectangle(10, 10, 90, 40).bytes());
        QVERIFY(m.has_value());
        QCOMPARE(render(*m, QSize(100, 50)).pixelColor(50, 25), QColor(Qt::white));
    }

    void viewPaintsStretched()
    {
        const auto m = Metafile::fromData(
            WmfWriter().nullPen().brush(Red).select(0).select(1).rectangle(0, 0, 50, 50).bytes());
        QVERIFY(m.has_value());
        MetafileView view;
        // The 100 by 50 frame is stretched to 300 by 90, scaling x by 3, so the rectangle covers x
        // 0..150: (100,45) is inside, (250,45) outside. The outside pixel is only checked to
        // differ from red, not for transparency.
        view.resize(300, 90);
        view.setMetafile(*m);
        const QImage shot = view.grab().toImage();
        QCOMPARE(shot.pixelColor(100, 45), Red);
        QVERIFY(shot.pixelColor(250, 45) != Red);
    }

    void parsing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("valid");

        // Each bad row below spoils one thing in one of these two.
        const QByteArray good = WmfWriter()
                                    .nullPen()
                                    .brush(Red)
                                    .select(0)
                                    .select(1)
                                    .polygon({{0, 0}, {50, 0}, {50, 50}, {0, 50}})
                                    .rectangle(0, 0, 10, 10)
                                    .bytes();
        const QByteArray rocket = rocketData();
        QTest::newRow("small fixture") << good << true;
        QTest::newRow("rocket clip-art") << rocket << true;

        QTest::newRow("empty") << QByteArray() << false;
        // 30 bytes end inside the second header.
        QTest::newRow("shorter than the headers") << good.left(30) << false;
        QByteArray magic = good;
        magic[0] = 'X';
        QTest::newRow("wrong magic") << magic << false;
        QByteArray checksum = good;
        // Offset 10 is the frame's right edge in the first header.
        patch16(checksum, 10, 120); // frame's right edge, checksum left as it was
        QTest::newRow("bad checksum") << checksum << false;
        // A zero-width frame in an otherwise well-formed file.
        QTest::newRow("empty frame") << WmfWriter(QRect(0, 0, 0, 50)).bytes() << false;
        QByteArray type = good;
        // Offset 22 is the type word of the second header, which bytes() writes as 1.
        patch16(type, 22, 7);
        QTest::newRow("unknown metafile type") << type << false;

        // Half the file plus one byte, while the header still gives the full size.
        QTest::newRow("file cut short") << rocket.left(rocket.size() / 2 + 1) << false;
        // Cut inside the polygon, with the header's size saying the cut length,
        // so the record itself is found running past the end.
        const qsizetype polygonAt = RecordsStart + 16 + 14 + 8 + 8;
        const qsizetype cut = polygonAt + 12;
        QByteArray inRecord = good.left(cut);
        // Offset 28 holds the size in words after the first header. (cut - 22) / 2 makes it agree
        // with the shortened data.
        patch32(inRecord, 28, quint32((cut - 22) / 2));
        QTest::newRow("cut in the middle of a record") << inRecord << false;

        QByteArray huge = good;
        // Offset 40 is the first record's size field.
        patch32(huge, RecordsStart, 0xFFFFFFFF);
        QTest::newRow("record claiming a huge size") << huge << false;
        QByteArray tiny = good;
        // A size of 2 words is below the 3 that the size field and function take.
        patch32(tiny, RecordsStart, 2);
        QTest::newRow("record smaller than its own header") << tiny << false;

        // Both rows claim far more points than the record's seven parameter words can hold.
        QTest::newRow("polygon claiming 60000 points")
            << WmfWriter().record(0x0324, {60000, 0, 0, 10, 10, 20, 0}).bytes() << false;
        QTest::newRow("polygon claiming 30000 points")
            << WmfWriter().record(0x0324, {30000, 0, 0, 10, 10, 20, 0}).bytes() << false;
        // A single point whose words are all present.
        QTest::newRow("polygon of one point") << WmfWriter().record(0x0324, {1, 5, 5}).bytes() << false;
        QTest::newRow("ellipse without its corners") << WmfWriter().record(0x0418, {10, 10}).bytes() << false;
        QTest::newRow("no end-of-file record") << WmfWriter().rectangle(0, 0, 10, 10).bytes(false) << false;
        // Slot 0 is empty, because nothing was created.
        QTest::newRow("select of an object never made") << WmfWriter().select(0).bytes() << false;
        QTest::newRow("select of a deleted object")
            << WmfWriter().brush(Red).remove(0).select(0).bytes() << false;
        QTest::newRow("select past the object table") << WmfWriter().select(60000).bytes() << false;
        // The table holds one object, and the second brush needs a second slot.
        QTest::newRow("more objects than the table holds")
            << WmfWriter(QRect(0, 0, 100, 50), 1).brush(Red).brush(Blue).bytes() << false;
        QTest::newRow("zero window extent") << WmfWriter().windowExt(0, 50).bytes() << false;
    }

    void parsing()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, valid);
        QCOMPARE(Metafile::fromData(data).has_value(), valid);
    }
};

QTEST_MAIN(TestMetafile)
#include "tst_metafile.moc"
