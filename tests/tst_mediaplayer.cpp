#include "kit/MediaPlayer.h"
#include "kit/WavFile.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A chunk with the size field given (or the body's), padded to an even length.
QByteArray chunk(const char *id, const QByteArray &body, qint64 sizeField = -1)
{
    QByteArray b = QByteArray(id, 4) + le32(quint32(sizeField < 0 ? body.size() : sizeField)) + body;
    if (body.size() % 2)
        b.append('\0');
    return b;
}

QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 align = quint16(channels * bits / 8);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}

QByteArray extensibleBody(quint16 channels, quint32 rate, quint16 bits, quint16 subformat)
{
    static const char guidTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";
    return fmtBody(0xFFFE, channels, rate, bits) + le16(22) + le16(bits) + le32(channels == 2 ? 3 : 4)
        + le16(subformat) + QByteArray(guidTail, 14);
}

QByteArray riff(const QByteArray &chunks, qint64 sizeField = -1)
{
    return "RIFF" + le32(quint32(sizeField < 0 ? chunks.size() + 4 : sizeField)) + "WAVE" + chunks;
}

QByteArray int16Bytes(const QList<int> &values)
{
    QByteArray b;
    for (int v : values)
        b += le16(quint16(qint16(v)));
    return b;
}

QList<int> int16Values(const QByteArray &bytes)
{
    QList<int> values;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        values.append(qFromLittleEndian<qint16>(bytes.constData() + i));
    return values;
}

const QByteArray Mono8Samples("\x80\xFF\x00\x40", 4);
const QByteArray Stereo16Samples = int16Bytes({1000, -1000, 32767, -32768});

QByteArray validWav(const QByteArray &samples = Mono8Samples)
{
    return riff(chunk("fmt ", fmtBody(1, 1, 11025, 8)) + chunk("data", samples));
}

// Records what the player asks of the sound output.
struct OutputLog
{
    bool available = true;
    QStringList calls;
    QList<QAudioFormat> formats;
    QList<QByteArray> samples;
};

class FakeOutput : public AudioOutput
{
public:
    explicit FakeOutput(OutputLog *log) : m_log(log) {}
    bool isAvailable() const override { return m_log->available; }
    void start(const QAudioFormat &format, const QByteArray &samples) override
    {
        m_log->calls.append("start");
        m_log->formats.append(format);
        m_log->samples.append(samples);
    }
    void stop() override { m_log->calls.append("stop"); }

private:
    OutputLog *m_log;
};

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class TestMediaPlayer : public QObject
{
    Q_OBJECT

private slots:
    void decodeWav_data();
    void decodeWav();
    void convertWav_data();
    void convertWav();

    void openAndPlay();
    void failedOpen_data();
    void failedOpen();
    void playWithoutOpen();
    void changedFile_data();
    void changedFile();
    void deletedFile();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestMediaPlayer::decodeWav_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleFormat");
    QTest::addColumn<QByteArray>("samples");

    const int u8 = QAudioFormat::UInt8;
    const int s16 = QAudioFormat::Int16;
    const QByteArray fmtMono8 = chunk("fmt ", fmtBody(1, 1, 11025, 8));
    const QByteArray fmtStereo16 = chunk("fmt ", fmtBody(1, 2, 44100, 16));
    auto invalid = [](const char *name, const QByteArray &bytes) {
        QTest::newRow(name) << bytes << false << 0 << 0 << 0 << QByteArray();
    };

    QTest::newRow("8-bit mono") << validWav() << true << 11025 << 1 << u8 << Mono8Samples;
    QTest::newRow("16-bit stereo") << riff(fmtStereo16 + chunk("data", Stereo16Samples)) << true
                                   << 44100 << 2 << s16 << Stereo16Samples;
    QTest::newRow("extensible PCM")
        << riff(chunk("fmt ", extensibleBody(2, 22050, 16, 1)) + chunk("data", Stereo16Samples))
        << true << 22050 << 2 << s16 << Stereo16Samples;
    // A LIST chunk of odd size: the pad byte must be skipped to find fmt.
    QTest::newRow("odd-sized chunk padded")
        << riff(chunk("LIST", "abc") + fmtMono8 + chunk("data", QByteArray("\x10\x20\x30", 3))
                + chunk("junk", "x"))
        << true << 11025 << 1 << u8 << QByteArray("\x10\x20\x30", 3);
    QTest::newRow("data before fmt") << riff(chunk("data", Mono8Samples) + fmtMono8) << true << 11025
                                     << 1 << u8 << Mono8Samples;
    // Written as a stream: the RIFF size was never filled in.
    QTest::newRow("RIFF size past the end") << riff(fmtMono8 + chunk("data", Mono8Samples), 0xFFFFFFFF)
                                            << true << 11025 << 1 << u8 << Mono8Samples;

    invalid("empty", QByteArray());
    invalid("RIFF only", "RIFF");
    invalid("not RIFF", "ID3 tags of an MP3 file, not a wave");
    invalid("RIFF but not WAVE", "RIFF" + le32(4) + "AVI ");
    invalid("WAVE with no fmt", riff(chunk("data", Mono8Samples)));
    invalid("WAVE with no data", riff(fmtMono8));
    invalid("fmt too short", riff(chunk("fmt ", fmtBody(1, 1, 11025, 8).left(14)) + chunk("data", Mono8Samples)));
    invalid("MP3 format tag", riff(chunk("fmt ", fmtBody(0x55, 1, 22050, 0)) + chunk("data", Mono8Samples)));
    invalid("ADPCM format tag", riff(chunk("fmt ", fmtBody(2, 1, 22050, 4)) + chunk("data", Mono8Samples)));
    invalid("extensible float",
            riff(chunk("fmt ", extensibleBody(2, 22050, 16, 3)) + chunk("data", Stereo16Samples)));
    invalid("data runs past the end", riff(fmtMono8 + chunk("data", Mono8Samples, 100)));
    invalid("chunk size near 4 GiB", riff(chunk("LIST", "ab", 0xFFFFFFF0) + fmtMono8 + chunk("data", Mono8Samples)));
    invalid("zero channels", riff(chunk("fmt ", fmtBody(1, 0, 11025, 8)) + chunk("data", Mono8Samples)));
    invalid("three channels", riff(chunk("fmt ", fmtBody(1, 3, 11025, 8)) + chunk("data", QByteArray(6, '\x80'))));
    invalid("absurd sample rate", riff(chunk("fmt ", fmtBody(1, 1, 4000000, 8)) + chunk("data", Mono8Samples)));
    invalid("zero sample rate", riff(chunk("fmt ", fmtBody(1, 1, 0, 8)) + chunk("data", Mono8Samples)));
    invalid("24-bit samples", riff(chunk("fmt ", fmtBody(1, 1, 44100, 24)) + chunk("data", QByteArray(6, '\0'))));
    invalid("empty data chunk", riff(fmtMono8 + chunk("data", QByteArray())));
    invalid("partial frame", riff(fmtStereo16 + chunk("data", Stereo16Samples.left(6))));
    QByteArray badAlign = fmtBody(1, 2, 44100, 16);
    badAlign[12] = 3;
    invalid("block align mismatch", riff(chunk("fmt ", badAlign) + chunk("data", Stereo16Samples)));
}

void TestMediaPlayer::decodeWav()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);

    QString error;
    const auto sound = ::decodeWav(bytes, &error);
    QCOMPARE(sound.has_value(), valid);
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QFETCH(int, sampleRate);
    QFETCH(int, channels);
    QFETCH(int, sampleFormat);
    QFETCH(QByteArray, samples);
    QCOMPARE(sound->format.sampleRate(), sampleRate);
    QCOMPARE(sound->format.channelCount(), channels);
    QCOMPARE(int(sound->format.sampleFormat()), sampleFormat);
    QCOMPARE(sound->samples, samples);
}

void TestMediaPlayer::convertWav_data()
{
    QTest::addColumn<int>("inFormat");
    QTest::addColumn<int>("inChannels");
    QTest::addColumn<int>("inRate");
    QTest::addColumn<QByteArray>("inSamples");
    QTest::addColumn<int>("outChannels");
    QTest::addColumn<int>("outRate");
    QTest::addColumn<QList<int>>("expected");

    const int u8 = QAudioFormat::UInt8;
    const int s16 = QAudioFormat::Int16;
    QTest::newRow("8-bit to 16-bit") << u8 << 1 << 8000 << QByteArray("\x80\xFF\x00", 3) << 1 << 8000
                                     << QList<int>{0, 32512, -32768};
    QTest::newRow("mono to stereo") << s16 << 1 << 8000 << int16Bytes({100, -200}) << 2 << 8000
                                    << QList<int>{100, 100, -200, -200};
    QTest::newRow("stereo to mono") << s16 << 2 << 8000 << int16Bytes({100, 300, -200, -400}) << 1
                                    << 8000 << QList<int>{200, -300};
    QTest::newRow("double rate") << s16 << 1 << 8000 << int16Bytes({0, 1000}) << 1 << 16000
                                 << QList<int>{0, 500, 1000, 1000};
    QTest::newRow("half rate") << s16 << 1 << 16000 << int16Bytes({0, 100, 200, 300}) << 1 << 8000
                               << QList<int>{0, 200};
}

void TestMediaPlayer::convertWav()
{
    QFETCH(int, inFormat);
    QFETCH(int, inChannels);
    QFETCH(int, inRate);
    QFETCH(QByteArray, inSamples);
    QFETCH(int, outChannels);
    QFETCH(int, outRate);
    QFETCH(QList<int>, expected);

    WavSound in;
    in.format.setSampleFormat(QAudioFormat::SampleFormat(inFormat));
    in.format.setChannelCount(inChannels);
    in.format.setSampleRate(inRate);
    in.samples = inSamples;
    QAudioFormat target;
    target.setSampleFormat(QAudioFormat::Float);
    target.setChannelCount(outChannels);
    target.setSampleRate(outRate);

    const WavSound out = ::convertWav(in, target);
    QCOMPARE(out.format.sampleFormat(), QAudioFormat::Int16);
    QCOMPARE(out.format.channelCount(), outChannels);
    QCOMPARE(out.format.sampleRate(), outRate);
    QCOMPARE(int16Values(out.samples), expected);
}

void TestMediaPlayer::openAndPlay()
{
    QVERIFY(writeFile(path("cue.wav"), riff(chunk("fmt ", fmtBody(1, 2, 44100, 16)) + chunk("data", Stereo16Samples))));
    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(path("cue.wav"));

    player.open();
    QVERIFY(player.isOpen());
    QCOMPARE(log.calls, QStringList{"stop"});
    player.play();
    player.play();
    QCOMPARE(log.calls, (QStringList{"stop", "start", "start"}));
    QCOMPARE(log.samples, (QList<QByteArray>{Stereo16Samples, Stereo16Samples}));
    QCOMPARE(log.formats.first().sampleRate(), 44100);
    QCOMPARE(log.formats.first().channelCount(), 2);
    QCOMPARE(log.formats.first().sampleFormat(), QAudioFormat::Int16);

    // Opening again (the same cue repeated) stops the one playing first.
    player.open();
    player.play();
    QCOMPARE(log.calls, (QStringList{"stop", "start", "start", "stop", "start"}));
    QCOMPARE(log.samples.last(), Stereo16Samples);
}

void TestMediaPlayer::failedOpen_data()
{
    QTest::addColumn<QString>("problem");

    QTest::newRow("missing file") << "missing";
    QTest::newRow("corrupt file") << "corrupt";
    QTest::newRow("file over the size limit") << "huge";
    QTest::newRow("directory") << "directory";
    QTest::newRow("no output device") << "no device";
}

void TestMediaPlayer::failedOpen()
{
    QFETCH(QString, problem);

    QVERIFY(writeFile(path("good.wav"), validWav()));
    QString bad = path("good.wav");
    if (problem == "missing") {
        bad = path("nothing-here.wav");
    } else if (problem == "corrupt") {
        bad = path("corrupt.wav");
        QVERIFY(writeFile(bad, validWav().left(30)));
    } else if (problem == "huge") {
        // Sparse: a valid start and a size just over the limit.
        bad = path("huge.wav");
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(validWav()) > 0);
        QVERIFY(file.resize(MaxWavFileBytes + 1));
    } else if (problem == "directory") {
        bad = m_dir.path();
    }

    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(path("good.wav"));
    player.open();
    player.play();
    QCOMPARE(log.calls, (QStringList{"stop", "start"}));

    if (problem == "no device")
        log.available = false;
    player.setFileName(bad);
    QVERIFY_THROWS_EXCEPTION(MediaError, player.open());
    // The cue that was playing has been stopped all the same.
    QCOMPARE(log.calls, (QStringList{"stop", "start", "stop"}));
    QVERIFY(!player.isOpen());
    QVERIFY_THROWS_EXCEPTION(MediaError, player.play());
    QCOMPARE(log.calls.size(), 3);
}

void TestMediaPlayer::playWithoutOpen()
{
    QVERIFY(writeFile(path("good.wav"), validWav()));
    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(path("good.wav"));
    QVERIFY_THROWS_EXCEPTION(MediaError, player.play());

    player.open();
    player.close();
    QVERIFY_THROWS_EXCEPTION(MediaError, player.play());
    QVERIFY(!log.calls.contains("start"));
}

void TestMediaPlayer::changedFile_data()
{
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<QByteArray>("played");

    const QByteArray sameSize("\x01\x02\x03\x04", 4);
    const QByteArray longer("\x01\x02\x03\x04\x05\x06", 6);
    QTest::newRow("size changed") << longer << 0 << longer;
    QTest::newRow("same size, newer time") << sameSize << 10 << sameSize;
    // Size and time as before: taken for the same file, not decoded again.
    QTest::newRow("same size and time") << sameSize << -1 << Mono8Samples;
}

void TestMediaPlayer::changedFile()
{
    QFETCH(QByteArray, second);
    QFETCH(int, secondsLater);
    QFETCH(QByteArray, played);

    const QString file = path("changing.wav");
    QVERIFY(writeFile(file, validWav()));
    const QDateTime firstTime = QDateTime::currentDateTime().addSecs(-100);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(firstTime, QFileDevice::FileModificationTime));
    }
    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(file);
    player.open();
    player.play();
    QCOMPARE(log.samples.last(), Mono8Samples);

    QVERIFY(writeFile(file, validWav(second)));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const QDateTime when = secondsLater < 0 ? firstTime : firstTime.addSecs(secondsLater);
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    player.open();
    player.play();
    QCOMPARE(log.samples.last(), played);
}

void TestMediaPlayer::deletedFile()
{
    const QString file = path("vanishing.wav");
    QVERIFY(writeFile(file, validWav()));
    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(file);
    player.open();
    player.play();

    QVERIFY(QFile::remove(file));
    QVERIFY_THROWS_EXCEPTION(MediaError, player.open());
    QCOMPARE(log.calls, (QStringList{"stop", "start", "stop"}));

    // Put back, it plays again.
    QVERIFY(writeFile(file, validWav()));
    player.open();
    player.play();
    QCOMPARE(log.samples.size(), 2);
}

QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
