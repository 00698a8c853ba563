/*
 * Qt Test cases that drive the game's forms through shared globals such as Form1, LoadSky and
 * Graj. They check which sky picture is shown, which sound cue file plays and what happens when it
 * cannot, and how the sprites paint over the sky and the drawing layer. Each test gets fresh
 * forms, a data folder and a recording sound player from init. Picture tests rewrite Chmury.bmp in
 * that folder before calling LoadSky, and sound tests read the recording player's counters and
 * lists afterwards.
 */
#include "FormFixture.h"

#include "kit/AnimatedImage.h"
#include "kit/ClampedProgressBar.h"
#include "kit/PaintLayer.h"
#include "kit/StretchedImage.h"

#include <QDir>
#include <QImageReader>
#include <QScopeGuard>
#include <QLabel>
#include <QTest>
#include <QtEndian>

// The sky behind the playfield, the sound cues, and the sprites drawn over the sky.
class TestSkySound : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test: forms first, then the data folder, then the recording player, whose
    // pointer is kept in m_sound without being deleted here.
    void init();
    // Drops the forms before the data folder they were loaded from.
    void cleanup();

    void skyChoice_data();
    void skyChoice();
    void startWithTheSackUpLoadsTheClouds();
    void passedRoundKeepsTheCloudsTillTheNextReload();
    void cloudsAreReadAfreshEachTime();
    void cloudPictureCeiling_data();
    void cloudPictureCeiling();

    void cueFiles_data();
    void cueFiles();
    void unknownCueKeepsTheLastFile();
    void brokenCueWarnsAndTheGameGoesOn_data();
    void brokenCueWarnsAndTheGameGoesOn();
    void newCueStopsThePrevious();

    void spritesOverTheSky();
    void frameChangeWipesTheDrawingUnderTheSprite();

private:
    std::unique_ptr<FormFixture> m_forms;
    std::unique_ptr<DataDir> m_data;
    RecordingOutput *m_sound = nullptr;
};

namespace {

// Compared verbatim with the window title after a cue fails, so its wording must stay exactly as
// the game shows it.
const QString SoundWarning =
    QStringLiteral("Application not properly installed ! can not found *.wav file, sound is off");

// Reads a file from the source tree's data folder, giving an empty array when it cannot be opened,
// so callers check the size before using it.
QByteArray sourceFile(const QString &name)
{
    QFile f(QStringLiteral(ZOZIROVI_SOURCE_DIR "/data/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY here returns only from this helper on failure; the test is still marked failed and the
// caller runs on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile::remove(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Overwrites the BMP info header's width (offset 18) and height (offset 22) with 60000 each,
// little-endian, leaving the pixel data as it is. The picture then claims 3.6 billion pixels. The
// input needs at least 26 bytes; skyChoice checks for more than 54.
QByteArray withHugeSize(QByteArray bmp)
{
    qToLittleEndian<qint32>(60000, bmp.data() + 18);
    qToLittleEndian<qint32>(60000, bmp.data() + 22);
    return bmp;
}

// Night means Image1 shows the ImageNoc picture rather than clouds.
bool isNight()
{
    return Form1->Image1->picture() == Form1->ImageNoc;
}

QImage solid(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

void TestSkySound::init()
{
    m_forms = std::make_unique<FormFixture>();
    m_data = std::make_unique<DataDir>();
    m_sound = installRecordingPlayer();
}

void TestSkySound::cleanup()
{
    m_forms.reset();
    m_data.reset();
}

// Each file case yields two rows, 16 in all; clouds are expected only with the sack shown and a
// decodable file, that is "good" or "5000 x 4000".
void TestSkySound::skyChoice_data()
{
    QTest::addColumn<bool>("sack");
    QTest::addColumn<QString>("cloudFile");
    QTest::addColumn<bool>("clouds");

    const QStringList files{"good", "5000 x 4000", "missing", "empty", "truncated", "not a bitmap",
                            "60000 x 60000", "a folder"};
    for (const QString &file : files) {
        const bool shows = file == QLatin1String("good") || file == QLatin1String("5000 x 4000");
        QTest::addRow("no sack, %s", qPrintable(file)) << false << file << false;
        QTest::addRow("sack, %s", qPrintable(file)) << true << file << shows;
    }
}

void TestSkySound::skyChoice()
{
    QFETCH(bool, sack);
    QFETCH(QString, cloudFile);
    QFETCH(bool, clouds);

    // The data folder's copy is the one LoadSky reads, while good comes from the source tree, so
    // corrupting the first never touches the second.
    const QString path = m_data->path(QStringLiteral("Chmury.bmp"));
    const QByteArray good = sourceFile(QStringLiteral("Chmury.bmp"));
    // More than a 54-byte header guarantees that the offsets written by withHugeSize and the
    // halving below stay inside the file.
    QVERIFY(good.size() > 54);
    // "good" matches no branch, so the file is left as the data folder provides it. "a folder"
    // removes the file and makes a directory of the same name, so the path exists but cannot be
    // read as a picture.
    if (cloudFile == QLatin1String("missing"))
        QFile::remove(path);
    else if (cloudFile == QLatin1String("empty"))
        writeFile(path, {});
    else if (cloudFile == QLatin1String("truncated"))
        writeFile(path, good.left(good.size() / 2));
    else if (cloudFile == QLatin1String("not a bitmap"))
        writeFile(path, "BM this is not a picture at all");
    else if (cloudFile == QLatin1String("5000 x 4000")) // large but valid: 2.5 MB at one bit a pixel
        QVERIFY(QImage(5000, 4000, QImage::Format_Mono).save(path, "BMP"));
    else if (cloudFile == QLatin1String("60000 x 60000"))
        writeFile(path, withHugeSize(good));
    else if (cloudFile == QLatin1String("a folder"))
        QVERIFY(QFile::remove(path) && QDir().mkdir(path));

    // Clearing the picture first makes the null check below prove that LoadSky set one. Image3's
    // visibility stands for the sack, which decides between clouds and night.
    Form1->Image1->setPicture({});
    Form1->Image3->setVisible(sack);
    LoadSky();

    // Every row ends with some picture shown; when clouds are expected, their size must match the
    // file decoded directly.
    QVERIFY(!Form1->Image1->picture().isNull());
    QCOMPARE(!isNight(), clouds);
    if (clouds)
        QCOMPARE(Form1->Image1->picture().size(), QImage(path).size());
}

void TestSkySound::startWithTheSackUpLoadsTheClouds()
{
    // The first click with the sack shown loads the clouds and hides the sack; the second click,
    // with the sack now hidden, gives night.
    Form1->Image3->show();
    Form1->Label1Click(Form1);
    QVERIFY(!isNight());
    QVERIFY(Form1->Image3->isHidden());
    Form1->Label1Click(Form1);
    QVERIFY(isNight());
}

// A passed round hides the first sack but reads no sky: the clouds stay
// until something reloads it.
void TestSkySound::passedRoundKeepsTheCloudsTillTheNextReload()
{
    // Captures the message box so the won-round text can be checked and no dialog blocks the tick.
    MessageRecorder messages;
    Form1->Image3->show();
    LoadSky();
    QVERIFY(!isNight());
    // The score and its label are set together, so the tick sees a finished round.
    Score = 20;
    Form1->Label3->setText(QStringLiteral("20"));
    Form1->Timer1Timer(Form1->Timer1);
    QCOMPARE(messages.texts(), QStringList{"You Won! Try higher level"});
    QVERIFY(Form1->Image3->isHidden());
    QVERIFY(!isNight());
    // Only an explicit reload, with the sack now hidden, brings the night back.
    LoadSky();
    QVERIFY(isNight());
}

void TestSkySound::cloudsAreReadAfreshEachTime()
{
    Form1->Image3->show();
    LoadSky();
    const QImage first = Form1->Image1->picture();
    // An 8 × 4 picture written between the two loads must be what the second load shows, so
    // LoadSky keeps no cached copy.
    QVERIFY(solid({8, 4}, Qt::darkCyan).save(m_data->path(QStringLiteral("Chmury.bmp")), "BMP"));
    LoadSky();
    QCOMPARE(Form1->Image1->picture().size(), QSize(8, 4));
    QVERIFY(Form1->Image1->picture() != first);
}

void TestSkySound::cloudPictureCeiling_data()
{
    QTest::addColumn<int>("qtLimitMb");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("clouds");

    // Valid one-bit pictures, cheap to decode, either side of 8192 × 8192
    // pixels (Qt's 256 MB at four bytes a pixel). Qt reads a limit of 0 as none.
    for (const int limit : {256, 0}) {
        // 8000 × 8000 at four bytes is 256,000,000 bytes, under 256 MiB (268,435,456).
        QTest::addRow("Qt's limit %d MB, 8000 x 8000", limit) << limit << QSize(8000, 8000) << true;
        // 9000 × 8000 at four bytes is 288,000,000 bytes, over the limit; with Qt's limit at 0
        // this row still expects night, so the refusal has to come from LoadSky itself.
        QTest::addRow("Qt's limit %d MB, 9000 x 8000", limit) << limit << QSize(9000, 8000) << false;
    }
}

void TestSkySound::cloudPictureCeiling()
{
    QFETCH(int, qtLimitMb);
    QFETCH(QSize, size);
    QFETCH(bool, clouds);

    const int qtDefault = QImageReader::allocationLimit();
    // The allocation limit is global, so the guard restores Qt's default even when a QVERIFY
    // leaves the test early.
    const auto restore = qScopeGuard([qtDefault] { QImageReader::setAllocationLimit(qtDefault); });
    QImageReader::setAllocationLimit(qtLimitMb);
    QImage picture(size, QImage::Format_Mono);
    // On a one-bit image, fill(1) sets every pixel to colour index 1.
    picture.fill(1);
    QVERIFY(picture.save(m_data->path(QStringLiteral("Chmury.bmp")), "BMP"));

    Form1->Image3->show();
    LoadSky();
    QCOMPARE(!isNight(), clouds);
    if (clouds)
        QCOMPARE(Form1->Image1->picture().size(), size);
}

void TestSkySound::cueFiles_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    // Cue kinds 1 to 3 each name their own WAV file.
    QTest::newRow("face") << 1 << "Buzka.wav";
    QTest::newRow("star") << 2 << "Star.wav";
    QTest::newRow("applause") << 3 << "Oklaski.wav";
}

void TestSkySound::cueFiles()
{
    QFETCH(int, kind);
    QFETCH(QString, file);

    Form1->Graj(kind);
    // The player gets the full path under AppDir, while the recorder logs bare names. lastFrames
    // above zero shows that audio was decoded, and the unchanged title shows no warning.
    QCOMPARE(Form1->MediaPlayer1->fileName(), AppDir + file);
    QCOMPARE(m_sound->played, QStringList{file});
    QVERIFY(m_sound->lastFrames > 0);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Zozirovi"));
}

void TestSkySound::unknownCueKeepsTheLastFile()
{
    // Kinds 0 and 4 are outside 1..3: they replay the last file set rather than clearing it,
    // giving three plays of Star.wav.
    Form1->Graj(2);
    Form1->Graj(0);
    Form1->Graj(4);
    QCOMPARE(m_sound->played, (QStringList{"Star.wav", "Star.wav", "Star.wav"}));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Zozirovi"));
}

void TestSkySound::brokenCueWarnsAndTheGameGoesOn_data()
{
    QTest::addColumn<QString>("problem");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not a WAV") << "not a WAV";
    QTest::newRow("empty") << "empty";
    QTest::newRow("no sound device") << "no device";
}

void TestSkySound::brokenCueWarnsAndTheGameGoesOn()
{
    QFETCH(QString, problem);

    const QString face = m_data->path(QStringLiteral("Buzka.wav"));
    // Three rows damage the face cue's file; the fourth leaves it intact and marks the sound
    // device unavailable instead.
    if (problem == QLatin1String("missing"))
        QFile::remove(face);
    else if (problem == QLatin1String("not a WAV"))
        writeFile(face, "RIFF....WAVEnothing useful here");
    else if (problem == QLatin1String("empty"))
        writeFile(face, {});
    else
        m_sound->available = false;

    // The first tick finds the craft on the face and plays its cue.
    Form1->Timer1Timer(Form1->Timer1);
    // The title turns into the warning, nothing starts, and the bar still reaches 20, so the
    // failed cue did not stop the tick's work on the time bar.
    QCOMPARE(Form1->windowTitle(), SoundWarning);
    QCOMPARE(m_sound->starts, 0);
    QCOMPARE(Form1->ProgressBar1->position(), 20);

    // The warning stays, and later cues still try to play.
    m_sound->available = true;
    // With the device back, the next cue plays, but nothing resets the title.
    Form1->Graj(2);
    QCOMPARE(m_sound->played, QStringList{"Star.wav"});
    QCOMPARE(Form1->windowTitle(), SoundWarning);
}

void TestSkySound::newCueStopsThePrevious()
{
    Form1->Graj(2);
    // Stop counts are compared before and after rather than as totals, since more than one stop
    // per cue may be recorded.
    const int stopsBefore = m_sound->stops;
    Form1->Graj(2);
    QVERIFY(m_sound->stops > stopsBefore);
    QCOMPARE(m_sound->starts, 2);

    // A failed cue has stopped the one before it all the same.
    QFile::remove(m_data->path(QStringLiteral("Oklaski.wav")));
    const int stopsBeforeFailure = m_sound->stops;
    // The cue fails on the missing file, but the stop count still rises and starts stays at 2.
    Form1->Graj(3);
    QVERIFY(m_sound->stops > stopsBeforeFailure);
    QCOMPARE(m_sound->starts, 2);
}

// The sprites' white backgrounds let the sky show through, and the face
// lies over the star where they overlap.
void TestSkySound::spritesOverTheSky()
{
    Form1->show();
    // Grabbing the client area only renders real pixels once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->Image1->setPicture(solid({64, 64}, QColor(0, 0, 255)));
    TAnimatedImage *star = Form1->AnimatedImageGold;
    TAnimatedImage *face = Form1->AnimatedImage1;
    star->move(100, 100);
    face->move(300, 200);
    QTest::qWait(50);

    QWidget *client = Form1->centralWidget();
    // Counts exact pure-white and pure-blue pixels in a grabbed rectangle, returned as a (white,
    // blue) pair.
    const auto whiteIn = [&](const QRect &rect) {
        const QImage shot = client->grab(rect).toImage();
        int white = 0, blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                white += shot.pixel(x, y) == qRgb(255, 255, 255);
                blue += shot.pixel(x, y) == qRgb(0, 0, 255);
            }
        return std::pair{white, blue};
    };
    // No pure white and some blue inside each sprite's rectangle means its white background lets
    // the blue sky through.
    for (TAnimatedImage *sprite : {star, face}) {
        const auto [white, blue] = whiteIn(sprite->geometry());
        QCOMPARE(white, 0);
        QVERIFY(blue > 0);
    }

    // One opaque colour per sprite makes the stacking visible.
    QImage starGlyph = solid({51, 17}, Qt::red);
    // Each glyph is one opaque colour except a single white pixel at its bottom-left corner (0,
    // 16).
    starGlyph.setPixel(0, 16, qRgb(255, 255, 255));
    star->setGlyph(starGlyph);
    QImage faceGlyph = solid({34, 17}, Qt::green);
    faceGlyph.setPixel(0, 16, qRgb(255, 255, 255));
    face->setGlyph(faceGlyph);
    // The face starts 5 px right of and below the star; the probe at star + 8 lies 3 px into the
    // face and still inside the star, so green there means the face is on top.
    face->move(star->x() + 5, star->y() + 5);
    QTest::qWait(50);
    const QImage shot = client->grab(QRect(star->x() + 8, star->y() + 8, 1, 1)).toImage();
    QCOMPARE(shot.pixel(0, 0), qRgb(0, 255, 0));
}

void TestSkySound::frameChangeWipesTheDrawingUnderTheSprite()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    TAnimatedImage *face = Form1->AnimatedImage1;
    PaintLayer *canvas = Form1->PaintBox1;
    canvas->setPenColor(Qt::red);
    canvas->setBrushColor(Qt::red);
    // Fills the drawing layer's top-left 100 × 100 with red before the face changes frame.
    canvas->rectangle(0, 0, 100, 100);

    face->nextFrame();

    const QImage drawing = canvas->image();
    // Points from (15, 15) to (31, 31) must be fully transparent, while (14, 15) and (32, 20),
    // just outside that square, and (60, 60) keep their red.
    for (const QPoint &inside : {QPoint(15, 15), QPoint(31, 31), QPoint(23, 23)})
        QCOMPARE(qAlpha(drawing.pixel(inside)), 0);
    for (const QPoint &outside : {QPoint(14, 15), QPoint(32, 20), QPoint(60, 60)})
        QCOMPARE(drawing.pixel(outside), qRgb(255, 0, 0));
}

// QTEST_MAIN builds the application and runs every private slot in turn; the moc include is needed
// because the QObject class is declared in this .cpp.
QTEST_MAIN(TestSkySound)
#include "tst_skysound.moc"
