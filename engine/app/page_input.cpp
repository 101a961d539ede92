#include "engine/app/page_input.h"

#include <algorithm>
#include <cstddef>

#include "engine/input/input_system.h"

namespace engine
{
using K = RawInputEvent::Kind;

void PageInput::SetMetrics(double cssWidth, double cssHeight, int pixelWidth, int pixelHeight)
{
    cssW_ = cssWidth > 0 ? cssWidth : 1;
    cssH_ = cssHeight > 0 ? cssHeight : 1;
    pixelW_ = std::max(pixelWidth, 1);
    pixelH_ = std::max(pixelHeight, 1);
}

Vector2 PageInput::ToDrawable(double cssX, double cssY) const
{
    const double x = cssX * pixelW_ / cssW_;
    const double y = pixelH_ - cssY * pixelH_ / cssH_;
    return {static_cast<float>(x), static_cast<float>(y)};
}

int64_t PageInput::FingerSlot(int64_t identifier, bool create)
{
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingerLive_[i] && fingers_[i] == identifier) return static_cast<int64_t>(i);
    if (!create) return -1;
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (!fingerLive_[i]) {
            fingers_[i] = identifier;
            fingerLive_[i] = true;
            return static_cast<int64_t>(i);
        }
    fingers_.push_back(identifier);
    fingerLive_.push_back(true);
    return static_cast<int64_t>(fingers_.size() - 1);
}

void PageInput::OnTouch(Touch phase, int64_t identifier, double cssX, double cssY, InputSystem& input)
{
    // A start for a finger already down (an event lost in between) ends the old press first.
    if (phase == Touch::Start) {
        if (const int64_t old = FingerSlot(identifier, false); old >= 0) {
            input.Push(RawInputEvent::Pointer(K::PointerCancel, old, ToDrawable(cssX, cssY)));
            fingerLive_[static_cast<std::size_t>(old)] = false;
        }
    }
    const int64_t slot = FingerSlot(identifier, phase == Touch::Start);
    if (slot < 0) return; // a finger we never saw go down
    const K kind = phase == Touch::Start  ? K::PointerDown
                   : phase == Touch::Move ? K::PointerMove
                   : phase == Touch::End  ? K::PointerUp
                                          : K::PointerCancel;
    input.Push(RawInputEvent::Pointer(kind, slot, ToDrawable(cssX, cssY)));
    if (phase == Touch::End || phase == Touch::Cancel) fingerLive_[static_cast<std::size_t>(slot)] = false;
}

void PageInput::OnMouseButton(bool down, int domButton, double cssX, double cssY, InputSystem& input)
{
    // DOM: 0 left, 1 middle, 2 right; the input system: 0 left, 1 right, 2 middle.
    int button = -1;
    if (domButton == 0)
        button = 0;
    else if (domButton == 2)
        button = 1;
    else if (domButton == 1)
        button = 2;
    if (button < 0) return;
    mouse_ = ToDrawable(cssX, cssY);
    mouseSeen_ = true;
    const int bit = 1 << button;
    if (down == ((mouseButtons_ & bit) != 0)) return; // a second down, or an up with nothing held
    mouseButtons_ = down ? mouseButtons_ | bit : mouseButtons_ & ~bit;
    input.Push(RawInputEvent::Pointer(down ? K::PointerDown : K::PointerUp, kMousePointerId, mouse_, button));
}

void PageInput::OnMouseMove(double cssX, double cssY, InputSystem& input)
{
    mouse_ = ToDrawable(cssX, cssY);
    mouseSeen_ = true;
    input.Push(RawInputEvent::Pointer(K::PointerMove, kMousePointerId, mouse_));
}

bool PageInput::OnKey(bool down, std::string_view domKey, bool repeat, InputSystem& input)
{
    const KeyCode key = KeyFromDom(domKey);
    if (key == KeyCode::None) return false;
    if (repeat) return true;
    const auto held = std::find(keysDown_.begin(), keysDown_.end(), key);
    if (down == (held != keysDown_.end())) return true; // nothing changes
    if (down)
        keysDown_.push_back(key);
    else
        keysDown_.erase(held);
    input.Push(RawInputEvent::Key(down ? K::KeyDown : K::KeyUp, key));
    if (key == KeyCode::Space && down != spaceDown_) {
        spaceDown_ = down;
        const Vector2 at =
            mouseSeen_ ? mouse_ : Vector2(static_cast<float>(pixelW_) * 0.5f, static_cast<float>(pixelH_) * 0.5f);
        input.Push(RawInputEvent::Pointer(down ? K::PointerDown : K::PointerUp, kSpacePointerId, at));
    }
    return true;
}

void PageInput::OnBack(InputSystem& input)
{
    input.Push(RawInputEvent::Key(K::KeyDown, KeyCode::Escape));
    input.Push(RawInputEvent::Key(K::KeyUp, KeyCode::Escape));
}

void PageInput::ReleaseAll(InputSystem& input)
{
    for (std::size_t i = 0; i < fingers_.size(); ++i)
        if (fingerLive_[i]) {
            input.Push(RawInputEvent::Pointer(K::PointerCancel, static_cast<int64_t>(i), mouse_));
            fingerLive_[i] = false;
        }
    if (mouseButtons_) input.Push(RawInputEvent::Pointer(K::PointerCancel, kMousePointerId, mouse_));
    mouseButtons_ = 0;
    if (spaceDown_) input.Push(RawInputEvent::Pointer(K::PointerCancel, kSpacePointerId, mouse_));
    spaceDown_ = false;
    for (KeyCode k : keysDown_) input.Push(RawInputEvent::Key(K::KeyUp, k));
    keysDown_.clear();
}

KeyCode PageInput::KeyFromDom(std::string_view k)
{
    if (k.size() == 1) {
        const char c = k[0];
        if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
        if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 'a');
        if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
        switch (c) {
        case ' ': return KeyCode::Space;
        case '\'': return KeyCode::Quote;
        case ',': return KeyCode::Comma;
        case '-': return KeyCode::Minus;
        case '.': return KeyCode::Period;
        case '/': return KeyCode::Slash;
        case ';': return KeyCode::Semicolon;
        case '=': return KeyCode::Equals;
        case '[': return KeyCode::LeftBracket;
        case '\\': return KeyCode::Backslash;
        case ']': return KeyCode::RightBracket;
        case '`': return KeyCode::BackQuote;
        default: return KeyCode::None;
        }
    }
    if (k.size() >= 2 && k.size() <= 3 && k[0] == 'F') {
        int n = 0;
        for (std::size_t i = 1; i < k.size(); ++i) {
            if (k[i] < '0' || k[i] > '9') return KeyCode::None;
            n = n * 10 + (k[i] - '0');
        }
        if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
        return KeyCode::None;
    }
    struct Named
    {
        std::string_view dom;
        KeyCode key;
    };
    static constexpr Named kNamed[] = {
        {"Escape", KeyCode::Escape},
        {"Esc", KeyCode::Escape},
        {"GoBack", KeyCode::Escape},
        {"BrowserBack", KeyCode::Escape},
        {"Enter", KeyCode::Return},
        {"Backspace", KeyCode::Backspace},
        {"Tab", KeyCode::Tab},
        {"Delete", KeyCode::Delete},
        {"ArrowUp", KeyCode::UpArrow},
        {"ArrowDown", KeyCode::DownArrow},
        {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow},
        {"Insert", KeyCode::Insert},
        {"Home", KeyCode::Home},
        {"End", KeyCode::End},
        {"PageUp", KeyCode::PageUp},
        {"PageDown", KeyCode::PageDown},
        {"Shift", KeyCode::LeftShift},
        {"Control", KeyCode::LeftControl},
        {"Alt", KeyCode::LeftAlt},
        {"ContextMenu", KeyCode::Menu},
        {"Spacebar", KeyCode::Space},
    };
    for (const Named& n : kNamed)
        if (n.dom == k) return n.key;
    return KeyCode::None;
}
} // namespace engine
