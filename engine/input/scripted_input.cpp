#include "engine/input/scripted_input.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_number.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
int64_t RawId(int finger) { return finger < 0 ? kMousePointerId : finger; }
} // namespace

using Kind = RawInputEvent::Kind;

ScriptedInput::Schedule& ScriptedInput::Schedule::Add(const RawInputEvent& e, bool lastPosition)
{
    owner_->entries_.push_back({when_, frame_, time_, e, lastPosition});
    return *this;
}

ScriptedInput::Schedule& ScriptedInput::Schedule::Press(Vector2 pos, int finger)
{
    return Add(RawInputEvent::Pointer(Kind::PointerDown, RawId(finger), pos));
}
ScriptedInput::Schedule& ScriptedInput::Schedule::Move(Vector2 pos, int finger)
{
    return Add(RawInputEvent::Pointer(Kind::PointerMove, RawId(finger), pos));
}
ScriptedInput::Schedule& ScriptedInput::Schedule::Release(int finger)
{
    return Add(RawInputEvent::Pointer(Kind::PointerUp, RawId(finger), {0, 0}), true);
}
ScriptedInput::Schedule& ScriptedInput::Schedule::Release(Vector2 pos, int finger)
{
    return Add(RawInputEvent::Pointer(Kind::PointerUp, RawId(finger), pos));
}
ScriptedInput::Schedule& ScriptedInput::Schedule::Cancel(int finger)
{
    return Add(RawInputEvent::Pointer(Kind::PointerCancel, RawId(finger), {0, 0}), true);
}
ScriptedInput::Schedule& ScriptedInput::Schedule::Tap(Vector2 pos, int finger)
{
    Press(pos, finger);
    return Release(pos, finger);
}
ScriptedInput::Schedule& ScriptedInput::Schedule::KeyDown(KeyCode key)
{
    return Add(RawInputEvent::Key(Kind::KeyDown, key));
}
ScriptedInput::Schedule& ScriptedInput::Schedule::KeyUp(KeyCode key)
{
    return Add(RawInputEvent::Key(Kind::KeyUp, key));
}
ScriptedInput::Schedule& ScriptedInput::Schedule::TapKey(KeyCode key)
{
    KeyDown(key);
    return KeyUp(key);
}

Vector2& ScriptedInput::FingerPosition(int finger)
{
    for (Finger& f : fingers_)
        if (f.finger == finger) return f.position;
    fingers_.push_back({finger, {0, 0}});
    return fingers_.back().position;
}

void ScriptedInput::Poll(const InputFrame& frame, std::vector<RawInputEvent>& out)
{
    std::size_t keep = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        const bool due = e.when == Schedule::When::Next ||
                         (e.when == Schedule::When::Frame && frame.frame >= e.frame) ||
                         (e.when == Schedule::When::Time && frame.time + 1e-9 >= e.time);
        if (!due) {
            if (keep != i) entries_[keep] = e;
            ++keep;
            continue;
        }
        RawInputEvent ev = e.event;
        if (ev.IsPointer()) {
            const int finger = ev.pointerId == kMousePointerId ? kMouseFinger : static_cast<int>(ev.pointerId);
            Vector2& last = FingerPosition(finger);
            if (e.lastPosition) ev.position = last;
            last = ev.position;
        }
        out.push_back(ev);
    }
    entries_.resize(keep);
}

bool ScriptedInput::LoadScript(const nlohmann::json& script, std::string_view sourceName)
{
    if (!script.is_array()) {
        Log::Errorf("[Input] script {}: expected an array of steps", sourceName);
        return false;
    }
    bool ok = true;
    auto fail = [&](std::size_t i, std::string_view what) {
        Log::Errorf("[Input] script {}: step {}: {}; step skipped", sourceName, i, what);
        ok = false;
    };
    auto readPos = [](const nlohmann::json& v, Vector2& out) {
        if (!v.is_array() || v.size() != 2 || !IsJsonFloat(v[0]) || !IsJsonFloat(v[1])) return false;
        out = {v[0].get<float>(), v[1].get<float>()};
        return true;
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        const nlohmann::json& s = script[i];
        if (!s.is_object()) {
            fail(i, "not an object");
            continue;
        }
        Schedule at = Next();
        if (s.contains("frame")) {
            if (!s["frame"].is_number_integer() || s["frame"].get<int64_t>() < 0) {
                fail(i, "\"frame\" must be a whole number >= 0");
                continue;
            }
            at = AtFrame(s["frame"].get<int64_t>());
        } else if (s.contains("time")) {
            if (!s["time"].is_number() || s["time"].get<double>() < 0) {
                fail(i, "\"time\" must be a number >= 0");
                continue;
            }
            at = AtTime(s["time"].get<double>());
        }
        int finger = 0;
        if (s.contains("finger")) {
            if (!s["finger"].is_number_integer() || s["finger"].get<int>() < -1) {
                fail(i, "\"finger\" must be a whole number >= -1");
                continue;
            }
            finger = s["finger"].get<int>();
        }
        Vector2 pos;
        KeyCode key = KeyCode::None;
        auto readKey = [&](const char* field) {
            const auto& v = s[field];
            key = v.is_string() ? KeyCodeFromName(v.get<std::string>()) : KeyCode::None;
            if (key == KeyCode::None) fail(i, std::string("unknown key in \"") + field + "\"");
            return key != KeyCode::None;
        };
        if (s.contains("press")) {
            if (readPos(s["press"], pos))
                at.Press(pos, finger);
            else
                fail(i, "\"press\" must be [x, y]");
        } else if (s.contains("move")) {
            if (readPos(s["move"], pos))
                at.Move(pos, finger);
            else
                fail(i, "\"move\" must be [x, y]");
        } else if (s.contains("tap")) {
            if (readPos(s["tap"], pos))
                at.Tap(pos, finger);
            else
                fail(i, "\"tap\" must be [x, y]");
        } else if (s.contains("release")) {
            if (readPos(s["release"], pos))
                at.Release(pos, finger);
            else
                at.Release(finger);
        } else if (s.contains("cancel")) {
            at.Cancel(finger);
        } else if (s.contains("key")) {
            if (readKey("key")) at.TapKey(key);
        } else if (s.contains("keyDown")) {
            if (readKey("keyDown")) at.KeyDown(key);
        } else if (s.contains("keyUp")) {
            if (readKey("keyUp")) at.KeyUp(key);
        } else {
            fail(i, "no action (press, move, tap, release, cancel, key, keyDown, keyUp)");
        }
    }
    return ok;
}
} // namespace engine
