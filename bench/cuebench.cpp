// Times sound cues from the moment they are asked for to their first sample
// at the sink: the game's cue (Graj), a catching key press, and a plain
// libpulse stream with no prebuffering (the floor), in one run. The sink's
// monitor is read in 1 ms pieces with monotonic time stamps; a click written
// into an always-open stream calibrates what the sink and the capture add.
#include "Application.h"
#include "GameRules.h"
#include "Unit1.h"
#include "kit/AnimatedImage.h"
#include "kit/PulseOutput.h"
#include "kit/SoundFile.h"

#include <QApplication>
#include <QKeyEvent>

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

constexpr unsigned CaptureRate = 44100;
constexpr unsigned CaptureFrames = CaptureRate / 1000; // 1 ms a read
constexpr float Threshold = 0.02f;
constexpr auto HeardTimeout = std::chrono::seconds(2);
// Long enough for the star cue and its tail to pass.
constexpr auto Gap = std::chrono::milliseconds(800);
// Long enough for the game to cork its stream again: every cue starts cold.
constexpr auto GameGap = std::chrono::milliseconds(2500);
constexpr int WarmUp = 3;

// Reads the sink's monitor and notes when sound starts after silence.
class Capture
{
public:
    Capture()
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, CaptureRate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.fragsize = CaptureFrames * sizeof(float);
        int error = 0;
        m_pa = pa_simple_new(nullptr, "zoz_cuebench", PA_STREAM_RECORD, "@DEFAULT_MONITOR@", "capture", &spec,
                             nullptr, &attr, &error);
        if (!m_pa) {
            std::fprintf(stderr, "no capture: %s\n", pa_strerror(error));
            std::exit(1);
        }
        m_thread = std::thread([this] { run(); });
    }
    ~Capture()
    {
        m_stop = true;
        m_thread.join();
        pa_simple_free(m_pa);
    }

    // Forgets what was heard; the next sound after this is the one waited for.
    void arm()
    {
        std::lock_guard lock(m_mutex);
        m_heard.reset();
        m_armed = true;
    }
    // When the first loud sample since arm() reached the monitor, or nothing.
    std::optional<Clock::time_point> wait()
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, HeardTimeout, [this] { return m_heard.has_value(); });
        m_armed = false;
        return m_heard;
    }

private:
    void run()
    {
        std::vector<float> buffer(CaptureFrames);
        while (!m_stop) {
            int error = 0;
            if (pa_simple_read(m_pa, buffer.data(), buffer.size() * sizeof(float), &error) < 0)
                return;
            const Clock::time_point now = Clock::now();
            std::lock_guard lock(m_mutex);
            if (!m_armed || m_heard)
                continue;
            for (size_t i = 0; i < buffer.size(); ++i) {
                if (std::abs(buffer[i]) > Threshold) {
                    // The read returns with its last frame; frame i came this much earlier.
                    const auto before = std::chrono::duration<double>(double(buffer.size() - 1 - i) / CaptureRate);
                    m_heard = now - std::chrono::duration_cast<Clock::duration>(before);
                    m_cv.notify_all();
                    break;
                }
            }
        }
    }

    pa_simple *m_pa = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_armed = false;
    std::optional<Clock::time_point> m_heard;
};

// A plain libpulse playback stream with no prebuffering, set up ahead: the
// floor (corked between cues) and the calibration stream (always playing,
// fed silence by the server's requests).
class PlainStream
{
public:
    PlainStream(unsigned rate, bool alwaysOpen)
        : m_alwaysOpen(alwaysOpen)
    {
        m_loop = pa_threaded_mainloop_new();
        pa_threaded_mainloop_start(m_loop);
        pa_threaded_mainloop_lock(m_loop);
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "zoz_cuebench");
        pa_context_set_state_callback(m_context, [](pa_context *, void *loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
        }, m_loop);
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        while (pa_context_get_state(m_context) != PA_CONTEXT_READY) {
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))) {
                std::fprintf(stderr, "no sound server\n");
                std::exit(1);
            }
            pa_threaded_mainloop_wait(m_loop);
        }
        m_spec = {PA_SAMPLE_FLOAT32NE, rate, 2};
        m_stream = pa_stream_new(m_context, alwaysOpen ? "calibration" : "floor", &m_spec, nullptr);
        pa_stream_set_state_callback(m_stream, [](pa_stream *, void *loop) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(loop), 0);
        }, m_loop);
        if (alwaysOpen)
            pa_stream_set_write_callback(m_stream, &PlainStream::onWritable, this);
        // The same buffer the game asks for.
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(PulseOutput::LatencyUsec, &m_spec));
        attr.prebuf = 0;
        attr.minreq = uint32_t(pa_usec_to_bytes(PulseOutput::RequestUsec, &m_spec));
        attr.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | (alwaysOpen ? 0 : PA_STREAM_START_CORKED));
        pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr);
        while (pa_stream_get_state(m_stream) != PA_STREAM_READY)
            pa_threaded_mainloop_wait(m_loop);
        pa_threaded_mainloop_unlock(m_loop);
    }
    ~PlainStream()
    {
        pa_threaded_mainloop_lock(m_loop);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    // Plays the samples (stereo frames) at once.
    void play(const std::vector<float> &samples)
    {
        pa_threaded_mainloop_lock(m_loop);
        pa_stream_write(m_stream, samples.data(), samples.size() * sizeof(float), nullptr, 0,
                        PA_SEEK_RELATIVE_ON_READ);
        if (!m_alwaysOpen)
            pa_operation_unref(pa_stream_cork(m_stream, 0, nullptr, nullptr));
        pa_threaded_mainloop_unlock(m_loop);
    }
    void rest()
    {
        if (m_alwaysOpen)
            return;
        pa_threaded_mainloop_lock(m_loop);
        pa_operation_unref(pa_stream_cork(m_stream, 1, nullptr, nullptr));
        pa_operation_unref(pa_stream_flush(m_stream, nullptr, nullptr));
        pa_threaded_mainloop_unlock(m_loop);
    }

private:
    static void onWritable(pa_stream *stream, size_t bytes, void *)
    {
        std::vector<char> silence(bytes, 0);
        pa_stream_write(stream, silence.data(), bytes, nullptr, 0, PA_SEEK_RELATIVE);
    }

    bool m_alwaysOpen;
    pa_sample_spec m_spec{};
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
};

std::vector<float> readAll(const QString &path)
{
    SoundFile file(path);
    std::vector<float> samples(size_t(file.frames()) * 2);
    samples.resize(size_t(file.readStereo(samples.data(), file.frames())) * 2);
    return samples;
}

// How long the cue runs before its first sample passes the threshold.
double attackMs(const std::vector<float> &samples, unsigned rate)
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::abs(samples[i]) > Threshold)
            return double(i / 2) * 1000.0 / rate;
    return 0;
}

// A cue not heard within HeardTimeout counts as missed.
void report(const char *name, std::vector<double> ms, int missed = 0)
{
    if (ms.empty()) {
        std::printf("%s n=0 missed=%d\n", name, missed);
        return;
    }
    std::sort(ms.begin(), ms.end());
    const auto rank = [&](double p) { return ms[std::min(size_t(std::ceil(p * double(ms.size()))) - 1, ms.size() - 1)]; };
    std::printf("%s n=%zu missed=%d median_ms=%.3f p95_ms=%.3f min_ms=%.3f max_ms=%.3f\n", name, ms.size(), missed,
                rank(0.5), rank(0.95), ms.front(), ms.back());
    std::fflush(stdout);
}

// Runs `ask` and returns the milliseconds until the capture heard it, or nothing.
template <typename Ask>
std::optional<double> timed(Capture &capture, Ask ask, double *askMs = nullptr)
{
    capture.arm();
    const Clock::time_point asked = Clock::now();
    ask();
    if (askMs)
        *askMs = Ms(Clock::now() - asked).count();
    const auto heard = capture.wait();
    if (!heard)
        return std::nullopt;
    return Ms(*heard - asked).count();
}

} // namespace

int main(int argc, char *argv[])
{
    int cues = 40;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--cues")
            cues = std::atoi(argv[++i]);

    QApplication app(argc, argv);
    StartGame();
    // The clock and the face would play cues of their own.
    Form1->Timer1->stop();
    Form1->Timer2->stop();
    Form1->AnimatedImageGold->setActive(false);
    Form1->AnimatedImage1->setActive(false);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    const QString starFile = AppDir + QStringLiteral("Star.wav");
    const std::vector<float> star = readAll(starFile);
    const unsigned rate = unsigned(SoundFile(starFile).sampleRate());
    const double attack = attackMs(star, rate);
    std::vector<float> click(2 * (rate / 100), 0.5f); // 10 ms at half scale

    Capture capture;
    PlainStream calibration(rate, true);
    PlainStream floor(rate, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    std::vector<double> calib, game, key, floorMs, uiMs;
    auto settle = [](Clock::duration gap) {
        const Clock::time_point until = Clock::now() + gap;
        while (Clock::now() < until) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    // A few rounds first, unrecorded: a fresh null sink takes a while to settle.
    for (int i = -WarmUp; i < cues; ++i) {
        const bool keep = i >= 0;
        if (auto ms = timed(capture, [&] { calibration.play(click); }); ms && keep)
            calib.push_back(*ms);
        settle(Gap);
        double ui = 0;
        if (auto ms = timed(capture, [&] { Form1->Graj(CueStar); }, &ui); ms && keep)
            game.push_back(*ms - attack);
        if (keep)
            uiMs.push_back(ui);
        settle(GameGap);
        // A catching press: the star waits where the next step takes the craft.
        const int keyCode = CraftX + 2 * CraftStep < FieldWidth ? Qt::Key_Right : Qt::Key_Left;
        const GameRules::Place next = GameRules::steer(
            {CraftX, CraftY}, keyCode == Qt::Key_Right ? GameRules::KeyRight : GameRules::KeyLeft, CraftStep,
            FieldWidth, FieldHeight);
        Form1->AnimatedImageGold->move(next.x, next.y);
        if (auto ms = timed(capture, [&] {
                QKeyEvent press(QEvent::KeyPress, keyCode, Qt::NoModifier);
                QCoreApplication::sendEvent(Form1, &press);
            });
            ms && keep)
            key.push_back(*ms - attack);
        settle(GameGap);
        if (auto ms = timed(capture, [&] { floor.play(star); }); ms && keep)
            floorMs.push_back(*ms - attack);
        settle(Gap);
        floor.rest();
    }
    if (Form1->windowTitle() != QStringLiteral("Zozirovi"))
        std::fprintf(stderr, "the game warned: %s\n", qPrintable(Form1->windowTitle()));

    const double offset = [&] {
        std::vector<double> c = calib;
        std::sort(c.begin(), c.end());
        return c.empty() ? 0.0 : c[c.size() / 2];
    }();
    auto calibrated = [&](std::vector<double> v) {
        for (double &x : v)
            x -= offset;
        return v;
    };
    auto missed = [&](const std::vector<double> &v) { return cues - int(v.size()); };
    report("cue_calibration", calib, missed(calib));
    report("cue_game", calibrated(game), missed(game));
    report("cue_key", calibrated(key), missed(key));
    report("cue_floor", calibrated(floorMs), missed(floorMs));
    report("cue_ui", uiMs);
    DestroyForms();
    return 0;
}
