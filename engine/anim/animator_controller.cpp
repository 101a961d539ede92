/*
 * Turns controller JSON into the state machine that animators share. Load fetches the text through
 * a cache and FromJson reads it into plain file records, then builds the controller with the same
 * Add calls that code can use. Names become integer indices on the way, so the order is fixed:
 * clips before the states that play them, states and declared parameters before the transitions
 * that refer to them. Most faults cost just the entry they are in; a file that cannot be read as a
 * record or has no usable state yields null.
 */
#include "engine/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <optional>

#include "engine/anim/anim_file_cache.h"
#include "engine/anim/clip_file.h"
#include "engine/assets/component_registry.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
using nlohmann::json;

/// A parameter's default as written: a number, or true/false for bools and triggers.
struct ParameterDefault
{
    float value = 0;
};

// The long form of a parameter. An entry without a type keeps the empty string, which ParseType
// later refuses.
struct ParameterFile
{
    std::string type;
    ParameterDefault defaultValue;
};

/// A parameter as written: its type name alone, or {"type": ..., "default": ...}.
struct ParameterEntry
{
    // Wrapped in a type of its own so that the codec below can accept the short form, while
    // ParameterFile itself keeps the codec of its registered record.
    ParameterFile value;
};

// An empty clip is allowed and means the rest pose; a name is required, which FromJson checks.
struct StateFile
{
    std::string name;
    std::string clip;
    float speed = 1;
};

// With the default mode, {"param": "grounded"} alone holds while that parameter is not 0.
struct ConditionFile
{
    std::string param;
    std::string mode = "if";
    float threshold = 0;
};

// The Checked fields tell three cases apart: absent, given and readable, given but bad. FromJson
// needs the last one to leave the whole transition out instead of treating the field as absent.
struct TransitionFile
{
    std::string from = "Any";
    std::string to;
    float duration = 0.1f;
    bool toSelf = false;
    Checked<float> exitTime{1.f}; ///< given: the transition waits for it, even when its value is bad
    Checked<std::string> trigger;
    Checked<std::string> boolParam;
    bool value = true; ///< what boolParam must be
    Checked<std::vector<Checked<ConditionFile>>> conditions;
};

/// A controller file as written.
struct ControllerFile
{
    // When absent, the file's path serves as the name in log messages.
    std::optional<std::string> name;
    std::string description; ///< for the content's authors
    // When absent, the first usable state is the start.
    std::optional<std::string> defaultState;
    bool dropUnusedTriggers = false;
    std::map<std::string, ParameterEntry> parameters;
    std::optional<ClipsFile> clips;
    std::vector<Checked<StateFile>> states;
    std::vector<Checked<TransitionFile>> transitions;
};
} // namespace

// The specialization has to be declared before the registration below first uses the codec for the
// parameters map, and in the namespace of the primary template, which is why the unnamed namespace
// is closed around it.
template <>
struct Codec<ParameterEntry>
{
    static constexpr bool kStaticNoRefs = true;
    static FieldKind Kind() { return FieldKind::Custom; }
    static std::string TypeName() { return "AnimatorParameter"; }
    static bool HasRefs() { return false; }
    static bool Read(const json& j, ParameterEntry& v, ReadContext& ctx)
    {
        // The short form, as in "run": "trigger"; the default stays 0.
        if (j.is_string()) {
            v.value.type = j.get<std::string>();
            return true;
        }
        if (!j.is_object()) {
            ctx.Error("a parameter is its type name or {\"type\": name, \"default\": value}");
            return false;
        }
        return Codec<ParameterFile>::Read(j, v.value, ctx);
    }
    // Written through the record's codec whichever form was read.
    static json Write(const ParameterEntry& v, WriteContext& ctx) { return Codec<ParameterFile>::Write(v.value, ctx); }
    static void Copy(const ParameterEntry& src, ParameterEntry& dst, CloneContext&) { dst = src; }
};

namespace
{
// Must run before a ControllerFile is read. The once_flag makes repeated calls cheap and lets
// several threads arrive here together, the later ones waiting until the first has finished.
void RegisterControllerRecords()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // ControllerFile holds a ClipsFile, so the clip records are registered ahead of it, as are
        // the smaller records below.
        RegisterClipFile();
        auto& reg = ComponentRegistry::Instance();
        reg.RegisterCodec<ParameterDefault>("AnimatorParameterDefault",
                                            {[](const json& j, ParameterDefault& out, std::string& error) {
                                                 // true becomes 1 and false 0, the same form in which
                                                 // the animator keeps bools.
                                                 if (j.is_boolean()) {
                                                     out.value = j.get<bool>() ? 1.f : 0.f;
                                                     return true;
                                                 }
                                                 if (JsonFloat(j, out.value)) return true;
                                                 error = "expected a number (within a float's range) or true/false";
                                                 return false;
                                             },
                                             [](const ParameterDefault& d) { return json(d.value); }});
        // The key "default" is a C++ keyword and cannot be a member's name, so it is mapped by
        // hand; "bool" in the transition record is the same case.
        reg.RegisterStruct<ParameterFile>("AnimatorParameter")
            .LR_FIELD(ParameterFile, type)
            .Field("default", &ParameterFile::defaultValue);
        reg.RegisterStruct<StateFile>("AnimatorState")
            .LR_FIELD(StateFile, name)
            .LR_FIELD(StateFile, clip)
            .LR_FIELD(StateFile, speed);
        reg.RegisterStruct<ConditionFile>("AnimatorCondition")
            .LR_FIELD(ConditionFile, param)
            .LR_FIELD(ConditionFile, mode)
            .LR_FIELD(ConditionFile, threshold);
        reg.RegisterStruct<TransitionFile>("AnimatorTransition")
            .LR_FIELD(TransitionFile, from)
            .LR_FIELD(TransitionFile, to)
            .LR_FIELD(TransitionFile, duration)
            .LR_FIELD(TransitionFile, toSelf)
            .LR_FIELD(TransitionFile, exitTime)
            .LR_FIELD(TransitionFile, trigger)
            .Field("bool", &TransitionFile::boolParam)
            .LR_FIELD(TransitionFile, value)
            .LR_FIELD(TransitionFile, conditions);
        reg.RegisterStruct<ControllerFile>("AnimatorController")
            .LR_FIELD(ControllerFile, name)
            .LR_FIELD(ControllerFile, description)
            .LR_FIELD(ControllerFile, defaultState)
            .LR_FIELD(ControllerFile, dropUnusedTriggers)
            .LR_FIELD(ControllerFile, parameters)
            .LR_FIELD(ControllerFile, clips)
            .LR_FIELD(ControllerFile, states)
            .LR_FIELD(ControllerFile, transitions);
    });
}

// A local static is built at the first call, so the cache does not depend on the order in which
// other globals are initialized.
AnimFileCache<AnimatorController>& ControllerCache()
{
    static AnimFileCache<AnimatorController> c;
    return c;
}

// The match is exact and case-sensitive. On false, out is left untouched, so the caller must not
// read it.
bool ParseType(const std::string& s, AnimatorParameterType& out)
{
    if (s == "trigger")
        out = AnimatorParameterType::Trigger;
    else if (s == "bool")
        out = AnimatorParameterType::Bool;
    else if (s == "float")
        out = AnimatorParameterType::Float;
    else if (s == "int")
        out = AnimatorParameterType::Int;
    else
        return false;
    return true;
}

// "true" and "false" are other spellings of "if" and "ifNot". On false, out is left untouched.
bool ParseMode(const std::string& s, ConditionMode& out)
{
    if (s == "if" || s == "true")
        out = ConditionMode::If;
    else if (s == "ifNot" || s == "false")
        out = ConditionMode::IfNot;
    else if (s == "greater")
        out = ConditionMode::Greater;
    else if (s == "less")
        out = ConditionMode::Less;
    else if (s == "equals")
        out = ConditionMode::Equals;
    else if (s == "notEqual")
        out = ConditionMode::NotEqual;
    else
        return false;
    return true;
}

/// Index of the parameter, declaring it with the type its use implies when it is new.
int Use(AnimatorController& c, const std::string& paramName, AnimatorParameterType implied)
{
    // A declared parameter keeps its type even when the use implies another one; a new one starts
    // at 0.
    const int i = c.FindParameter(paramName);
    return i >= 0 ? i : c.AddParameter(paramName, implied);
}
} // namespace

// Gives -1 for an unknown name. The map's transparent comparison takes the string_view as it is,
// without building a string.
int AnimatorController::FindParameter(std::string_view paramName) const
{
    auto it = paramIndex_.find(paramName);
    return it == paramIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(std::string_view stateName) const
{
    auto it = stateIndex_.find(stateName);
    return it == stateIndex_.end() ? -1 : it->second;
}

// Falls back to 1 for a bad index, a state without a clip and a clip with no positive duration, so
// callers can divide by the result.
float AnimatorController::StateDuration(int state) const
{
    if (state < 0 || state >= static_cast<int>(states_.size())) return 1.f;
    const ProceduralClip* clip = clips_.Get(states_[static_cast<std::size_t>(state)].clip);
    return clip && clip->duration > 0 ? clip->duration : 1.f;
}

int AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type, float defaultValue)
{
    // A name added again is changed in place: its index stays the same, so conditions that already
    // hold it remain valid.
    if (auto it = paramIndex_.find(paramName); it != paramIndex_.end()) {
        auto& p = parameters_[static_cast<std::size_t>(it->second)];
        p.type = type;
        p.defaultValue = defaultValue;
        return it->second;
    }
    const int i = static_cast<int>(parameters_.size());
    // The name is copied into the index before the next line moves it away; the two must stay in
    // this order.
    paramIndex_.emplace(paramName, i);
    parameters_.push_back({std::move(paramName), type, defaultValue});
    return i;
}

// The clip name is looked up right here, so the clip has to be in the library already; adding it
// later does not connect it. The caller sees a failed lookup as a negative clip in the state.
int AnimatorController::AddState(std::string stateName, std::string_view clipName, float speed)
{
    const int i = static_cast<int>(states_.size());
    AnimatorState s;
    s.name = stateName;
    s.clip = clipName.empty() ? -1 : clips_.Find(clipName);
    s.speed = speed;
    // For a repeated name the index now points to the newer state, while the older one stays in
    // the list. FromJson refuses duplicates before it gets here.
    stateIndex_[std::move(stateName)] = i;
    states_.push_back(std::move(s));
    return i;
}

// The states must be added first: a transition whose target or source index is out of range is
// dropped without a message. A negative source means any state.
void AnimatorController::AddTransition(AnimatorTransition t)
{
    if (t.to < 0 || t.to >= static_cast<int>(states_.size())) return;
    // The index the transition will have once it is appended at the end. The refusing return comes
    // before that append, so no list is left with an index that points at nothing.
    const int i = static_cast<int>(transitions_.size());
    if (t.from < 0)
        any_.push_back(i);
    else if (t.from < static_cast<int>(states_.size()))
        states_[static_cast<std::size_t>(t.from)].transitions.push_back(i);
    else
        return;
    transitions_.push_back(std::move(t));
}

// Const with a mutable set, because animators hold the controller as const. The set belongs to the
// shared controller, so a name missing for ten models is reported once, not ten times.
bool AnimatorController::FirstMissing(std::string_view paramName) const
{
    if (reportedMissing_.find(paramName) != reportedMissing_.end()) return false;
    reportedMissing_.emplace(paramName);
    return true;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& file)
{
    // The codecs used by the read below rely on these records being registered.
    RegisterControllerRecords();
    RecordReadContext ctx(file);
    ControllerFile f;
    if (!Codec<ControllerFile>::Read(j, f, ctx)) return nullptr;
    auto fault = [&ctx](const std::string& pointer, std::string_view what) { ctx.ErrorAt(pointer, what); };

    auto c = std::make_shared<AnimatorController>();
    c->name = f.name.value_or(file);
    c->dropUnusedTriggers = f.dropUnusedTriggers;
    c->clips_.name = c->name;
    // Comes before the states, since AddState resolves clip names at once. The scope puts "clips"
    // in front of the places named in faults found there.
    if (f.clips) {
        PointerScope at(ctx, "clips");
        AddClips(c->clips_, *f.clips, ctx);
    }

    // The map is walked in name order, not file order: "run" followed by "auto_run" in the file
    // gives auto_run index 0 and run index 1.
    for (const auto& [pname, entry] : f.parameters) {
        const ParameterFile& p = entry.value;
        AnimatorParameterType type;
        // A parameter with a bad type is left out, but a transition that names it will declare it
        // again through Use, with the implied type and a default of 0.
        if (!ParseType(p.type, type)) {
            PointerScope at(ctx, "parameters");
            PointerScope name(ctx, pname);
            ctx.Error("type is trigger, bool, float or int");
            continue;
        }
        c->AddParameter(pname, type, p.defaultValue.value);
    }

    for (std::size_t i = 0; i < f.states.size(); ++i) {
        if (!f.states[i].ok) continue; // not an object: reported as it was read
        const StateFile& s = f.states[i].value;
        // Built from the position in the file, which differs from the state's index once an entry
        // has been left out: if entry 0 is faulty, entry 1 becomes state 0 but is still reported
        // as /states/1.
        const std::string at = "/states/" + std::to_string(i);
        // The first of two states with the same name wins.
        if (s.name.empty() || c->FindState(s.name) >= 0) {
            fault(at + "/name", s.name.empty() ? "a state needs a name" : "state '" + s.name + "' is listed twice");
            continue;
        }
        const int si = c->AddState(s.name, s.clip, s.speed);
        // The state is kept without its clip, so transitions to and from it still work.
        if (!s.clip.empty() && c->states_[static_cast<std::size_t>(si)].clip < 0)
            fault(at + "/clip", "no clip '" + s.clip + "'; the state holds the rest pose");
    }
    // Counts usable states, so a list in which each entry was faulty ends here too. Beyond this
    // point front() and index 0 exist.
    if (c->states_.empty()) {
        fault("/states", "a controller needs a list of states");
        return nullptr;
    }
    const std::string def = f.defaultState.value_or(c->states_.front().name);
    c->defaultState = c->FindState(def);
    if (c->defaultState < 0) {
        fault("/defaultState", "no state '" + def + "'; starting in '" + c->states_.front().name + "'");
        c->defaultState = 0;
    }

    for (std::size_t i = 0; i < f.transitions.size(); ++i) {
        if (!f.transitions[i].ok) continue; // not an object: reported as it was read
        const TransitionFile& tf = f.transitions[i].value;
        const std::string at = "/transitions/" + std::to_string(i);
        AnimatorTransition t;
        // Tested apart from the lookup, because -1 from FindState means an unknown state while -1
        // in the transition means any state. Without the flag a misspelled source would fire from
        // everywhere.
        const bool fromAny = tf.from == "Any" || tf.from == "*";
        t.from = fromAny ? -1 : c->FindState(tf.from);
        t.to = c->FindState(tf.to);
        if ((t.from < 0 && !fromAny) || t.to < 0) {
            fault(at, "unknown state '" + (t.to < 0 ? tf.to : tf.from) + "'");
            continue;
        }
        // A negative duration becomes 0, which the animator treats as an immediate switch.
        t.duration = std::max(0.f, tf.duration);
        t.canTransitionToSelf = tf.toSelf;
        t.hasExitTime = tf.exitTime.given;
        t.exitTime = std::max(0.f, tf.exitTime.value);
        // A condition that cannot be read leaves the transition out (each fault is reported as
        // it was read), rather than letting it fire on the conditions that are left.
        bool ok = tf.trigger.ok == tf.trigger.given && tf.boolParam.ok == tf.boolParam.given &&
                  tf.conditions.ok == tf.conditions.given;
        // The short keys become ordinary conditions, joined with those in the list: "bool":
        // "auto_run" with "value": false is an IfNot on auto_run.
        if (tf.trigger.ok)
            t.conditions.push_back({Use(*c, tf.trigger.value, AnimatorParameterType::Trigger), ConditionMode::If, 0});
        if (tf.boolParam.ok)
            t.conditions.push_back({Use(*c, tf.boolParam.value, AnimatorParameterType::Bool),
                                    tf.value ? ConditionMode::If : ConditionMode::IfNot, 0});
        const auto& conds = tf.conditions.value;
        for (std::size_t k = 0; k < conds.size(); ++k) {
            const ConditionFile& cf = conds[k].value;
            ConditionMode mode;
            // The loop goes on after a bad condition, so the faults of the later ones are reported
            // in the same pass.
            if (!conds[k].ok) { // not an object: reported as it was read
                ok = false;
                continue;
            }
            if (cf.param.empty() || !ParseMode(cf.mode, mode)) {
                fault(at + "/conditions/" + std::to_string(k),
                      "a condition is {\"param\": name, \"mode\": if|ifNot|greater|less|equals|notEqual}");
                ok = false;
                continue;
            }
            // Affects undeclared parameters alone: mode "less" on an unknown "speed" declares it
            // as a float, while "if" would declare a bool.
            const bool numeric = mode != ConditionMode::If && mode != ConditionMode::IfNot;
            t.conditions.push_back(
                {Use(*c, cf.param, numeric ? AnimatorParameterType::Float : AnimatorParameterType::Bool), mode,
                 cf.threshold});
        }
        // Parameters that Use declared for this transition stay in the controller even though the
        // transition is left out.
        if (!ok) continue;
        // With neither, the conditions would hold trivially and the transition would fire at the
        // first evaluation that considers it.
        if (t.conditions.empty() && !t.hasExitTime) {
            fault(at, "a transition needs a condition or an exit time");
            continue;
        }
        c->AddTransition(std::move(t));
    }
    return c;
}

// Parsing and building must both succeed. Otherwise c stays null and one closing error names the
// file, after the messages about the single faults.
std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& assetPath)
{
    return ControllerCache().Load(assetPath, [](const std::string& text, const std::string& path) {
        RecordReadContext ctx(path);
        json doc;
        std::shared_ptr<const AnimatorController> c;
        if (ParseDataJson(text, doc, ctx)) c = FromJson(doc, path);
        if (!c) Log::Errorf("{}: no usable animator controller in the file", path);
        return c;
    });
}

// Animators hold their own shared_ptr, so a controller in use outlives the cleared cache.
void AnimatorController::ClearCache() { ControllerCache().Clear(); }
} // namespace engine
