/*
 * Each row of pictures_data feeds two tests. pictures parses the file's raw header bytes through
 * the bounds-checked little-endian readers. qtLoads loads the same file, from its compiled-in
 * resource or, for run-time files, from the source tree, and checks that Qt (or
 * Metafile::fromData, for the metafile) agrees on format and size. Further tests check that every
 * file in assets is built in, that sprite strips have a white key pixel and distinct frames, and
 * the make-up of the night sky. A last test uses libsndfile to check the sounds' format, length
 * and fades. All source paths resolve against ZOZIROVI_SOURCE_DIR, so they read the source tree.
 */
#include "kit/Metafile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtEndian>
#include <QtTest>

#include <sndfile.h>

#include <algorithm>
#include <vector>

// Checks the shipped pictures and sounds: the exact formats the windows were
// designed with, read from the raw headers, and that Qt loads each of them.

namespace {

// Qt's format names in qtLoads() follow this order.
enum class Kind { Bitmap, Icon, Gif, Jpeg, Metafile };

// ZOZIROVI_SOURCE_DIR must be a string literal, since it is joined to "/" at compile time.
QString sourcePath(const QString &relative)
{
    return QStringLiteral(ZOZIROVI_SOURCE_DIR "/") + relative;
}

// A file that cannot be opened yields an empty array, which pictures reports with the file's name.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A read that would run past the end returns 0, so a truncated file fails a comparison instead of
// reading beyond the data; at = 9 on 10 bytes gives 11 > 10, hence 0.
quint16 u16(const QByteArray &d, qsizetype at)
{
    return at + 2 <= d.size() ? qFromLittleEndian<quint16>(d.constData() + at) : 0;
}

quint32 u32(const QByteArray &d, qsizetype at)
{
    return at + 4 <= d.size() ? qFromLittleEndian<quint32>(d.constData() + at) : 0;
}

// Bitmap rows are padded to whole 32-bit words: 51 pixels at 24 bits is 1224 bits, which rounds up
// to 1248, so 156 bytes.
int stride(int width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

} // namespace

// Lets Kind serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Kind)

class TestAssets : public QObject
{
    Q_OBJECT

private slots:
    // Registers the assets resource so the ":/" paths below resolve before any test runs.
    void initTestCase() { Q_INIT_RESOURCE(assets); }

    void pictures_data()
    {
        QTest::addColumn<QString>("file");      // relative to the source tree
        QTest::addColumn<QString>("resource");  // empty for run-time files
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QSize>("size");        // the metafile: its aspect
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("paletteSize");   // 0: no palette

        // A built-in file's resource path is ":/" plus its bare file name; builtIn false leaves
        // the path empty, so qtLoads reads from the source tree.
        auto row = [](const char *name, const QString &file, Kind kind, QSize size, int bpp,
                      int palette, bool builtIn = true) {
            QTest::newRow(name) << file
                                << (builtIn ? QStringLiteral(":/") + QFileInfo(file).fileName()
                                            : QString())
                                << kind << size << bpp << palette;
        };
        row("icon", "assets/Zozirovi.ico", Kind::Icon, {32, 32}, 4, 16);
        row("star", "assets/Gold.bmp", Kind::Bitmap, {51, 17}, 24, 0);
        row("face", "assets/Buzka.bmp", Kind::Bitmap, {34, 17}, 24, 0);
        row("night sky", "assets/Noc.gif", Kind::Gif, {512, 512}, 8, 256);
        row("sack", "assets/Worek.bmp", Kind::Bitmap, {32, 43}, 8, 236);
        row("rocket", "assets/Rakieta.wmf", Kind::Metafile, {153, 97}, 0, 0);
        row("eye", "assets/Oko.bmp", Kind::Bitmap, {18, 17}, 4, 16);
        row("advert", "assets/Reklama.jpg", Kind::Jpeg, {200, 131}, 24, 0);
        row("clouds", "data/Chmury.bmp", Kind::Bitmap, {320, 200}, 24, 0, false);
    }

    void pictures()
    {
        QFETCH(QString, file);
        QFETCH(Kind, kind);
        QFETCH(QSize, size);
        QFETCH(int, bitsPerPixel);
        QFETCH(int, paletteSize);
        const QByteArray d = readAll(sourcePath(file));
        QVERIFY2(!d.isEmpty(), qPrintable(file));

        switch (kind) {
        case Kind::Bitmap: {
            QCOMPARE(d.left(2), QByteArray("BM"));
            // The file-size field at offset 2 must equal the real length.
            QCOMPARE(qsizetype(u32(d, 2)), d.size());
            QCOMPARE(u32(d, 14), 40u);                  // BITMAPINFOHEADER
            // Width and height are signed, and comparing with the positive size requires bottom-up
            // rows.
            QCOMPARE(int(qint32(u32(d, 18))), size.width());
            QCOMPARE(int(qint32(u32(d, 22))), size.height()); // bottom-up
            QCOMPARE(u16(d, 26), quint16(1));
            QCOMPARE(int(u16(d, 28)), bitsPerPixel);
            QCOMPARE(u32(d, 30), 0u);                   // uncompressed
            const quint32 used = u32(d, 46);
            // 24-bit bitmaps have no palette, so the field must be 0. 8-bit ones must list their
            // count exactly. Lower depths may store 0, meaning 2^bpp, which is 16 at 4 bits.
            if (bitsPerPixel == 24)
                QCOMPARE(used, 0u);
            else if (bitsPerPixel == 8)
                QCOMPARE(int(used), paletteSize);       // exactly, not a full 256
            else
                QCOMPARE(int(used ? used : 1u << bitsPerPixel), paletteSize);
            const quint32 offBits = u32(d, 10);
            // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per
            // palette entry; for the sack that is 14 + 40 + 944 = 998.
            QCOMPARE(offBits, quint32(14 + 40 + 4 * paletteSize));
            // The file must hold every padded row; the eye, 18 wide at 4 bits, has a 12-byte
            // stride, so it needs 12*17 = 204 bytes.
            QVERIFY(d.size() >= offBits + quint32(stride(size.width(), bitsPerPixel) * size.height()));
            break;
        }
        case Kind::Icon: {
            QCOMPARE(u16(d, 0), quint16(0));
            QCOMPARE(u16(d, 2), quint16(1));
            QCOMPARE(u16(d, 4), quint16(2));
            // The directory entries are expected in this order: 32 first, then 16.
            const int sides[] = {32, 16};
            for (int i = 0; i < 2; ++i) {
                const qsizetype entry = 6 + 16 * i;
                const int side = sides[i];
                QCOMPARE(int(uchar(d[entry])), side);
                QCOMPARE(int(uchar(d[entry + 1])), side);
                QCOMPARE(int(uchar(d[entry + 2])), paletteSize);
                QCOMPARE(u16(d, entry + 4), quint16(1));
                QCOMPARE(int(u16(d, entry + 6)), bitsPerPixel);
                const quint32 length = u32(d, entry + 8);
                const quint32 offset = u32(d, entry + 12);
                QVERIFY(offset + length <= quint32(d.size()));
                // The image itself: a bitmap of twice the height (colours, then mask).
                QCOMPARE(u32(d, offset), 40u);
                QCOMPARE(int(u32(d, offset + 4)), side);
                QCOMPARE(int(u32(d, offset + 8)), 2 * side);
                QCOMPARE(int(u16(d, offset + 14)), bitsPerPixel);
                // For 32 at 4 bits with 16 colours: 40 + 64 + 16*32 + 4*32 = 744 bytes.
                const int expected = 40 + 4 * paletteSize + stride(side, bitsPerPixel) * side
                                     + stride(side, 1) * side;
                QCOMPARE(int(length), expected);
            }
            break;
        }
        case Kind::Gif: {
            QCOMPARE(d.left(6), QByteArray("GIF87a"));
            QCOMPARE(int(u16(d, 6)), size.width());
            QCOMPARE(int(u16(d, 8)), size.height());
            const uchar flags = uchar(d[10]);
            QVERIFY(flags & 0x80);                      // global palette
            // The low three flag bits n give 2 << n entries, so 7 means 256.
            QCOMPARE(2 << (flags & 7), paletteSize);
            // The 13-byte header plus 3 bytes per palette entry: 13 + 768 = 781.
            const qsizetype image = 13 + 3 * paletteSize;
            QCOMPARE(uchar(d[image]), uchar(0x2C));     // the one image follows
            QCOMPARE(int(u16(d, image + 5)), size.width());
            QCOMPARE(int(u16(d, image + 7)), size.height());
            QCOMPARE(uchar(d[image + 9]), uchar(0));    // no local palette
            // Step over the image's data blocks: the trailer must come next,
            // so there is a single image and nothing after it.
            qsizetype at = image + 11;
            // Each data sub-block starts with its length byte, and a zero length ends the image's
            // data.
            while (at < d.size() && d[at] != 0)
                at += 1 + uchar(d[at]);
            QCOMPARE(at + 2, d.size());
            QCOMPARE(uchar(d[at + 1]), uchar(0x3B));
            // The bitsPerPixel column is reused here for the byte just before the data blocks.
            QCOMPARE(int(uchar(d[image + 10])), bitsPerPixel); // LZW code size
            break;
        }
        case Kind::Jpeg:
            // Only the start and end markers are checked; nothing between them is parsed.
            QVERIFY(d.startsWith("\xFF\xD8\xFF"));
            QVERIFY(d.endsWith("\xFF\xD9"));
            break;
        case Kind::Metafile: {
            QCOMPARE(u32(d, 0), 0x9AC6CDD7u);
            // The check word is the XOR of the ten 16-bit words in the first 20 bytes.
            quint16 checksum = 0;
            for (int i = 0; i < 10; ++i)
                checksum ^= u16(d, 2 * i);
            QCOMPARE(u16(d, 20), checksum);
            // The bounds are signed 16-bit, so the extents are taken as signed differences; only
            // their ratio is compared, within 0.02 of 153/97 ≈ 1.577.
            const qreal w = qint16(u16(d, 10)) - qint16(u16(d, 6));
            const qreal h = qint16(u16(d, 12)) - qint16(u16(d, 8));
            QVERIFY(w > 0 && h > 0);
            QVERIFY(u16(d, 14) != 0);                   // units per inch
            QVERIFY2(qAbs(w / h - qreal(size.width()) / size.height()) < 0.02,
                     qPrintable(QStringLiteral("%1 x %2").arg(w).arg(h)));
            break;
        }
        }
    }

    // Reuses the rows so every picture is both parsed by hand and loaded by Qt.
    void qtLoads_data() { pictures_data(); }

    void qtLoads()
    {
        QFETCH(QString, file);
        QFETCH(QString, resource);
        QFETCH(Kind, kind);
        QFETCH(QSize, size);
        // Built-in files are loaded from the resource, which also proves they were compiled in.
        const QString path = resource.isEmpty() ? sourcePath(file) : resource;
        if (!resource.isEmpty())
            QVERIFY2(QFile::exists(resource), qPrintable(resource));

        // Metafiles are not put to Qt's image readers; Metafile::fromData only has to accept the
        // bytes.
        if (kind == Kind::Metafile) {
            const auto m = Metafile::fromData(readAll(path));
            QVERIFY(m.has_value());
            return;
        }
        // Qt must tell the format from the content, as it does for a file.
        QImageReader probe(path);
        probe.setDecideFormatFromContent(true);
        const QByteArray formats[] = {"bmp", "ico", "gif", "jpeg"};
        // The metafile has returned already, so int(kind) here is 0…3 and indexes the array
        // safely.
        QCOMPARE(probe.format(), formats[int(kind)]);
        QCOMPARE(probe.size(), size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        // For the icon, QImage takes a single image, and it must be the 32×32 one.
        QCOMPARE(image.size(), size);
        if (kind == Kind::Icon) {
            QImageReader reader(path);
            QCOMPARE(reader.imageCount(), 2);
            QSet<int> sides;
            // Reads each image by index; only the set of widths is compared, not their order.
            for (int i = 0; i < reader.imageCount(); ++i) {
                QVERIFY(reader.jumpToImage(i));
                sides.insert(reader.read().width());
            }
            QCOMPARE(sides, (QSet<int>{32, 16}));
        }
    }

    void everyPictureIsBuiltIn()
    {
        const QDir dir(sourcePath("assets"));
        const QStringList files = dir.entryList(QDir::Files);
        QVERIFY(!files.isEmpty());
        for (const QString &name : files) {
            // The resource collection file is not a picture, so it is not expected among the
            // resources.
            if (name.endsWith(".qrc"))
                continue;
            QVERIFY2(QFile::exists(":/" + name), qPrintable(name));
        }
    }

    // The sprite component keys out the bottom-left pixel's colour.
    void spriteBackground_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<int>("frames");
        QTest::newRow("star") << ":/Gold.bmp" << 3;
        QTest::newRow("face") << ":/Buzka.bmp" << 2;
    }

    void spriteBackground()
    {
        QFETCH(QString, resource);
        QFETCH(int, frames);
        // Converting to RGB32 makes pixel() return comparable opaque values, whatever depth is
        // stored.
        const QImage glyph = QImage(resource).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!glyph.isNull());
        const QRgb white = qRgb(255, 255, 255);
        QCOMPARE(glyph.pixel(0, glyph.height() - 1), white);
        // The width must divide evenly into frames: the star is 51/3 = 17 and the face is 34/2 =
        // 17.
        const int side = glyph.width() / frames;
        QCOMPARE(side * frames, glyph.width());
        QList<QImage> seen;
        for (int f = 0; f < frames; ++f) {
            const QImage frame = glyph.copy(f * side, 0, side, glyph.height());
            QCOMPARE(frame.pixel(0, frame.height() - 1), white);
            int drawn = 0;
            for (int y = 0; y < frame.height(); ++y)
                for (int x = 0; x < frame.width(); ++x)
                    drawn += frame.pixel(x, y) != white;
            // At least 12 non-key pixels, so no frame is almost blank.
            QVERIFY2(drawn >= 12, qPrintable(QStringLiteral("frame %1: %2").arg(f).arg(drawn)));
            // QImage equality compares pixels, so each frame must differ from every earlier one.
            QVERIFY2(!seen.contains(frame), qPrintable(QStringLiteral("frame %1 repeats").arg(f)));
            seen.append(frame);
        }
    }

    void nightSkyIsDarkWithStars()
    {
        const QImage sky = QImage(":/Noc.gif").convertToFormat(QImage::Format_RGB32);
        QVERIFY(!sky.isNull());
        int black = 0, bright = 0, coloured = 0;
        for (int y = 0; y < sky.height(); ++y) {
            for (int x = 0; x < sky.width(); ++x) {
                const QColor c = sky.pixelColor(x, y);
                // Pure black counts as sky; HSV value above 200 counts as bright; moderately lit,
                // saturated pixels count as coloured.
                black += c == Qt::black;
                bright += c.value() > 200;
                coloured += c.value() > 100 && c.hsvSaturation() > 60;
            }
        }
        const int all = sky.width() * sky.height();
        // Over 90%: 512*512 = 262144, so more than 235929 pixels must be pure black.
        QVERIFY(black > all * 9 / 10);
        QVERIFY(bright > 100);
        QVERIFY(coloured > 10);
    }

    void sounds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("minSeconds");
        QTest::addColumn<double>("maxSeconds");
        QTest::newRow("face cue") << "data/Buzka.wav" << 0.2 << 0.6;
        QTest::newRow("star cue") << "data/Star.wav" << 0.35 << 0.8;
        QTest::newRow("applause") << "data/Oklaski.wav" << 2.5 << 4.0;
    }

    void sounds()
    {
        QFETCH(QString, file);
        QFETCH(double, minSeconds);
        QFETCH(double, maxSeconds);
        // Read as the game reads its cues; the format is what our tool writes.
        SF_INFO info{};
        SNDFILE *sound = sf_open(QFile::encodeName(sourcePath(file)).constData(), SFM_READ, &info);
        // A null handle makes sf_strerror report the failure of the last open.
        QVERIFY2(sound, sf_strerror(nullptr));
        // A negative frame count is clamped to 0 before conversion to size_t.
        std::vector<short> samples(size_t(std::max<sf_count_t>(info.frames, 0)));
        const sf_count_t read = sf_readf_short(sound, samples.data(), info.frames);
        sf_close(sound);
        // Expects 16-bit PCM WAV, mono at 22050 Hz, so each frame is one sample.
        QCOMPARE(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        QCOMPARE(info.channels, 1);
        QCOMPARE(info.samplerate, 22050);
        QCOMPARE(read, info.frames);

        const int count = int(samples.size());
        auto sample = [&](int i) { return int(samples[size_t(i)]); };
        const double seconds = count / 22050.0;
        // The length check returns before the scans below, so the 0.2 s minimum guarantees at
        // least 4410 samples.
        QVERIFY2(seconds >= minSeconds && seconds <= maxSeconds, qPrintable(QString::number(seconds)));
        int peak = 0;
        for (int i = 0; i < count; ++i)
            peak = qMax(peak, qAbs(sample(i)));
        // A peak above 8000 out of 32767 rules out a nearly silent cue.
        QVERIFY2(peak > 8000, qPrintable(QString::number(peak)));
        // Fades in and out without a click, then a stretch of silence.
        QVERIFY(qAbs(sample(0)) < 200);
        // The last tenth of a second, 2205 samples, must stay within ±16.
        for (int i = count - 22050 / 10; i < count; ++i)
            QVERIFY2(qAbs(sample(i)) <= 16, qPrintable(QString::number(i)));
    }
};

// Generates main, which runs every private slot as a test.
QTEST_MAIN(TestAssets)
#include "tst_assets.moc"
