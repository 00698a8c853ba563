#pragma once

#include "SoundFile.h"

#include <QObject>
#include <QString>
#include <memory>

// Where a cue goes. The real one is a stream on the PulseAudio server; a test
// can put a recorder in its place.
class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Makes sure a cue can start. Throws MediaError when it cannot: no sound
    // server, a stream the server refused, or a server that stopped answering.
    // A server still being reached is no failure: the cue waits for it.
    // Never waits on the server for more than a few milliseconds.
    virtual void open(const SoundFile &sound) = 0;
    // Starts playing the sound from where it stands, reading it as it plays,
    // and returns at once. The output keeps the file until the sound ends or stop().
    virtual void start(std::shared_ptr<SoundFile> sound) = 0;
    // Cuts off the sound playing, if any.
    virtual void stop() = 0;
};

// Plays one sound file at a time. open() opens the file afresh and checks
// that it and the output can play, throwing MediaError when not; play()
// returns at once.
class MediaPlayer : public QObject
{
    Q_OBJECT
public:
    // Plays on the PulseAudio server; the stream's output, and so the
    // server's connection, is made by prepare() or by the first cue.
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
    bool isOpen() const { return m_sound != nullptr; }

    AudioOutput &output();
    // Makes the output ahead of the first cue, so the server is reached by then.
    void prepare() { output(); }

private:
    std::unique_ptr<AudioOutput> m_output;
    QString m_fileName;
    std::shared_ptr<SoundFile> m_sound;
};
