#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/scripted_input.h"

namespace engine
{
InputSystem& InputSystem::Of(World& world) { return world.System<InputSystem>(); }

InputSystem::InputSystem(World&) : previousActive_(detail::g_activeInput)
{
    state_.touches.reserve(10);
    slots_.reserve(10);
    pushed_.reserve(64);
    queue_.reserve(64);
    waiting_.reserve(16);
    endedThisFrame_.reserve(10);
    waitingPointers_.reserve(10);
    detail::g_activeInput = &state_;
}

InputSystem::~InputSystem()
{
    if (detail::g_activeInput == &state_) detail::g_activeInput = previousActive_;
}

void InputSystem::RemoveSource(InputSource& source)
{
    std::erase_if(sources_, [&](const std::unique_ptr<InputSource>& s) { return s.get() == &source; });
}

ScriptedInput& InputSystem::Scripted()
{
    for (auto& s : sources_)
        if (auto* scripted = dynamic_cast<ScriptedInput*>(s.get())) return *scripted;
    return AddSource<ScriptedInput>();
}

void InputSystem::SetScreenSize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == state_.screenWidth && height == state_.screenHeight) return;
    state_.screenWidth = width;
    state_.screenHeight = height;
    ++state_.screenGeneration;
}

void InputSystem::BeginFrame()
{
    const InputFrame frame{Time::FrameCount(), Time::RealtimeSinceStartup()};
    state_.frame = frame.frame;

    // Touches that ended last frame are gone now; the rest start the frame where they were.
    for (std::size_t i = state_.touches.size(); i-- > 0;) {
        if (!state_.touches[i].Ending()) continue;
        if (state_.touches[i].fingerId == state_.primaryFinger) state_.primaryFinger = -1;
        state_.touches.erase(state_.touches.begin() + static_cast<std::ptrdiff_t>(i));
        slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t i = 0; i < state_.touches.size(); ++i) {
        slots_[i].framePrev = state_.touches[i].position;
        slots_[i].began = false;
    }
    state_.keysDown.reset();
    state_.keysUp.reset();
    for (int b = 0; b < kMouseButtonCount; ++b) state_.mouseDown[b] = state_.mouseUp[b] = false;
    // A press ended last frame no longer belongs to anyone; the world's owed cancel is due now.
    if (!state_.mouseHeld[0]) state_.primaryTaken = false;
    state_.worldCancelDue = cancelDueNext_;
    state_.primaryCanceled = false;
    state_.backKeyTaken = false;
    cancelDueNext_ = false;
    endedThisFrame_.clear();
    waitingPointers_.clear();
    waitingKeys_.reset();
    for (bool& w : waitingButtons_) w = false;

    if (cancelAll_) {
        cancelAll_ = false;
        CancelEverything();
    }

    // Events held back last frame come first, then what was pushed and polled since.
    queue_.clear();
    queue_.swap(waiting_);
    queue_.insert(queue_.end(), pushed_.begin(), pushed_.end());
    pushed_.clear();
    for (auto& s : sources_) s->Poll(frame, queue_);

    for (const RawInputEvent& e : queue_) {
        if (MustWait(e)) {
            waiting_.push_back(e);
            if (e.IsPointer()) {
                if (e.pointerId == kMousePointerId && e.button != 0)
                    waitingButtons_[std::clamp(e.button, 0, kMouseButtonCount - 1)] = true;
                else
                    waitingPointers_.push_back(e.pointerId);
            } else {
                waitingKeys_.set(static_cast<int>(e.key));
            }
            continue;
        }
        Apply(e);
    }

    // A press that begins while world input is held is never the world's, even after the hold.
    if (state_.worldHold && state_.mouseDown[0]) state_.primaryTaken = true;

    for (std::size_t i = 0; i < state_.touches.size(); ++i) {
        Touch& t = state_.touches[i];
        if (slots_[i].began) {
            t.deltaPosition = {0, 0};
            continue;
        }
        t.deltaPosition = t.position - slots_[i].framePrev;
        if (!t.Ending()) t.phase = t.deltaPosition == Vector2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
}

void InputSystem::FocusChanged(bool focused)
{
    if (!focused) CancelAll();
}

void InputSystem::TakePrimaryPress()
{
    if (state_.mouseHeld[0] || state_.mouseUp[0]) state_.primaryTaken = true;
}

void InputSystem::HoldWorldInput(bool hold)
{
    if (hold == state_.worldHold) return;
    if (hold) {
        // A press that ended in this very frame counts: the world may not have read its end yet.
        worldPressAtHold_ = (state_.mouseHeld[0] || state_.mouseUp[0]) && !state_.primaryTaken;
        state_.worldHold = true;
        return;
    }
    state_.worldHold = false;
    // The pause cut the world's press off: whatever the finger did meanwhile, it is cancelled
    // (an aim ends without a leap), and one still down is not the world's any more.
    cancelDueNext_ = worldPressAtHold_;
    if (worldPressAtHold_ && state_.mouseHeld[0]) state_.primaryTaken = true;
    worldPressAtHold_ = false;
}

bool InputSystem::MustWait(const RawInputEvent& e) const
{
    using K = RawInputEvent::Kind;
    if (!e.IsPointer()) {
        const int k = static_cast<int>(e.key);
        if (k <= 0 || k >= KeyCodeCount) return false; // dropped in Apply
        if (waitingKeys_.test(k)) return true;
        return e.kind == K::KeyUp ? state_.keysDown.test(k) : state_.keysUp.test(k);
    }
    const bool mouseButton = e.pointerId == kMousePointerId && (e.button != 0 || !mouseAsTouch_);
    if (mouseButton) {
        if (e.kind == K::PointerMove || e.button < 0 || e.button >= kMouseButtonCount) return false;
        if (waitingButtons_[e.button]) return true;
        return e.kind == K::PointerDown ? state_.mouseUp[e.button] : state_.mouseDown[e.button];
    }
    if (std::find(waitingPointers_.begin(), waitingPointers_.end(), e.pointerId) != waitingPointers_.end()) return true;
    if (e.kind == K::PointerDown)
        return std::find(endedThisFrame_.begin(), endedThisFrame_.end(), e.pointerId) != endedThisFrame_.end();
    if (e.kind == K::PointerUp || e.kind == K::PointerCancel) {
        const int i = FindSlot(e.pointerId);
        return i >= 0 && slots_[i].began;
    }
    return false;
}

void InputSystem::Apply(const RawInputEvent& e)
{
    if (!e.IsPointer()) {
        ApplyKey(e);
        return;
    }
    if (e.pointerId == kMousePointerId) {
        state_.mousePresent = true;
        if (e.kind != RawInputEvent::Kind::PointerMove && (e.button != 0 || !mouseAsTouch_)) {
            ApplyMouseButton(e);
            return;
        }
    }
    ApplyPointer(e);
}

void InputSystem::ApplyPointer(const RawInputEvent& e)
{
    using K = RawInputEvent::Kind;
    const int i = FindSlot(e.pointerId);
    switch (e.kind) {
    case K::PointerDown: {
        if (i >= 0) { // a press of a finger already down: its release got lost, treat as motion
            state_.touches[i].position = e.position;
            if (state_.touches[i].fingerId == state_.primaryFinger) state_.mousePosition = e.position;
            return;
        }
        bool othersHeld = false;
        for (const Touch& t : state_.touches) othersHeld |= !t.Ending();
        Touch t;
        t.fingerId = FreeFingerId();
        t.position = t.startPosition = e.position;
        t.phase = TouchPhase::Began;
        t.isMouse = e.pointerId == kMousePointerId;
        state_.touches.push_back(t);
        slots_.push_back({e.pointerId, e.position, true});
        if (!othersHeld) {
            state_.primaryFinger = t.fingerId;
            state_.mouseDown[0] = state_.mouseHeld[0] = true;
            state_.mousePosition = e.position;
        }
        return;
    }
    case K::PointerMove:
        if (i >= 0) {
            state_.touches[i].position = e.position;
            if (state_.touches[i].fingerId == state_.primaryFinger) state_.mousePosition = e.position;
        } else if (e.pointerId == kMousePointerId && state_.primaryFinger < 0) {
            state_.mousePosition = e.position; // hover
        }
        return;
    case K::PointerUp:
    case K::PointerCancel: {
        if (i < 0) return; // release of a finger we never saw go down
        Touch& t = state_.touches[i];
        t.position = e.position;
        t.phase = e.kind == K::PointerUp ? TouchPhase::Ended : TouchPhase::Canceled;
        endedThisFrame_.push_back(e.pointerId);
        if (t.fingerId == state_.primaryFinger) {
            state_.mouseHeld[0] = false;
            state_.mouseUp[0] = true;
            state_.primaryCanceled = e.kind == K::PointerCancel;
            state_.mousePosition = e.position;
        }
        return;
    }
    default: return;
    }
}

void InputSystem::ApplyMouseButton(const RawInputEvent& e)
{
    const int b = e.button;
    if (b < 0 || b >= kMouseButtonCount) return;
    const bool down = e.kind == RawInputEvent::Kind::PointerDown;
    if (b == 0 || state_.primaryFinger < 0) state_.mousePosition = e.position;
    if (down) {
        if (state_.mouseHeld[b]) return;
        state_.mouseHeld[b] = state_.mouseDown[b] = true;
    } else {
        if (!state_.mouseHeld[b]) return;
        state_.mouseHeld[b] = false;
        state_.mouseUp[b] = true;
    }
}

void InputSystem::ApplyKey(const RawInputEvent& e)
{
    const int k = static_cast<int>(e.key);
    if (k <= 0 || k >= KeyCodeCount) return;
    if (e.kind == RawInputEvent::Kind::KeyDown) {
        if (state_.keysHeld.test(k)) return; // repeat
        state_.keysHeld.set(k);
        state_.keysDown.set(k);
    } else if (e.kind == RawInputEvent::Kind::KeyUp) {
        if (!state_.keysHeld.test(k)) return;
        state_.keysHeld.reset(k);
        state_.keysUp.set(k);
    }
}

void InputSystem::CancelEverything()
{
    for (std::size_t i = 0; i < state_.touches.size(); ++i) {
        Touch& t = state_.touches[i];
        if (t.Ending()) continue;
        t.phase = TouchPhase::Canceled;
        endedThisFrame_.push_back(slots_[i].rawId);
        if (t.fingerId == state_.primaryFinger) {
            state_.mouseHeld[0] = false;
            state_.mouseUp[0] = true;
            state_.primaryCanceled = true;
        }
    }
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (state_.mouseHeld[b]) {
            state_.mouseHeld[b] = false;
            state_.mouseUp[b] = true;
            if (b == 0) state_.primaryCanceled = true;
        }
    state_.keysUp |= state_.keysHeld;
    state_.keysHeld.reset();
    waiting_.clear(); // what was held back belongs to the input that was just lost
}

int InputSystem::FindSlot(int64_t rawId) const
{
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].rawId == rawId && !state_.touches[i].Ending()) return static_cast<int>(i);
    return -1;
}

int InputSystem::FreeFingerId() const
{
    for (int id = 0;; ++id) {
        bool used = false;
        for (const Touch& t : state_.touches) used |= t.fingerId == id;
        if (!used) return id;
    }
}
} // namespace engine
