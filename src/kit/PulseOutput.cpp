#include "PulseOutput.h"

#include "GameInfo.h"

#include <pulse/context.h>
#include <pulse/proplist.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {

// The stream takes stereo floats; each cue sets the rate of its own file.
constexpr unsigned FirstRate = 44100;
// Written at once when a cue starts, whatever the server last asked for.
constexpr pa_usec_t FirstWriteUsec = 50 * PA_USEC_PER_MSEC;
constexpr pa_usec_t PadUsec = 20 * PA_USEC_PER_MSEC;
// The longest the game's thread waits for a stream still being set up.
constexpr auto ReadyWait = std::chrono::milliseconds(4);
constexpr auto ReadyPoll = std::chrono::microseconds(200);
// A request left unanswered this long means the server hangs.
constexpr qint64 AnswerLimitMs = 250;
constexpr pa_usec_t RetryUsec = 500 * PA_USEC_PER_MSEC;
// Longer than any sink holds a cue's tail after the server has handed it over.
constexpr pa_usec_t TailUsec = 2000 * PA_USEC_PER_MSEC;

class Locked
{
public:
    explicit Locked(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
    ~Locked() { pa_threaded_mainloop_unlock(m_loop); }
    Locked(const Locked &) = delete;
    Locked &operator=(const Locked &) = delete;

private:
    pa_threaded_mainloop *m_loop;
};

pa_sample_spec streamSpec(unsigned rate)
{
    return pa_sample_spec{PA_SAMPLE_FLOAT32NE, rate, SoundFile::OutputChannels};
}

void dropOperation(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace

PulseOutput::PulseOutput(qint64 lateCueLimitMs)
    : m_lateCueLimitMs(lateCueLimitMs)
{
    m_clock.start();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop)
        return;
    pa_threaded_mainloop_set_name(m_loop, "zozirovi-sound");
    if (pa_threaded_mainloop_start(m_loop) < 0) {
        pa_threaded_mainloop_free(m_loop);
        m_loop = nullptr;
        return;
    }
    Locked lock(m_loop);
    connectContext();
}

PulseOutput::~PulseOutput()
{
    if (!m_loop)
        return;
    {
        Locked lock(m_loop);
        dropStream();
        dropContext();
        pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
        for (pa_time_event **timer : {&m_retry, &m_cork}) {
            if (*timer)
                api->time_free(*timer);
            *timer = nullptr;
        }
    }
    pa_threaded_mainloop_stop(m_loop);
    pa_threaded_mainloop_free(m_loop);
}

void PulseOutput::connectContext()
{
    dropStream();
    dropContext();
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Zozirovi");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, GameInfo::AppId);
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, GameInfo::AppId);
    m_context = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Zozirovi", props);
    pa_proplist_free(props);
    if (!m_context) {
        retryLater();
        return;
    }
    pa_context_set_state_callback(m_context, &PulseOutput::onContextState, this);
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        retryLater();
}

void PulseOutput::dropContext()
{
    if (!m_context)
        return;
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
    m_askedAt = -1;
}

void PulseOutput::createStream()
{
    const pa_sample_spec spec = streamSpec(FirstRate);
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    m_stream = pa_stream_new_with_proplist(m_context, "Cues", &spec, nullptr, props);
    pa_proplist_free(props);
    if (!m_stream)
        return;
    m_rate = FirstRate;
    m_playing = false;
    pa_stream_set_state_callback(m_stream, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(m_stream, &PulseOutput::onWritable, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(LatencyUsec, &spec));
    // No prebuffering: a cue starts with its first samples, however short it is.
    attr.prebuf = 0;
    attr.minreq = uint32_t(pa_usec_to_bytes(RequestUsec, &spec));
    attr.fragsize = uint32_t(-1);
    const auto flags =
        pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_VARIABLE_RATE);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        dropStream();
}

void PulseOutput::dropStream()
{
    m_sound.reset();
    m_playing = false;
    if (!m_stream)
        return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

void PulseOutput::retryLater()
{
    schedule(m_retry, RetryUsec, [](pa_mainloop_api *, pa_time_event *, const timeval *, void *self) {
        static_cast<PulseOutput *>(self)->connectContext();
    });
}

// Runs callback once, after `delay`, on libpulse's thread; a timer already set is put off.
void PulseOutput::schedule(pa_time_event *&timer, pa_usec_t delay, pa_time_event_cb_t callback)
{
    pa_mainloop_api *api = pa_threaded_mainloop_get_api(m_loop);
    timeval when;
    pa_timeval_add(pa_gettimeofday(&when), delay);
    if (timer)
        api->time_restart(timer, &when);
    else
        timer = api->time_new(api, &when, callback, this);
}

bool PulseOutput::streamReady() const
{
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

bool PulseOutput::serverGone() const
{
    if (!m_context)
        return true;
    const pa_context_state_t state = pa_context_get_state(m_context);
    return state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED
        || (state == PA_CONTEXT_READY && !m_stream);
}

void PulseOutput::open(const SoundFile &sound)
{
    if (!m_loop)
        throw MediaError("no sound thread");
    if (!pa_sample_rate_valid(uint32_t(sound.sampleRate())))
        throw MediaError("the sound's sample rate cannot be played");
    Locked lock(m_loop);
    if (m_askedAt >= 0 && m_clock.elapsed() - m_askedAt > AnswerLimitMs)
        throw MediaError("the sound server does not answer");
    // A cue that waited for the stream past its time: the server being
    // reached does not answer at all.
    if (m_lateUntil > 0 && m_clock.elapsed() > m_lateUntil && !streamReady())
        throw MediaError("the sound server did not answer in time");
    // A server gone since the last look: try it once more now, the retry
    // timer may not have come round yet.
    if (serverGone())
        connectContext();
    const auto deadline = std::chrono::steady_clock::now() + ReadyWait;
    while (!streamReady()) {
        if (serverGone() || (m_stream && pa_stream_get_state(m_stream) == PA_STREAM_FAILED))
            throw MediaError("no sound server");
        // Still being reached: a server that is slow to answer is not a
        // broken one, and start() lets the cue wait for it.
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        pa_threaded_mainloop_unlock(m_loop);
        std::this_thread::sleep_for(ReadyPoll);
        pa_threaded_mainloop_lock(m_loop);
    }
}

void PulseOutput::start(std::shared_ptr<SoundFile> sound)
{
    if (!m_loop)
        return;
    Locked lock(m_loop);
    ++m_cue;
    m_late.reset();
    if (streamReady()) {
        play(std::move(sound));
        return;
    }
    // The stream comes up on libpulse's thread; the cue goes with it if in time.
    m_late = std::move(sound);
    m_lateUntil = m_clock.elapsed() + m_lateCueLimitMs;
}

void PulseOutput::play(std::shared_ptr<SoundFile> sound)
{
    // Every cue asks the server for one answer, so a server that hangs shows at the next cue.
    expectAnswer();
    // Cut what is still playing: the new cue starts where the server reads now.
    if (m_playing)
        dropOperation(pa_stream_flush(m_stream, &PulseOutput::onAnswer, this));
    const unsigned rate = unsigned(sound->sampleRate());
    if (rate != m_rate) {
        dropOperation(pa_stream_update_sample_rate(m_stream, rate, nullptr, nullptr));
        m_rate = rate;
    }
    m_sound = std::move(sound);
    const pa_sample_spec spec = streamSpec(m_rate);
    // At the read index: after the last cue ran out the server read on in
    // silence, and what went to the old write index would be skipped.
    feed(std::max(pa_stream_writable_size(m_stream), pa_usec_to_bytes(FirstWriteUsec, &spec)),
         PA_SEEK_RELATIVE_ON_READ);
    if (!m_playing) {
        dropOperation(pa_stream_cork(m_stream, 0, &PulseOutput::onAnswer, this));
        m_playing = true;
    }
}

void PulseOutput::playLateCue()
{
    const qint64 until = std::exchange(m_lateUntil, 0);
    std::shared_ptr<SoundFile> late = std::move(m_late);
    m_late.reset();
    if (late && m_clock.elapsed() <= until)
        play(std::move(late));
}

void PulseOutput::stop()
{
    if (!m_loop)
        return;
    Locked lock(m_loop);
    ++m_cue;
    m_sound.reset();
    m_late.reset();
    if (!m_playing || !streamReady())
        return;
    dropOperation(pa_stream_flush(m_stream, nullptr, nullptr));
    expectAnswer();
    dropOperation(pa_stream_cork(m_stream, 1, &PulseOutput::onAnswer, this));
    m_playing = false;
}

// Reads the cue on into the stream, up to bytes; at its end, lets the
// server play out what it holds and then corks the stream.
void PulseOutput::feed(size_t bytes, pa_seek_mode_t from)
{
    if (!m_sound || !m_stream)
        return;
    const size_t frameBytes = sizeof(float) * SoundFile::OutputChannels;
    const pa_sample_spec spec = streamSpec(m_rate);
    const qint64 frames = qint64(bytes / frameBytes);
    const qint64 padFrames = qint64(pa_usec_to_bytes(PadUsec, &spec) / frameBytes);
    m_buffer.resize(size_t(frames + padFrames) * SoundFile::OutputChannels);
    qint64 got = m_sound->readStereo(m_buffer.data(), frames);
    const bool ended = got < frames;
    if (ended) {
        // Silence after the cue, so the server's resampler lets go of its last samples.
        std::fill_n(m_buffer.begin() + got * SoundFile::OutputChannels, padFrames * SoundFile::OutputChannels, 0.0f);
        got += padFrames;
    }
    if (got > 0)
        pa_stream_write(m_stream, m_buffer.data(), size_t(got) * frameBytes, nullptr, 0, from);
    if (ended)
        finish();
}

void PulseOutput::finish()
{
    m_sound.reset();
    m_drainOf = m_cue;
    dropOperation(pa_stream_drain(m_stream, &PulseOutput::onDrained, this));
}

// Corks the stream once the sink has played out the last cue's tail too;
// corking earlier takes back what the sink still holds.
void PulseOutput::corkLater()
{
    schedule(m_cork, TailUsec, [](pa_mainloop_api *, pa_time_event *, const timeval *, void *self) {
        auto *out = static_cast<PulseOutput *>(self);
        if (out->m_drainOf == out->m_cue && out->m_playing && out->streamReady()) {
            dropOperation(pa_stream_cork(out->m_stream, 1, nullptr, nullptr));
            out->m_playing = false;
        }
    });
}

void PulseOutput::expectAnswer()
{
    if (m_askedAt < 0)
        m_askedAt = m_clock.elapsed();
}

void PulseOutput::onContextState(pa_context *context, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        out->createStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        out->m_askedAt = -1;
        out->retryLater();
        break;
    default:
        break;
    }
}

void PulseOutput::onStreamState(pa_stream *stream, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        out->playLateCue();
        break;
    case PA_STREAM_FAILED:
        // A stream the server dropped (its sink gone, say) is made again.
        if (pa_context_get_state(out->m_context) == PA_CONTEXT_READY)
            out->retryLater();
        break;
    default:
        break;
    }
}

void PulseOutput::onWritable(pa_stream *, size_t bytes, void *self)
{
    static_cast<PulseOutput *>(self)->feed(bytes, PA_SEEK_RELATIVE);
}

void PulseOutput::onAnswer(pa_stream *, int, void *self)
{
    static_cast<PulseOutput *>(self)->m_askedAt = -1;
}

void PulseOutput::onDrained(pa_stream *, int, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    // The server has handed the whole cue to the sink and no newer one has
    // started: let the sink rest once it has played it.
    if (out->m_drainOf == out->m_cue && out->m_playing)
        out->corkLater();
}
