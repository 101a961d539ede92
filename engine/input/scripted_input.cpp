#include "engine/input/scripted_input.h"

#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>
#include <string>

#include "engine/assets/component_registry.h"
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

namespace
{
/// "release": [x, y] lets go there; any other value lets go where the finger was.
struct ReleaseAt
{
    bool at = false;
    Vector2 pos;
};

/// One step of a script file, as written.
struct ScriptStep
{
    std::optional<int64_t> frame;
    std::optional<double> time;
    int finger = 0;
    std::optional<Vector2> press, move, tap;
    std::optional<ReleaseAt> release;
    std::optional<bool> cancel;
    std::optional<std::string> key, keyDown, keyUp;
};

void RegisterScriptStep()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto& reg = ComponentRegistry::Instance();
        reg.RegisterCodec<ReleaseAt>(
            "Release", {[](const nlohmann::json& j, ReleaseAt& out, std::string& error) {
                            if (!j.is_array()) return true;
                            if (j.size() != 2 || !JsonFloat(j[0], out.pos.x) || !JsonFloat(j[1], out.pos.y)) {
                                error = "expected [x, y] (or true: where the finger is)";
                                return false;
                            }
                            out.at = true;
                            return true;
                        },
                        [](const ReleaseAt& r) {
                            return r.at ? nlohmann::json::array({r.pos.x, r.pos.y}) : nlohmann::json(true);
                        }});
        reg.RegisterStruct<ScriptStep>("ScriptStep")
            .LR_FIELD(ScriptStep, frame)
            .LR_FIELD(ScriptStep, time)
            .LR_FIELD(ScriptStep, finger)
            .LR_FIELD(ScriptStep, press)
            .LR_FIELD(ScriptStep, move)
            .LR_FIELD(ScriptStep, tap)
            .LR_FIELD(ScriptStep, release)
            .LR_FIELD(ScriptStep, cancel)
            .LR_FIELD(ScriptStep, key)
            .LR_FIELD(ScriptStep, keyDown)
            .LR_FIELD(ScriptStep, keyUp);
    });
}

class ScriptReadContext final : public ReadContext
{
public:
    using ReadContext::ReadContext;
    void ReadRef(const std::string&, void*, const RefTraits&) override { Error("a script holds no references"); }
};
} // namespace

bool ScriptedInput::LoadScript(const nlohmann::json& script, std::string_view sourceName)
{
    RegisterScriptStep();
    ScriptReadContext ctx("[Input] script " + std::string(sourceName));
    if (!script.is_array()) {
        ctx.Error(detail::Expected("an array of steps", script));
        return false;
    }
    for (std::size_t i = 0; i < script.size(); ++i) {
        PointerScope in(ctx, i);
        const std::size_t faults = ctx.Faults().size();
        ScriptStep s;
        Codec<ScriptStep>::Read(script[i], s, ctx);
        auto fault = [&](const char* field, std::string_view what) { ctx.ErrorAt(ctx.Pointer() + "/" + field, what); };
        if (s.frame && *s.frame < 0) fault("frame", "must be a whole number >= 0");
        if (s.time && !(*s.time >= 0)) fault("time", "must be a number >= 0");
        if (s.finger < -1) fault("finger", "must be a whole number >= -1");
        KeyCode key = KeyCode::None;
        auto readKey = [&](const char* field, const std::string& name) {
            key = KeyCodeFromName(name);
            if (key == KeyCode::None) fault(field, "unknown key '" + name + "'");
        };
        if (s.key)
            readKey("key", *s.key);
        else if (s.keyDown)
            readKey("keyDown", *s.keyDown);
        else if (s.keyUp)
            readKey("keyUp", *s.keyUp);
        const bool action = s.press || s.move || s.tap || s.release || s.cancel || s.key || s.keyDown || s.keyUp;
        if (ctx.Faults().size() != faults) continue; // a faulty step is skipped whole
        if (!action) {
            ctx.Error("no action (press, move, tap, release, cancel, key, keyDown, keyUp)");
            continue;
        }
        Schedule at = s.frame ? AtFrame(*s.frame) : s.time ? AtTime(*s.time) : Next();
        const int finger = s.finger;
        if (s.press)
            at.Press(*s.press, finger);
        else if (s.move)
            at.Move(*s.move, finger);
        else if (s.tap)
            at.Tap(*s.tap, finger);
        else if (s.release && s.release->at)
            at.Release(s.release->pos, finger);
        else if (s.release)
            at.Release(finger);
        else if (s.cancel)
            at.Cancel(finger);
        else if (s.key)
            at.TapKey(key);
        else if (s.keyDown)
            at.KeyDown(key);
        else
            at.KeyUp(key);
    }
    return ctx.Faults().empty();
}
} // namespace engine
