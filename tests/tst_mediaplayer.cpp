#include "kit/MediaPlayer.h"
#include "kit/PulseOutput.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <vector>

namespace {

// What the player handed the output: the calls in order and, for each cue
// started, every stereo frame the output could read from it.
struct OutputLog
{
    bool refuse = false;
    QStringList calls;
    QList<int> rates;
    QList<std::vector<float>> frames;
};

class FakeOutput : public AudioOutput
{
public:
    explicit FakeOutput(OutputLog *log) : m_log(log) {}
    void open(const SoundFile &) override
    {
        m_log->calls.append("open");
        if (m_log->refuse)
            throw MediaError("no sound server");
    }
    void start(std::shared_ptr<SoundFile> sound) override
    {
        m_log->calls.append("start");
        m_log->rates.append(sound->sampleRate());
        std::vector<float> all;
        std::vector<float> chunk(2 * 1000);
        while (const qint64 got = sound->readStereo(chunk.data(), 1000))
            all.insert(all.end(), chunk.begin(), chunk.begin() + 2 * got);
        m_log->frames.append(all);
    }
    void stop() override { m_log->calls.append("stop"); }

private:
    OutputLog *m_log;
};

// Channel c of frame i of the test signal: a slow sine per channel, each
// channel at its own pitch and sign, well inside -1 … 1.
float testSignal(qint64 i, int c)
{
    return float((c % 2 ? -0.4 : 0.4) * std::sin(double(i) * 0.02 * (1 + c % 3)));
}

// Writes `frames` frames of the test signal with libsndfile itself.
bool writeSound(const QString &path, int format, int channels, int rate, qint64 frames)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    SNDFILE *file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> samples(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[size_t(i * channels + c)] = testSignal(i, c);
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && whole;
}

// Opens and plays the player's file. Returns the error's text, empty when the
// cue went to the output, so a refused file fails its own row with the reason
// instead of ending the test program there.
QString playCue(MediaPlayer &player)
{
    try {
        player.open();
        player.play();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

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
    void playsWhatLibsndfileReads_data();
    void playsWhatLibsndfileReads();
    void refusedFiles_data();
    void refusedFiles();
    void outputRefusing();
    void playWithoutOpen();
    void fileChangedBetweenCues_data();
    void fileChangedBetweenCues();
    void longFileKeepsItsLength();
    void soundServers_data();
    void soundServers();

private:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestMediaPlayer::playsWhatLibsndfileReads_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("rate");
    // Largest difference allowed from the signal written; the lossy codecs
    // are only asked to keep its loudness.
    QTest::addColumn<double>("tolerance");

    const int wav = SF_FORMAT_WAV;
    const double lossy = -1;
    QTest::newRow("8-bit unsigned, mono, 8 kHz") << (wav | SF_FORMAT_PCM_U8) << 1 << 8000 << 0.01;
    QTest::newRow("16-bit, stereo, 44.1 kHz") << (wav | SF_FORMAT_PCM_16) << 2 << 44100 << 0.0001;
    QTest::newRow("24-bit, mono, 48 kHz") << (wav | SF_FORMAT_PCM_24) << 1 << 48000 << 0.0001;
    QTest::newRow("32-bit, stereo, 96 kHz") << (wav | SF_FORMAT_PCM_32) << 2 << 96000 << 0.0001;
    QTest::newRow("32-bit float, mono, 22.05 kHz") << (wav | SF_FORMAT_FLOAT) << 1 << 22050 << 0.0;
    QTest::newRow("64-bit float, stereo, 11.025 kHz") << (wav | SF_FORMAT_DOUBLE) << 2 << 11025 << 0.0;
    QTest::newRow("mu-law, mono, 8 kHz") << (wav | SF_FORMAT_ULAW) << 1 << 8000 << 0.02;
    QTest::newRow("A-law, mono, 8 kHz") << (wav | SF_FORMAT_ALAW) << 1 << 8000 << 0.02;
    QTest::newRow("IMA ADPCM, mono, 22.05 kHz") << (wav | SF_FORMAT_IMA_ADPCM) << 1 << 22050 << lossy;
    QTest::newRow("MS ADPCM, stereo, 22.05 kHz") << (wav | SF_FORMAT_MS_ADPCM) << 2 << 22050 << lossy;
    QTest::newRow("GSM 6.10, mono, 8 kHz") << (wav | SF_FORMAT_GSM610) << 1 << 8000 << lossy;
    QTest::newRow("extensible, 16-bit stereo") << (SF_FORMAT_WAVEX | SF_FORMAT_PCM_16) << 2 << 32000 << 0.0001;
    QTest::newRow("extensible float, six channels") << (SF_FORMAT_WAVEX | SF_FORMAT_FLOAT) << 6 << 48000 << lossy;
    QTest::newRow("16-bit, 192 kHz") << (wav | SF_FORMAT_PCM_16) << 1 << 192000 << 0.0001;
}

void TestMediaPlayer::playsWhatLibsndfileReads()
{
    QFETCH(int, format);
    QFETCH(int, channels);
    QFETCH(int, rate);
    QFETCH(double, tolerance);

    constexpr qint64 Frames = 4000;
    const QString file = path(QStringLiteral("flavour.wav"));
    QVERIFY(writeSound(file, format, channels, rate, Frames));
    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(file);
    QCOMPARE(playCue(player), QString());

    QCOMPARE(log.calls, (QStringList{"stop", "open", "stop", "start"}));
    QCOMPARE(log.rates, QList<int>{rate});
    const std::vector<float> &out = log.frames.first();
    // Block codecs pad their last block.
    QVERIFY2(out.size() / 2 >= size_t(Frames) && out.size() / 2 < size_t(Frames + 2048),
             qPrintable(QString::number(out.size() / 2)));
    double loudness = 0;
    for (qint64 i = 0; i < Frames; ++i) {
        const float left = out[size_t(2 * i)];
        const float right = out[size_t(2 * i + 1)];
        loudness += double(left) * left;
        if (tolerance < 0)
            continue;
        // Mono goes to both sides; stereo keeps its sides apart.
        const float wantRight = testSignal(i, channels == 1 ? 0 : 1);
        QVERIFY2(std::abs(left - testSignal(i, 0)) <= tolerance && std::abs(right - wantRight) <= tolerance,
                 qPrintable(QStringLiteral("frame %1: %2, %3").arg(i).arg(left).arg(right)));
    }
    if (channels <= 2) {
        // The signal's mean square is 0.08; a codec that lost it would be near 0.
        QVERIFY2(loudness / Frames > 0.02, qPrintable(QString::number(loudness / Frames)));
        return;
    }
    // More channels: the first two stay apart as left and right (the others
    // go into both alike), so left minus right follows them at one scale.
    const double scale = (out[2 * 10] - out[2 * 10 + 1]) / (testSignal(10, 0) - testSignal(10, 1));
    QVERIFY(scale > 0.1 && scale <= 1);
    for (qint64 i = 0; i < Frames; ++i)
        QVERIFY(std::abs(out[size_t(2 * i)] - out[size_t(2 * i + 1)] - scale * (testSignal(i, 0) - testSignal(i, 1))) < 1e-4);
}

void TestMediaPlayer::refusedFiles_data()
{
    QTest::addColumn<QString>("problem");

    QTest::newRow("missing file") << "missing";
    QTest::newRow("empty file") << "empty";
    QTest::newRow("not a sound") << "not a sound";
    QTest::newRow("header with no frames") << "no frames";
    QTest::newRow("header cut short") << "cut";
    QTest::newRow("directory") << "directory";
}

void TestMediaPlayer::refusedFiles()
{
    QFETCH(QString, problem);

    const QString good = path(QStringLiteral("good.wav"));
    QVERIFY(writeSound(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100));
    QString bad = path(QStringLiteral("bad.wav"));
    QFile::remove(bad);
    if (problem == "empty") {
        QVERIFY(writeFile(bad, QByteArray()));
    } else if (problem == "not a sound") {
        QVERIFY(writeFile(bad, QByteArray("BM this is a picture, not a sound file ").repeated(20)));
    } else if (problem == "no frames") {
        QVERIFY(writeSound(bad, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0));
    } else if (problem == "cut") {
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QVERIFY(writeFile(bad, in.read(20)));
    } else if (problem == "directory") {
        bad = m_dir.path();
    }

    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(good);
    QCOMPARE(playCue(player), QString());
    log.calls.clear();

    player.setFileName(bad);
    QVERIFY_THROWS_EXCEPTION(MediaError, player.open());
    // The cue that was playing has been stopped all the same.
    QCOMPARE(log.calls, QStringList{"stop"});
    QVERIFY(!player.isOpen());
    QVERIFY_THROWS_EXCEPTION(MediaError, player.play());
}

void TestMediaPlayer::outputRefusing()
{
    const QString good = path(QStringLiteral("good.wav"));
    QVERIFY(writeSound(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100));
    OutputLog log;
    log.refuse = true;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(good);
    QVERIFY_THROWS_EXCEPTION(MediaError, player.open());
    QVERIFY(!player.isOpen());

    // The output comes back: the next cue plays.
    log.refuse = false;
    QCOMPARE(playCue(player), QString());
    QCOMPARE(log.calls.count("start"), 1);
}

void TestMediaPlayer::playWithoutOpen()
{
    const QString good = path(QStringLiteral("good.wav"));
    QVERIFY(writeSound(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100));
    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(good);
    QVERIFY_THROWS_EXCEPTION(MediaError, player.play());

    player.open();
    player.close();
    QVERIFY_THROWS_EXCEPTION(MediaError, player.play());
    QVERIFY(!log.calls.contains("start"));
}

void TestMediaPlayer::fileChangedBetweenCues_data()
{
    QTest::addColumn<int>("secondRate");
    QTest::addColumn<bool>("sameTime");

    // Same size and time: only reading the file again tells them apart.
    QTest::newRow("same size and time") << 11025 << true;
    QTest::newRow("same size, newer time") << 11025 << false;
    QTest::newRow("another rate") << 8000 << false;
}

void TestMediaPlayer::fileChangedBetweenCues()
{
    QFETCH(int, secondRate);
    QFETCH(bool, sameTime);

    const QString file = path(QStringLiteral("changing.wav"));
    QVERIFY(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 500));
    const QDateTime firstTime = QDateTime::currentDateTime().addSecs(-100);
    auto setTime = [&](const QDateTime &when) {
        QFile f(file);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
    };
    QVERIFY(setTime(firstTime));
    OutputLog log;
    MediaPlayer player(std::make_unique<FakeOutput>(&log));
    player.setFileName(file);
    QCOMPARE(playCue(player), QString());

    QVERIFY(writeSound(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, secondRate, 500));
    QVERIFY(setTime(sameTime ? firstTime : firstTime.addSecs(10)));
    QCOMPARE(playCue(player), QString());
    QCOMPARE(log.rates, (QList<int>{22050, secondRate}));

    QVERIFY(QFile::remove(file));
    QVERIFY_THROWS_EXCEPTION(MediaError, player.open());
}

void TestMediaPlayer::longFileKeepsItsLength()
{
    // A valid 16-bit mono header over 200 MB of (sparse) silence.
    constexpr quint32 Bytes = 200u * 1024 * 1024;
    constexpr quint32 Rate = 22050;
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    const QByteArray header = "RIFF" + le32(Bytes - 8) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(Rate)
        + le32(Rate * 2) + le16(2) + le16(16) + "data" + le32(Bytes - 44);
    const QString file = path(QStringLiteral("long.wav"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(header), 44);
        QVERIFY(f.resize(Bytes));
    }
    SoundFile sound(file);
    QCOMPARE(sound.frames(), qint64(Bytes - 44) / 2);
    QCOMPARE(sound.sampleRate(), int(Rate));
    std::vector<float> chunk(2 * 512);
    QCOMPARE(sound.readStereo(chunk.data(), 512), 512);
}

void TestMediaPlayer::soundServers_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<bool>("refused");
    // Through the game's own player, whose output the first cue makes.
    QTest::addColumn<bool>("player");

    QTest::newRow("no socket") << "missing" << true << false;
    QTest::newRow("a socket nobody listens on") << "bound" << true << false;
    // The kernel takes the connection; nothing reads what libpulse sends.
    QTest::newRow("a server that has not answered yet") << "silent" << false << false;
    QTest::newRow("no socket, player") << "missing" << true << true;
    QTest::newRow("a server that has not answered yet, player") << "silent" << false << true;
}

void TestMediaPlayer::soundServers()
{
    QFETCH(QString, server);
    QFETCH(bool, refused);
    QFETCH(bool, player);

    const QString good = path(QStringLiteral("good.wav"));
    QVERIFY(writeSound(good, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 100));
    const QByteArray socketPath = QFile::encodeName(path(server + QStringLiteral(".socket")));
    QFile::remove(QFile::decodeName(socketPath));
    int fd = -1;
    if (server != "missing") {
        fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
        qstrcpy(address.sun_path, socketPath.constData());
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        if (server == "silent")
            QCOMPARE(::listen(fd, 4), 0);
    }
    const auto closeSocket = qScopeGuard([fd] {
        if (fd >= 0)
            ::close(fd);
    });
    qputenv("PULSE_SERVER", "unix:" + socketPath);
    qputenv("PULSE_COOKIE", QFile::encodeName(path(QStringLiteral("cookie"))));

    // Shorter than the game's, so the test need not wait that long below.
    constexpr qint64 LateCueLimitMs = 1000;
    PulseOutput output(LateCueLimitMs);
    MediaPlayer gamePlayer;
    gamePlayer.setFileName(good);
    auto sound = std::make_shared<SoundFile>(good);
    for (int cue = 0; cue < 2; ++cue) {
        QElapsedTimer clock;
        clock.start();
        QString error;
        try {
            if (player) {
                gamePlayer.open();
                gamePlayer.play();
            } else {
                output.open(*sound);
                output.start(sound);
            }
        } catch (const MediaError &e) {
            error = QString::fromUtf8(e.what());
        }
        const qint64 took = clock.elapsed();
        QVERIFY2(error.isEmpty() != refused,
                 qPrintable(QStringLiteral("cue %1: %2").arg(cue).arg(error.isEmpty() ? "taken" : error)));
        // The game's thread never waits on the server: no server turns the
        // caption at once, and a slow one leaves the cue waiting for it. The
        // bound is far above either, and far below a wait for the server.
        QVERIFY2(took < 500, qPrintable(QStringLiteral("cue %1 took %2 ms").arg(cue).arg(took)));
    }
    // The player's output waits the game's own time, too long for a test.
    if (refused || player)
        return;
    // The point is the time passing: a cue's wait ran out with no answer, so
    // the server does not answer at all, and the next cue says so.
    QTest::qSleep(int(LateCueLimitMs) + 200);
    QVERIFY_THROWS_EXCEPTION(MediaError, output.open(*sound));
}

QTEST_GUILESS_MAIN(TestMediaPlayer)
#include "tst_mediaplayer.moc"
