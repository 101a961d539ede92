#pragma once
// The world's input service. At the start of every frame (before anything else of the frame)
// it polls its sources, applies the raw events in arrival order and computes this frame's
// touch phases, mouse buttons and key states, which Input (input.h) then reads.
//
// A finger that goes down and up within one frame still shows: Began in this frame, Ended in
// the next (the release waits one frame). The same holds for keys and mouse buttons.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/world_system.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"

namespace engine
{
class World;
class ScriptedInput;

class InputSystem : public WorldSystem
{
public:
    static constexpr int kOrder = -1000; ///< before every other system
    explicit InputSystem(World& world);
    ~InputSystem() override;

    /// The world's input system, created on first use.
    static InputSystem& Of(World& world);

    int Order() const override { return kOrder; }
    void BeginFrame() override;
    /// Focus lost: every press and key ends (CancelAll).
    void FocusChanged(bool focused) override;

    // Sources.
    template <class T, class... Args>
    T& AddSource(Args&&... args)
    {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        sources_.push_back(std::move(s));
        return ref;
    }
    void RemoveSource(InputSource& source);
    /// The scripted source of tests and tools, added on first use.
    ScriptedInput& Scripted();
    /// Queues one event for the next frame start (platform event pumps call this between frames).
    void Push(const RawInputEvent& e) { pushed_.push_back(e); }
    /// Focus lost: at the next frame start every touch is Canceled and every key and button released.
    void CancelAll() { cancelAll_ = true; }
    /// The primary pointer's press belongs to the UI (the event system calls this in the frame
    /// of a press over a UI element): the world does not see it, up to its release.
    void TakePrimaryPress();
    /// This frame's back key is taken: Input::BackKeyDown reads false for everyone else.
    void TakeBackKey() { state_.backKeyTaken = true; }
    /// Holds or frees world input at once (a pause). A press the world had when the hold began
    /// is cancelled for the world in the first frame after it is freed (never a release): if
    /// still down, it stays out of the world's sight up to its release.
    void HoldWorldInput(bool hold);
    bool WorldInputHeld() const { return state_.worldHold; }

    const InputState& State() const { return state_; }
    void SetScreenSize(int width, int height);
    /// The left mouse button also reports as a touch (default on, so one-finger code runs on desktop).
    void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
    /// The UI answers Input::IsPointerOverUI; null removes it.
    void SetPointerOverUIProvider(const PointerOverUIProvider* p) { state_.overUI = p; }

private:
    struct Slot // private data of the touch at the same index
    {
        int64_t rawId;
        Vector2 framePrev; ///< position at the start of this frame
        bool began;        ///< went down this frame
    };
    void Apply(const RawInputEvent& e);
    void ApplyPointer(const RawInputEvent& e);
    void ApplyMouseButton(const RawInputEvent& e);
    void ApplyKey(const RawInputEvent& e);
    bool MustWait(const RawInputEvent& e) const;
    int FindSlot(int64_t rawId) const;
    int FreeFingerId() const;
    void CancelEverything();

    InputState state_;
    const InputState* previousActive_;
    std::vector<Slot> slots_;
    std::vector<std::unique_ptr<InputSource>> sources_;
    std::vector<RawInputEvent> pushed_, queue_, waiting_;
    // Per-frame bookkeeping of what may not happen twice in one frame.
    std::vector<int64_t> endedThisFrame_, waitingPointers_;
    std::bitset<KeyCodeCount> waitingKeys_;
    bool waitingButtons_[kMouseButtonCount] = {};
    bool mouseAsTouch_ = true;
    bool cancelAll_ = false;
    bool worldPressAtHold_ = false; ///< the world had the primary press when the hold began
    bool cancelDueNext_ = false;    ///< the next frame cancels that press for the world
};
} // namespace engine
