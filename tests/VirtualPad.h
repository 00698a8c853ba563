/*
 * Wraps one SDL virtual joystick of the game-controller kind, with every standard axis and button,
 * attached and opened when made and detached when destroyed or by detach(). button() and axis()
 * set its state; attached() tells whether making it got a handle.
 */
#pragma once

#include <SDL.h>

// SDL's virtual game controller, as the tests and the key benchmark plug it
// in: its buttons and axes are SDL's own numbers. SDL must be started first.
class VirtualPad
{
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        // A negative index means the attach failed; the handle then stays null and detach()
        // returns at once.
        m_joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    ~VirtualPad() { detach(); }
    VirtualPad(const VirtualPad &) = delete;
    VirtualPad &operator=(const VirtualPad &) = delete;

    bool attached() const { return m_joystick != nullptr; }
    void button(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(m_joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis axis, int value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, Sint16(value)); }
    void detach()
    {
        if (!m_joystick)
            return;
        // The id is read before closing, while the handle is still valid. Detaching takes a device
        // index, not an id, so the loop looks for the index whose instance id matches.
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        m_joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
        }
    }

private:
    SDL_Joystick *m_joystick = nullptr;
};
