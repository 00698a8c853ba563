#pragma once

#include "Application.h"
#include "Unit1.h"
#include "kit/MediaPlayer.h"
#include "kit/MessageBox.h"

#include <QList>
#include <QStringList>
#include <QTimer>

// All five windows, created as the program creates them, with the game's
// clocks stopped so a test drives every tick itself.
struct FormFixture
{
    FormFixture()
    {
        CreateForms();
        Form1->Timer1->stop();
        Form1->Timer2->stop();
    }
    ~FormFixture()
    {
        MessageBox::setHandler({});
        DestroyForms();
    }
    FormFixture(const FormFixture &) = delete;
    FormFixture &operator=(const FormFixture &) = delete;
};

// Records the messages shown instead of showing them.
struct MessageRecorder
{
    QList<MessageBox::Request> shown;

    MessageRecorder()
    {
        MessageBox::setHandler([this](const MessageBox::Request &r) { shown.append(r); });
    }
    QStringList texts() const
    {
        QStringList t;
        for (const MessageBox::Request &r : shown)
            t.append(r.text);
        return t;
    }
};

// Stands in for the sound device and remembers what it was asked to play.
class RecordingOutput : public AudioOutput
{
public:
    bool available = true;
    int starts = 0;
    int stops = 0;
    QByteArray lastSamples;

    bool isAvailable() const override { return available; }
    void start(const QAudioFormat &, const QByteArray &samples) override
    {
        ++starts;
        lastSamples = samples;
    }
    void stop() override { ++stops; }
};
