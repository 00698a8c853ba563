#pragma once

#include "WavFile.h"

#include <QAudioFormat>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <stdexcept>

// Where decoded samples go. The real one plays through Qt Multimedia; a test
// can put a recorder in its place.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Returns true when there is a device to play on.
    virtual bool isAvailable() const = 0;
    // Starts playing the samples and returns at once.
    virtual void start(const QAudioFormat &format, const QByteArray &samples) = 0;
    virtual void stop() = 0;
};

class MediaError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Plays one sound file at a time. open() checks and decodes the file at once
// and throws MediaError when it cannot be played; play() returns at once.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    explicit MediaPlayer(QObject *parent = nullptr);
    MediaPlayer(std::unique_ptr<AudioOutput> output, QObject *parent = nullptr);
    ~MediaPlayer() override;

    void setFileName(const QString &fileName) { m_fileName = fileName; }
    const QString &fileName() const { return m_fileName; }

    // Closes what was open (stopping it), then opens fileName(). Throws MediaError.
    void open();
    // Starts the open sound from its beginning. Throws MediaError when nothing is open.
    void play();
    void close();
    bool isOpen() const { return m_open; }

    AudioOutput &output() { return *m_output; }

private:
    // A decoded file, kept while the file on disk keeps its size and time.
    struct CachedSound
    {
        qint64 size = 0;
        QDateTime modified;
        WavSound sound;
    };
    WavSound load(const QString &fileName);

    std::unique_ptr<AudioOutput> m_output;
    QHash<QString, CachedSound> m_cache;
    qint64 m_cacheBytes = 0;
    QString m_fileName;
    bool m_open = false;
    QAudioFormat m_format;
    QByteArray m_samples;
};
