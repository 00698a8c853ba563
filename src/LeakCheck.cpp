// Sanitizer builds only. LeakSanitizer's check at exit stops every thread and
// reads their stacks; its tracer dies when it catches one of Qt's threads
// half-way out. Qt's threads are detached, and the D-Bus one is told to end
// by a static destructor just before that check. So the check waits until the
// last static destructor has run and the other threads are gone.

#include <chrono>
#include <filesystem>
#include <iterator>
#include <thread>

extern "C" {
void __lsan_do_leak_check();

const char *__lsan_default_options()
{
    return "leak_check_at_exit=0";
}
}

namespace {

long threadCount()
{
    std::error_code error;
    const std::filesystem::directory_iterator tasks("/proc/self/task", error);
    return error ? 1 : std::distance(tasks, std::filesystem::directory_iterator());
}

// A destructor function of the executable runs after every atexit handler
// and static destructor, and before the libraries' own.
__attribute__((destructor)) void checkLeaksAlone()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (threadCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    __lsan_do_leak_check();
}

} // namespace
