// Starts a program and watches the X screen from outside: the time from the
// start of the process to the first frame of its main window, then (when
// asked) its resident memory and its CPU share while left alone.
//
// Two lines of pixels, one across and one down the middle of the screen, are
// read back from the root window every few milliseconds. Two moments count:
// the first frame, when they no longer show the bare screen, and the settled
// frame, the first that shows what they show once the program has settled
// (a window of one colour is refused as settled).
#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;
using Pixels = std::vector<uint32_t>;

constexpr auto PollInterval = std::chrono::milliseconds(2);
// Pixels of a sample that must equal the settled picture's. A frame at a
// slightly different size (before the window manager's frame is known) moves
// a few stretched stars; an empty window or the bare root matches almost none.
constexpr double SameShare = 0.75;
constexpr size_t MinColours = 3;

struct Options
{
    double settleSeconds = 1.5;
    double timeoutSeconds = 30;
    double rssAtSeconds = 0;  // 0: not measured
    double cpuSeconds = 0;    // 0: not measured
    std::string log = "/dev/null";
    bool verbose = false;
    std::vector<char *> command;
};

struct Sample
{
    Clock::time_point at;
    Pixels pixels;
};

class Screen
{
public:
    Screen()
    {
        m_c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_c)) {
            std::fprintf(stderr, "cannot open the X display\n");
            std::exit(2);
        }
        const xcb_screen_t *s = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_root = s->root;
        m_width = s->width_in_pixels;
        m_height = s->height_in_pixels;
    }
    ~Screen() { xcb_disconnect(m_c); }

    // The middle row and the middle column, leaving out the outer eighth on
    // each side where window frames and panels are.
    Pixels read() const
    {
        Pixels out;
        line(m_width / 8, m_height / 2, m_width * 3 / 4, 1, out);
        line(m_width / 2, m_height / 8, 1, m_height * 3 / 4, out);
        return out;
    }

private:
    void line(int x, int y, int w, int h, Pixels &out) const
    {
        xcb_get_image_cookie_t cookie =
            xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), ~0u);
        xcb_get_image_reply_t *reply = xcb_get_image_reply(m_c, cookie, nullptr);
        if (!reply) {
            std::fprintf(stderr, "GetImage failed\n");
            std::exit(2);
        }
        const int bytes = xcb_get_image_data_length(reply);
        const uint8_t *data = xcb_get_image_data(reply);
        // 24-bit depth comes as 32 bits a pixel; compare the colour bytes only.
        for (int i = 0; i + 4 <= bytes; i += 4) {
            uint32_t v;
            std::memcpy(&v, data + i, 4);
            out.push_back(v & 0xffffffu);
        }
        std::free(reply);
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = 0;
    int m_width = 0;
    int m_height = 0;
};

double sameShare(const Pixels &a, const Pixels &b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    size_t same = 0;
    for (size_t i = 0; i < a.size(); ++i)
        same += a[i] == b[i];
    return double(same) / double(a.size());
}

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// utime + stime of the whole process, in clock ticks.
long long cpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; fields go on after its closing parenthesis.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long long utime = 0;
    long long stime = 0;
    // Fields 3 … 15 of stat(5); utime and stime are 14 and 15.
    for (int field = 3; field <= 15 && fields >> f; ++field) {
        if (field == 14)
            utime = std::atoll(f.c_str());
        if (field == 15)
            stime = std::atoll(f.c_str());
    }
    return utime + stime;
}

long rssKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

void stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

bool parse(int argc, char **argv, Options &o)
{
    int i = 1;
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") {
            ++i;
            break;
        }
        if (a == "--verbose") {
            o.verbose = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        if (a == "--settle")
            o.settleSeconds = std::atof(argv[++i]);
        else if (a == "--timeout")
            o.timeoutSeconds = std::atof(argv[++i]);
        else if (a == "--rss-at")
            o.rssAtSeconds = std::atof(argv[++i]);
        else if (a == "--cpu-for")
            o.cpuSeconds = std::atof(argv[++i]);
        else if (a == "--log")
            o.log = argv[++i];
        else
            return false;
    }
    for (; i < argc; ++i)
        o.command.push_back(argv[i]);
    o.command.push_back(nullptr);
    return o.command.size() > 1;
}

} // namespace

int main(int argc, char *argv[])
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--verbose] [--settle S] [--timeout S] [--rss-at S] [--cpu-for S] [--log FILE] -- program [args]\n",
                     argv[0]);
        return 2;
    }
    Screen screen;
    const Pixels before = screen.read();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, o.log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const Clock::time_point start = Clock::now();
    const int err = posix_spawn(&pid, o.command[0], &actions, nullptr, o.command.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", o.command[0], std::strerror(err));
        return 2;
    }

    // Every distinct picture seen, with the time it was first seen.
    std::vector<Sample> seen{{start, before}};
    const auto settle = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.settleSeconds));
    for (;;) {
        std::this_thread::sleep_for(PollInterval);
        const Clock::time_point now = Clock::now();
        Pixels pixels = screen.read();
        if (pixels != seen.back().pixels)
            seen.push_back({now, std::move(pixels)});
        if (seen.size() > 1 && now - seen.back().at >= settle)
            break;
        if (seconds(now - start) > o.timeoutSeconds || waitpid(pid, nullptr, WNOHANG) == pid) {
            std::fprintf(stderr, "the program did not settle on screen\n");
            stop(pid);
            return 1;
        }
    }
    const Pixels &settled = seen.back().pixels;
    if (sameShare(before, settled) >= SameShare) {
        std::fprintf(stderr, "the screen looked the same before the start\n");
        stop(pid);
        return 1;
    }
    // A picture of one colour is an empty window, not a frame.
    if (std::set<uint32_t>(settled.begin(), settled.end()).size() < MinColours) {
        std::fprintf(stderr, "the program settled on a blank window\n");
        stop(pid);
        return 1;
    }
    if (o.verbose) {
        for (const Sample &s : seen) {
            std::map<uint32_t, int> counts;
            for (uint32_t p : s.pixels)
                ++counts[p];
            const auto most = std::max_element(counts.begin(), counts.end(),
                                               [](const auto &a, const auto &b) { return a.second < b.second; });
            std::fprintf(stderr, "%8.1f ms: %5.1f %% as settled, %5.1f %% #%06x\n", seconds(s.at - start) * 1000,
                         sameShare(s.pixels, settled) * 100, 100.0 * most->second / double(s.pixels.size()),
                         unsigned(most->first));
        }
    }
    Clock::time_point firstFrame = seen.back().at;
    for (const Sample &s : seen) {
        if (sameShare(s.pixels, settled) >= SameShare) {
            firstFrame = s.at;
            break;
        }
    }
    // The window's first frame, whatever it shows: the first picture that is
    // no longer the bare screen. The program's own picture may come later.
    Clock::time_point shown = firstFrame;
    for (const Sample &s : seen) {
        if (sameShare(s.pixels, before) < SameShare) {
            shown = s.at;
            break;
        }
    }
    std::printf("first_ms=%.1f settled_ms=%.1f", seconds(shown - start) * 1000, seconds(firstFrame - start) * 1000);

    if (o.rssAtSeconds > 0) {
        std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(o.rssAtSeconds)));
        std::printf(" rss_kb=%ld", rssKb(pid));
    }
    if (o.cpuSeconds > 0) {
        const long long t0 = cpuTicks(pid);
        const Clock::time_point a = Clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(o.cpuSeconds));
        const long long t1 = cpuTicks(pid);
        const double wall = seconds(Clock::now() - a);
        std::printf(" cpu_pct=%.3f", double(t1 - t0) / double(sysconf(_SC_CLK_TCK)) / wall * 100);
    }
    std::printf("\n");
    std::fflush(stdout);
    const bool alive = waitpid(pid, nullptr, WNOHANG) == 0;
    stop(pid);
    if (!alive) {
        std::fprintf(stderr, "the program ended by itself\n");
        return 1;
    }
    return 0;
}
