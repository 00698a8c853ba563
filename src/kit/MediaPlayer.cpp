#include "MediaPlayer.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QFileInfo>
#include <QMediaDevices>

namespace {

// Decoded sounds kept for repeating cues; more than this and the cache starts afresh.
constexpr qint64 MaxCacheBytes = 32 * 1024 * 1024;

// Plays through Qt Multimedia's default output. QSoundEffect would cut the
// tail of a short cue, so the decoded samples go straight into a QAudioSink.
// The sink is left alone once its data runs out: Qt drains the stream then,
// and stopping it any earlier drops what the server still holds. Only the
// next cue (or close) stops it.
class QtAudioOutput final : public AudioOutput
{
public:
    ~QtAudioOutput() override
    {
        if (m_sink)
            m_sink->stop();
        // m_sinks then deletes the current sink and any not yet deleted later.
    }

    bool isAvailable() const override { return !QMediaDevices::audioOutputs().isEmpty(); }

    void start(const QAudioFormat &format, const QByteArray &samples) override
    {
        stop();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        // A device gone since open() just leaves the cue silent.
        if (device.isNull())
            return;
        WavSound sound{format, samples};
        if (!device.isFormatSupported(format)) {
            QAudioFormat target = format;
            target.setSampleFormat(QAudioFormat::Int16);
            if (!device.isFormatSupported(target))
                target = device.preferredFormat();
            sound = convertWav(sound, target);
        }
        m_sink = new QAudioSink(device, sound.format, &m_sinks);
        // The buffer belongs to the sink so it outlives every read the sink makes.
        auto *buffer = new QBuffer(m_sink);
        buffer->setData(sound.samples);
        buffer->open(QIODevice::ReadOnly);
        m_sink->start(buffer);
    }

    void stop() override
    {
        if (!m_sink)
            return;
        m_sink->stop();
        // Deleting a sink processes pending events (Qt 6.4); never do that
        // inside a game event.
        m_sink->deleteLater();
        m_sink = nullptr;
    }

private:
    QObject m_sinks; // owns every sink made, so none outlives the output
    QAudioSink *m_sink = nullptr;
};

} // namespace

MediaPlayer::MediaPlayer(QObject *parent)
    : MediaPlayer(std::make_unique<QtAudioOutput>(), parent)
{
}

MediaPlayer::MediaPlayer(std::unique_ptr<AudioOutput> output, QObject *parent)
    : QObject(parent)
    , m_output(std::move(output))
{
}

MediaPlayer::~MediaPlayer() = default;

WavSound MediaPlayer::load(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString key = info.absoluteFilePath();
    if (!info.isFile()) {
        m_cacheBytes -= m_cache.value(key).sound.samples.size();
        m_cache.remove(key);
        throw MediaError(QStringLiteral("%1: no such file").arg(fileName).toStdString());
    }
    const auto hit = m_cache.constFind(key);
    if (hit != m_cache.cend() && hit->size == info.size() && hit->modified == info.lastModified())
        return hit->sound;

    QString error;
    auto sound = readWavFile(fileName, &error);
    if (hit != m_cache.cend()) {
        m_cacheBytes -= hit->sound.samples.size();
        m_cache.erase(hit);
    }
    if (!sound)
        throw MediaError(error.toStdString());
    if (m_cacheBytes + sound->samples.size() > MaxCacheBytes) {
        m_cache.clear();
        m_cacheBytes = 0;
    }
    m_cache.insert(key, CachedSound{info.size(), info.lastModified(), *sound});
    m_cacheBytes += sound->samples.size();
    return *sound;
}

void MediaPlayer::open()
{
    close();
    if (!output().isAvailable())
        throw MediaError("no audio output device");
    const WavSound sound = load(m_fileName);
    m_format = sound.format;
    m_samples = sound.samples;
    m_open = true;
}

void MediaPlayer::play()
{
    if (!m_open)
        throw MediaError("no sound is open");
    output().start(m_format, m_samples);
}

void MediaPlayer::close()
{
    output().stop();
    m_open = false;
    m_samples.clear();
}
