#pragma once
// Input for tests and tools: events scheduled at frame numbers or times, or given now and
// applied at the next frame start. Fingers are numbered by the caller (0, 1, ...); finger
// kMouseFinger (-1) is the mouse, whose left button is also a touch.
//
//   auto& in = InputSystem::Of(world).Scripted();
//   in.AtFrame(10).Press({540, 960});
//   in.AtFrame(40).Release();
//   in.Tap({100, 200});              // down at the next frame, up the frame after
//   in.TapKey(KeyCode::Escape);      // the back key
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"

namespace engine
{
class ScriptedInput : public InputSource
{
public:
    static constexpr int kMouseFinger = -1;

    /// Adds events to one moment: the next frame, a frame number or a time.
    class Schedule
    {
    public:
        Schedule& Press(Vector2 pos, int finger = 0);
        Schedule& Move(Vector2 pos, int finger = 0);
        Schedule& Release(int finger = 0); ///< where the finger was last
        Schedule& Release(Vector2 pos, int finger = 0);
        Schedule& Cancel(int finger = 0);
        Schedule& Tap(Vector2 pos, int finger = 0); ///< press and release; the release shows a frame later
        Schedule& KeyDown(KeyCode key);
        Schedule& KeyUp(KeyCode key);
        Schedule& TapKey(KeyCode key);

    private:
        friend class ScriptedInput;
        enum class When : uint8_t
        {
            Next,
            Frame,
            Time
        };
        Schedule(ScriptedInput& owner, When when, int64_t frame, double time)
            : owner_(&owner), when_(when), frame_(frame), time_(time)
        {}
        Schedule& Add(const RawInputEvent& e, bool lastPosition = false);
        ScriptedInput* owner_;
        When when_;
        int64_t frame_;
        double time_;
    };

    // Immediate events: applied at the start of the next frame, in call order.
    void Press(Vector2 pos, int finger = 0) { Next().Press(pos, finger); }
    void Move(Vector2 pos, int finger = 0) { Next().Move(pos, finger); }
    void Release(int finger = 0) { Next().Release(finger); }
    void Release(Vector2 pos, int finger = 0) { Next().Release(pos, finger); }
    void Cancel(int finger = 0) { Next().Cancel(finger); }
    void Tap(Vector2 pos, int finger = 0) { Next().Tap(pos, finger); }
    void KeyDown(KeyCode key) { Next().KeyDown(key); }
    void KeyUp(KeyCode key) { Next().KeyUp(key); }
    void TapKey(KeyCode key) { Next().TapKey(key); }

    /// Events at the frame start whose Time::FrameCount() reaches frame (1 is the first frame).
    Schedule AtFrame(int64_t frame) { return {*this, Schedule::When::Frame, frame, 0}; }
    /// Events at the first frame start at or after this real time (seconds since start-up).
    Schedule AtTime(double seconds) { return {*this, Schedule::When::Time, 0, seconds}; }
    Schedule Next() { return {*this, Schedule::When::Next, 0, 0}; }

    /// Reads a script: an array of steps such as
    ///   {"frame": 10, "press": [540, 960]}, {"frame": 40, "release": true},
    ///   {"time": 2.5, "move": [540, 1200], "finger": 1}, {"frame": 50, "tap": [100, 100]},
    ///   {"frame": 60, "key": "Escape"}, {"keyDown": "Space"}, {"keyUp": "Space"}, {"cancel": true}.
    /// A step without "frame" or "time" belongs to the next frame. Steps are read as registered
    /// records; a faulty step is logged with the source name and the JSON pointer of the fault
    /// ("/3/press") and skipped; returns false when any step was faulty.
    bool LoadScript(const nlohmann::json& script, std::string_view sourceName);

    /// Steps not yet sent.
    std::size_t PendingCount() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    void Poll(const InputFrame& frame, std::vector<RawInputEvent>& out) override;

private:
    struct Entry
    {
        Schedule::When when;
        int64_t frame;
        double time;
        RawInputEvent event;
        bool lastPosition; ///< a release where the finger was last
    };
    struct Finger
    {
        int finger;
        Vector2 position;
    };
    Vector2& FingerPosition(int finger);

    std::vector<Entry> entries_;
    std::vector<Finger> fingers_;
};
} // namespace engine
