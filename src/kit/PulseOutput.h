#pragma once

#include "MediaPlayer.h"

#include <QElapsedTimer>
#include <pulse/def.h>
#include <pulse/mainloop-api.h>
#include <pulse/sample.h>
#include <pulse/timeval.h>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;
struct pa_time_event;

// Plays cues on one stream of the PulseAudio server (or PipeWire's), set up
// ahead and kept corked between cues, so a cue starts without a round trip.
// libpulse's own thread talks to the server; the game's thread never waits
// for it beyond a few milliseconds. A cue asked for while the server is still
// being reached plays when the stream comes up, if that is soon enough. A
// server that goes away is looked for again every half second, so sound comes
// back when a new one starts.
class PulseOutput final : public AudioOutput
{
public:
    // How far ahead the server holds a cue, and how much it asks for at a time.
    static constexpr pa_usec_t LatencyUsec = 40 * PA_USEC_PER_MSEC;
    static constexpr pa_usec_t RequestUsec = 10 * PA_USEC_PER_MSEC;

    // A cue asked for while the server is still being reached plays if the
    // stream is ready this soon after; later it would no longer fit the play.
    static constexpr qint64 LateCueLimitMs = 1500;

    explicit PulseOutput(qint64 lateCueLimitMs = LateCueLimitMs);
    ~PulseOutput() override;

    void open(const SoundFile &sound) override;
    void start(std::shared_ptr<SoundFile> sound) override;
    void stop() override;

private:
    // Everything below runs with the main loop's lock held.
    void connectContext();
    void dropContext();
    void createStream();
    void dropStream();
    void retryLater();
    void schedule(pa_time_event *&timer, pa_usec_t delay, pa_time_event_cb_t callback);
    bool streamReady() const;
    bool serverGone() const;
    void play(std::shared_ptr<SoundFile> sound);
    void playLateCue();
    void feed(size_t bytes, pa_seek_mode_t from);
    void finish();
    void corkLater();
    void expectAnswer();

    static void onContextState(pa_context *context, void *self);
    static void onStreamState(pa_stream *stream, void *self);
    static void onWritable(pa_stream *stream, size_t bytes, void *self);
    static void onAnswer(pa_stream *stream, int success, void *self);
    static void onDrained(pa_stream *stream, int success, void *self);

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    pa_time_event *m_retry = nullptr;
    pa_time_event *m_cork = nullptr;

    std::shared_ptr<SoundFile> m_sound; // the cue being read into the stream
    std::shared_ptr<SoundFile> m_late;  // a cue waiting for the stream to come up
    qint64 m_lateUntil = 0;             // the last waiting cue's time ran out then; 0 once the stream came up
    qint64 m_lateCueLimitMs;
    std::vector<float> m_buffer;
    unsigned m_rate = 0;                // the stream's rate now
    bool m_playing = false;             // uncorked, with a cue or its tail in the server
    unsigned m_cue = 0;                 // counts cues, so a late drain leaves a newer cue alone
    unsigned m_drainOf = 0;
    QElapsedTimer m_clock;
    qint64 m_askedAt = -1;              // when the oldest request still unanswered was sent
};
