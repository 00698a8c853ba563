#pragma once

#include <QObject>

#include <map>
#include <memory>

class QFileSystemWatcher;
class QTimer;

// Game controllers, read through SDL's game controller API, which maps
// thousands of pads onto one layout; Qt has none. A held direction (d-pad or
// left stick) comes out as presses repeated the way a held key repeats; the
// buttons come out as they are. What they do is the caller's business.
//
// Nothing wakes the program while no pad is connected: new pads are noticed
// through the device folder's change notifications, and a pad's own device
// says when it has something to read. SDL itself (its libraries, a few
// milliseconds and about 3 MB) is loaded and started only once there is a
// device the player may read.
class Gamepads : public QObject
{
    Q_OBJECT
public:
    enum class Button { South, East, Start };
    Q_ENUM(Button)

    // Past this much of its travel the stick counts as held (SDL's axes run to 32767).
    static constexpr int DeadZone = 12000;

    explicit Gamepads(QObject *parent = nullptr);
    ~Gamepads() override;

    // Starts SDL and reads the pads connected now and any plugged in later.
    // Returns false, saying nothing, when SDL cannot read input devices here.
    bool start();
    // Watches the device folder and starts SDL once a device there can be read
    // by the player: a desktop gives the player its pads, not its keyboards.
    void watch();
    // Reads what the pads did since the last call, and pads come or gone.
    void poll();
    // How long a held direction waits before it repeats, and then between repeats.
    void setRepeat(int delayMs, int intervalMs);
    int count() const { return int(m_pads.size()); }

signals:
    // A direction: one of the arrow keys, autoRepeat for the presses after the first.
    void steered(int key, bool autoRepeat);
    // A held direction let go.
    void released(int key);
    void pressed(Gamepads::Button button);

private:
    struct Pad;
    struct Sdl;

    void open(int deviceIndex);
    void close(int instanceId);
    void closeAll();
    void updateHeld(Pad &pad);
    void listen(Pad &pad);
    void devicesChanged();
    void lookAgain();

    std::unique_ptr<Sdl> m_sdl;
    bool m_started = false;
    int m_delayMs = 600;
    int m_intervalMs = 40;
    std::map<int, std::unique_ptr<Pad>> m_pads; // by SDL's instance id
    QFileSystemWatcher *m_devices = nullptr;
    // Polls only while a pad without a readable device (a virtual one) is open.
    QTimer *m_pollTimer = nullptr;
};
