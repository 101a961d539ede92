#include "engine/app/sdl_input.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input_system.h"

namespace engine
{
SdlInput::SdlInput() = default;

SdlInput::~SdlInput()
{
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

void SdlInput::SetWindowMetrics(int windowW, int windowH, int drawableW, int drawableH)
{
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
    drawableW_ = std::max(drawableW, 1);
    drawableH_ = std::max(drawableH, 1);
}

Vector2 SdlInput::FromWindow(float x, float y) const
{
    const float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    const float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    return {x * sx, static_cast<float>(drawableH_) - y * sy};
}

Vector2 SdlInput::FromTouch(float nx, float ny) const
{
    return {nx * static_cast<float>(drawableW_), (1.f - ny) * static_cast<float>(drawableH_)};
}

int64_t SdlInput::FingerSlot(SDL_FingerID id, bool create)
{
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingerLive_[i] && fingers_[i] == id) return static_cast<int64_t>(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (!fingerLive_[i]) {
            fingers_[i] = id;
            fingerLive_[i] = true;
            return static_cast<int64_t>(i);
        }
    fingers_.push_back(id);
    fingerLive_.push_back(true);
    return static_cast<int64_t>(fingers_.size() - 1);
}

KeyCode SdlInput::MapKey(SDL_Keycode k)
{
    if (k == SDLK_AC_BACK) return KeyCode::Escape;
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(k);
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(k);
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_MENU:
    case SDLK_APPLICATION: return KeyCode::Menu;
    default: return KeyCode::None;
    }
}

void SdlInput::OpenController(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::Warningf("[Input] controller {} cannot be opened: {}", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    for (const Pad& p : pads_)
        if (p.id == id) {
            SDL_GameControllerClose(c); // already open (added twice)
            return;
        }
    pads_.push_back({c, id, false, false});
    const char* name = SDL_GameControllerName(c);
    Log::Infof("[Input] controller connected: {}", name ? name : "unnamed");
}

void SdlInput::CloseController(SDL_JoystickID id, InputSystem* input)
{
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        if (pads_[i].id != id) continue;
        if (input && pads_[i].aDown)
            input->Push(RawInputEvent::Pointer(RawInputEvent::Kind::PointerCancel, kPadPointerBase + id, mouse_));
        if (input && pads_[i].bDown) input->Push(RawInputEvent::Key(RawInputEvent::Kind::KeyUp, KeyCode::Escape));
        SDL_GameControllerClose(pads_[i].controller);
        pads_.erase(pads_.begin() + static_cast<std::ptrdiff_t>(i));
        Log::Info("[Input] controller disconnected");
        return;
    }
}

void SdlInput::Rumble(float strength, int milliseconds)
{
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 65535.f);
    for (Pad& p : pads_)
        SDL_GameControllerRumble(p.controller, level, level, static_cast<Uint32>(std::max(milliseconds, 0)));
}

bool SdlInput::Handle(const SDL_Event& e, InputSystem& input)
{
    using K = RawInputEvent::Kind;
    // The press of a stand-in pointer lands where the mouse last was, else mid-screen.
    const Vector2 standIn =
        mouseSeen_ ? mouse_ : Vector2(static_cast<float>(drawableW_) * 0.5f, static_cast<float>(drawableH_) * 0.5f);
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true; // synthesised from a finger
        mouse_ = FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        mouseSeen_ = true;
        input.Push(RawInputEvent::Pointer(K::PointerMove, kMousePointerId, mouse_));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        int button = -1;
        if (e.button.button == SDL_BUTTON_LEFT)
            button = 0;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            button = 1;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            button = 2;
        if (button < 0) return true;
        mouse_ = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        mouseSeen_ = true;
        input.Push(RawInputEvent::Pointer(e.type == SDL_MOUSEBUTTONDOWN ? K::PointerDown : K::PointerUp,
                                          kMousePointerId, mouse_, button));
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const int64_t slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        if (slot < 0) return true;
        const Vector2 p = FromTouch(e.tfinger.x, e.tfinger.y);
        const K kind = e.type == SDL_FINGERDOWN ? K::PointerDown
                       : e.type == SDL_FINGERUP ? K::PointerUp
                                                : K::PointerMove;
        input.Push(RawInputEvent::Pointer(kind, slot, p));
        if (e.type == SDL_FINGERUP) fingerLive_[static_cast<std::size_t>(slot)] = false;
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) return true;
        const KeyCode key = MapKey(e.key.keysym.sym);
        if (key == KeyCode::None) return true;
        const bool down = e.type == SDL_KEYDOWN;
        input.Push(RawInputEvent::Key(down ? K::KeyDown : K::KeyUp, key));
        if (key == KeyCode::Space && down != spaceDown_) {
            spaceDown_ = down;
            input.Push(RawInputEvent::Pointer(down ? K::PointerDown : K::PointerUp, kSpacePointerId, standIn));
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: OpenController(e.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: CloseController(e.cdevice.which, &input); return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        for (Pad& p : pads_) {
            if (p.id != e.cbutton.which) continue;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A && down != p.aDown) {
                p.aDown = down;
                input.Push(
                    RawInputEvent::Pointer(down ? K::PointerDown : K::PointerUp, kPadPointerBase + p.id, standIn));
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B && down != p.bDown) {
                p.bDown = down;
                input.Push(RawInputEvent::Key(down ? K::KeyDown : K::KeyUp, KeyCode::Escape));
            }
        }
        return true;
    }
    default: return false;
    }
}
} // namespace engine
