#include "Gamepads.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// SDL is opened once a pad may be there, not linked: its library and the
// twenty it brings in would cost every start 1.2 MB with no pad in sight.
struct Gamepads::Sdl
{
    decltype(&SDL_SetHint) SetHint = nullptr;
    decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&SDL_PollEvent) PollEvent = nullptr;
    decltype(&SDL_GameControllerOpen) GameControllerOpen = nullptr;
    decltype(&SDL_GameControllerClose) GameControllerClose = nullptr;
    decltype(&SDL_GameControllerGetJoystick) GameControllerGetJoystick = nullptr;
    decltype(&SDL_GameControllerGetAxis) GameControllerGetAxis = nullptr;
    decltype(&SDL_GameControllerPath) GameControllerPath = nullptr;
    decltype(&SDL_JoystickInstanceID) JoystickInstanceID = nullptr;

    // Null when SDL 2 (2.24 or later, for the device paths) is not installed.
    static std::unique_ptr<Sdl> open()
    {
        // Kept loaded for good: SDL is not made to be unloaded.
        void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        auto sdl = std::make_unique<Sdl>();
        const bool found = resolve(library, sdl->SetHint, "SDL_SetHint")
            && resolve(library, sdl->InitSubSystem, "SDL_InitSubSystem")
            && resolve(library, sdl->QuitSubSystem, "SDL_QuitSubSystem")
            && resolve(library, sdl->PollEvent, "SDL_PollEvent")
            && resolve(library, sdl->GameControllerOpen, "SDL_GameControllerOpen")
            && resolve(library, sdl->GameControllerClose, "SDL_GameControllerClose")
            && resolve(library, sdl->GameControllerGetJoystick, "SDL_GameControllerGetJoystick")
            && resolve(library, sdl->GameControllerGetAxis, "SDL_GameControllerGetAxis")
            && resolve(library, sdl->GameControllerPath, "SDL_GameControllerPath")
            && resolve(library, sdl->JoystickInstanceID, "SDL_JoystickInstanceID");
        return found ? std::move(sdl) : nullptr;
    }

private:
    template<typename Function>
    static bool resolve(void *library, Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(dlsym(library, name));
        return function != nullptr;
    }
};

namespace {

const QString DeviceFolder = QStringLiteral("/dev/input");
// udev finishes a new device (its permissions, its tags) a moment after its
// node appears, and the player or SDL may take the pad only then.
constexpr int SettleMs[] = {50, 300, 1000};
// A pad with no device of its own to watch (a virtual one) is read this often.
constexpr int PollMs = 8;

int keyForButton(int button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Qt::Key_Left;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Qt::Key_Up;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Qt::Key_Right;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Qt::Key_Down;
    default: return 0;
    }
}

// Whether the player may read an input device: a desktop grants its pads to
// the user at the seat and keeps keyboards and mice to the compositor.
bool readableDevice()
{
    const QDir folder(DeviceFolder);
    for (const QString &name : folder.entryList({QStringLiteral("event*")}, QDir::System)) {
        if (::access(QFile::encodeName(folder.filePath(name)).constData(), R_OK) == 0)
            return true;
    }
    return false;
}

// The stick's direction past the dead zone; the stronger axis wins.
int keyForStick(int x, int y)
{
    if (std::max(std::abs(x), std::abs(y)) < Gamepads::DeadZone)
        return 0;
    if (std::abs(x) >= std::abs(y))
        return x < 0 ? Qt::Key_Left : Qt::Key_Right;
    return y < 0 ? Qt::Key_Up : Qt::Key_Down;
}

} // namespace

struct Gamepads::Pad
{
    const Sdl *sdl = nullptr;
    SDL_GameController *controller = nullptr;
    std::vector<int> dpad; // the d-pad's held directions, the latest last
    int stick = 0;
    int held = 0;          // the direction that steers: the d-pad's, else the stick's
    QTimer repeat;
    int fd = -1;           // our own reader of the pad's device, only to be woken
    std::unique_ptr<QSocketNotifier> notifier;

    ~Pad()
    {
        // A pad may go while its own notifier is telling of it.
        if (notifier) {
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        if (fd >= 0)
            ::close(fd);
        sdl->GameControllerClose(controller);
    }
};

Gamepads::Gamepads(QObject *parent)
    : QObject(parent)
    , m_pollTimer(new QTimer(this))
{
    connect(m_pollTimer, &QTimer::timeout, this, &Gamepads::poll);
}

Gamepads::~Gamepads()
{
    m_pads.clear();
    if (m_started)
        m_sdl->QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::watch()
{
    if (!m_devices && QFileInfo(DeviceFolder).isDir()) {
        m_devices = new QFileSystemWatcher({DeviceFolder}, this);
        connect(m_devices, &QFileSystemWatcher::directoryChanged, this, &Gamepads::devicesChanged);
    }
    if (!m_started && readableDevice())
        start();
}

bool Gamepads::start()
{
    if (m_started)
        return true;
    if (!m_sdl)
        m_sdl = Sdl::open();
    if (!m_sdl)
        return false;
    // SDL would turn SIGINT and SIGTERM into a quit event that nobody reads.
    m_sdl->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (m_sdl->InitSubSystem(SDL_INIT_GAMECONTROLLER) < 0)
        return false;
    m_started = true;
    watch();
    poll();
    return true;
}

void Gamepads::devicesChanged()
{
    lookAgain();
    for (int ms : SettleMs)
        QTimer::singleShot(ms, this, &Gamepads::lookAgain);
}

void Gamepads::lookAgain()
{
    if (m_started)
        poll();
    else
        watch();
}

void Gamepads::setRepeat(int delayMs, int intervalMs)
{
    m_delayMs = std::max(1, delayMs);
    m_intervalMs = std::max(1, intervalMs);
}

void Gamepads::poll()
{
    if (!m_started)
        return;
    SDL_Event event;
    while (m_sdl->PollEvent(&event)) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            open(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto found = m_pads.find(event.cbutton.which);
            if (found == m_pads.end())
                break;
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            if (const int key = keyForButton(event.cbutton.button)) {
                Pad &pad = *found->second;
                std::erase(pad.dpad, key);
                if (down)
                    pad.dpad.push_back(key);
                updateHeld(pad);
            } else if (down && event.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                emit pressed(Button::South);
            } else if (down && event.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
                emit pressed(Button::East);
            } else if (down && event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                emit pressed(Button::Start);
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const auto found = m_pads.find(event.caxis.which);
            if (found == m_pads.end()
                || (event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY))
                break;
            Pad &pad = *found->second;
            pad.stick = keyForStick(m_sdl->GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTX),
                                    m_sdl->GameControllerGetAxis(pad.controller, SDL_CONTROLLER_AXIS_LEFTY));
            updateHeld(pad);
            break;
        }
        default:
            break;
        }
    }
}

void Gamepads::open(int deviceIndex)
{
    SDL_GameController *controller = m_sdl->GameControllerOpen(deviceIndex);
    if (!controller)
        return;
    const int id = m_sdl->JoystickInstanceID(m_sdl->GameControllerGetJoystick(controller));
    if (m_pads.count(id)) {
        // SDL counts opens: this one is given back, the first stays.
        m_sdl->GameControllerClose(controller);
        return;
    }
    auto pad = std::make_unique<Pad>();
    pad->sdl = m_sdl.get();
    pad->controller = controller;
    pad->repeat.setSingleShot(true);
    Pad *raw = pad.get();
    connect(&pad->repeat, &QTimer::timeout, this, [this, raw] {
        raw->repeat.start(m_intervalMs);
        emit steered(raw->held, true);
    });
    listen(*pad);
    m_pads[id] = std::move(pad);
    if (!raw->notifier)
        m_pollTimer->start(PollMs);
}

void Gamepads::close(int instanceId)
{
    const auto found = m_pads.find(instanceId);
    if (found == m_pads.end())
        return;
    // Nothing stays held down by a pad that is gone.
    const int held = found->second->held;
    m_pads.erase(found);
    if (std::none_of(m_pads.begin(), m_pads.end(), [](const auto &p) { return !p.second->notifier; }))
        m_pollTimer->stop();
    if (held)
        emit released(held);
}

void Gamepads::updateHeld(Pad &pad)
{
    const int now = pad.dpad.empty() ? pad.stick : pad.dpad.back();
    if (now == pad.held)
        return;
    const int before = pad.held;
    pad.held = now;
    pad.repeat.stop();
    if (before)
        emit released(before);
    if (!now)
        return;
    pad.repeat.start(m_delayMs);
    emit steered(now, false);
}

// Wakes the game when the pad's device has something for SDL to read. Our
// reader gets a copy of every event, which it only throws away.
void Gamepads::listen(Pad &pad)
{
    const char *path = m_sdl->GameControllerPath(pad.controller);
    if (path)
        pad.fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (pad.fd < 0)
        return;
    // Parented too, so one still waiting for its deleteLater goes with the pads.
    pad.notifier = std::make_unique<QSocketNotifier>(pad.fd, QSocketNotifier::Read, this);
    QSocketNotifier *notifier = pad.notifier.get();
    const int fd = pad.fd;
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, fd] {
        char discard[1024];
        ssize_t got;
        while ((got = ::read(fd, discard, sizeof discard)) > 0) {
        }
        // Unplugged: SDL hears of it through the device folder.
        if (got == 0 || (errno != EAGAIN && errno != EINTR))
            notifier->setEnabled(false);
        poll();
    });
}
