#include "MediaPlayer.h"

#include "PulseOutput.h"

MediaPlayer::MediaPlayer(QObject *parent)
    : QObject(parent)
{
}

MediaPlayer::MediaPlayer(std::unique_ptr<AudioOutput> output, QObject *parent)
    : QObject(parent)
    , m_output(std::move(output))
{
}

MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::open()
{
    close();
    // Opened afresh at every cue, so a file replaced or removed meanwhile shows at once.
    auto sound = std::make_shared<SoundFile>(m_fileName);
    output().open(*sound);
    m_sound = std::move(sound);
}

void MediaPlayer::play()
{
    if (!m_sound)
        throw MediaError("no sound is open");
    output().stop();
    m_sound->rewind();
    output().start(m_sound);
}

void MediaPlayer::close()
{
    // With no output made yet nothing plays.
    if (m_output)
        m_output->stop();
    m_sound.reset();
}

AudioOutput &MediaPlayer::output()
{
    if (!m_output)
        m_output = std::make_unique<PulseOutput>();
    return *m_output;
}
