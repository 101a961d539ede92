#include "engine/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include "engine/anim/json_read.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
using nlohmann::json;

animjson::FileCache<AnimatorController>& Cache()
{
    static animjson::FileCache<AnimatorController> c;
    return c;
}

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
    const int i = c.FindParameter(paramName);
    return i >= 0 ? i : c.AddParameter(paramName, implied);
}
} // namespace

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

float AnimatorController::StateDuration(int state) const
{
    if (state < 0 || state >= static_cast<int>(states_.size())) return 1.f;
    const ProceduralClip* clip = clips_.Get(states_[static_cast<std::size_t>(state)].clip);
    return clip && clip->duration > 0 ? clip->duration : 1.f;
}

int AnimatorController::AddParameter(std::string paramName, AnimatorParameterType type, float defaultValue)
{
    if (auto it = paramIndex_.find(paramName); it != paramIndex_.end()) {
        auto& p = parameters_[static_cast<std::size_t>(it->second)];
        p.type = type;
        p.defaultValue = defaultValue;
        return it->second;
    }
    const int i = static_cast<int>(parameters_.size());
    paramIndex_.emplace(paramName, i);
    parameters_.push_back({std::move(paramName), type, defaultValue});
    return i;
}

int AnimatorController::AddState(std::string stateName, std::string_view clipName, float speed)
{
    const int i = static_cast<int>(states_.size());
    AnimatorState s;
    s.name = stateName;
    s.clip = clipName.empty() ? -1 : clips_.Find(clipName);
    s.speed = speed;
    stateIndex_[std::move(stateName)] = i;
    states_.push_back(std::move(s));
    return i;
}

void AnimatorController::AddTransition(AnimatorTransition t)
{
    if (t.to < 0 || t.to >= static_cast<int>(states_.size())) return;
    const int i = static_cast<int>(transitions_.size());
    if (t.from < 0)
        any_.push_back(i);
    else if (t.from < static_cast<int>(states_.size()))
        states_[static_cast<std::size_t>(t.from)].transitions.push_back(i);
    else
        return;
    transitions_.push_back(std::move(t));
}

bool AnimatorController::FirstMissing(std::string_view paramName) const
{
    if (reportedMissing_.find(paramName) != reportedMissing_.end()) return false;
    reportedMissing_.emplace(paramName);
    return true;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& file)
{
    animjson::Context cx{file};
    auto c = std::make_shared<AnimatorController>();
    if (!j.is_object()) {
        cx.Error("", "a controller is an object");
        return nullptr;
    }
    c->name = animjson::String(cx, j, "name", file, "");
    c->dropUnusedTriggers = animjson::Bool(cx, j, "dropUnusedTriggers", false, "");
    c->clips_.name = c->name;
    if (auto it = j.find("clips"); it != j.end()) c->clips_.ReadClips(*it, file, "/clips");

    if (auto it = j.find("parameters"); it != j.end()) {
        if (!it->is_object())
            cx.Error("/parameters", "expected an object of parameters by name");
        else
            for (auto& [pname, pj] : it->items()) {
                const std::string at = "/parameters/" + pname;
                AnimatorParameterType type;
                float def = 0;
                std::string typeName;
                if (pj.is_string())
                    typeName = pj.get<std::string>();
                else if (pj.is_object()) {
                    typeName = animjson::String(cx, pj, "type", "", at);
                    if (auto d = pj.find("default"); d != pj.end()) {
                        if (d->is_boolean())
                            def = d->get<bool>() ? 1.f : 0.f;
                        else if (!JsonFloat(*d, def))
                            cx.Error(at + "/default", "expected a number (within a float's range) or true/false");
                    }
                }
                if (!ParseType(typeName, type)) {
                    cx.Error(at, "type is trigger, bool, float or int");
                    continue;
                }
                c->AddParameter(pname, type, def);
            }
    }

    auto states = j.find("states");
    if (states == j.end() || !states->is_array() || states->empty()) {
        cx.Error("/states", "a controller needs a list of states");
        return nullptr;
    }
    for (std::size_t i = 0; i < states->size(); ++i) {
        const json& sj = (*states)[i];
        const std::string at = "/states/" + std::to_string(i);
        if (!sj.is_object()) {
            cx.Error(at, "a state is an object");
            continue;
        }
        const std::string sname = animjson::String(cx, sj, "name", "", at);
        if (sname.empty() || c->FindState(sname) >= 0) {
            cx.Error(at + "/name", sname.empty() ? "a state needs a name" : "state '" + sname + "' is listed twice");
            continue;
        }
        const std::string clip = animjson::String(cx, sj, "clip", "", at);
        const int si = c->AddState(sname, clip, animjson::Float(cx, sj, "speed", 1.f, at));
        if (!clip.empty() && c->states_[static_cast<std::size_t>(si)].clip < 0)
            cx.Error(at + "/clip", "no clip '" + clip + "'; the state holds the rest pose");
    }
    if (c->states_.empty()) return nullptr;
    const std::string def = animjson::String(cx, j, "defaultState", c->states_.front().name, "");
    c->defaultState = c->FindState(def);
    if (c->defaultState < 0) {
        cx.Error("/defaultState", "no state '" + def + "'; starting in '" + c->states_.front().name + "'");
        c->defaultState = 0;
    }

    if (auto ts = j.find("transitions"); ts != j.end()) {
        if (!ts->is_array())
            cx.Error("/transitions", "expected a list of transitions");
        else
            for (std::size_t i = 0; i < ts->size(); ++i) {
                const json& tj = (*ts)[i];
                const std::string at = "/transitions/" + std::to_string(i);
                if (!tj.is_object()) {
                    cx.Error(at, "a transition is an object");
                    continue;
                }
                AnimatorTransition t;
                const std::string from = animjson::String(cx, tj, "from", "Any", at);
                const std::string to = animjson::String(cx, tj, "to", "", at);
                t.from = (from == "Any" || from == "*") ? -1 : c->FindState(from);
                t.to = c->FindState(to);
                if ((t.from < 0 && from != "Any" && from != "*") || t.to < 0) {
                    cx.Error(at, "unknown state '" + (t.to < 0 ? to : from) + "'");
                    continue;
                }
                t.duration = std::max(0.f, animjson::Float(cx, tj, "duration", 0.1f, at));
                t.canTransitionToSelf = animjson::Bool(cx, tj, "toSelf", false, at);
                if (tj.contains("exitTime")) {
                    t.hasExitTime = true;
                    t.exitTime = std::max(0.f, animjson::Float(cx, tj, "exitTime", 1.f, at));
                }
                bool ok = true;
                if (auto trig = tj.find("trigger"); trig != tj.end()) {
                    if (!trig->is_string()) {
                        cx.Error(at + "/trigger", "expected a parameter name");
                        ok = false;
                    } else {
                        t.conditions.push_back(
                            {Use(*c, trig->get<std::string>(), AnimatorParameterType::Trigger), ConditionMode::If, 0});
                    }
                }
                if (auto b = tj.find("bool"); b != tj.end()) {
                    if (!b->is_string()) {
                        cx.Error(at + "/bool", "expected a parameter name");
                        ok = false;
                    } else {
                        const bool value = animjson::Bool(cx, tj, "value", true, at);
                        t.conditions.push_back({Use(*c, b->get<std::string>(), AnimatorParameterType::Bool),
                                                value ? ConditionMode::If : ConditionMode::IfNot, 0});
                    }
                }
                if (auto conds = tj.find("conditions"); conds != tj.end()) {
                    if (!conds->is_array()) {
                        cx.Error(at + "/conditions", "expected a list of conditions");
                        ok = false;
                    } else
                        for (std::size_t k = 0; k < conds->size(); ++k) {
                            const json& cj = (*conds)[k];
                            const std::string cat = at + "/conditions/" + std::to_string(k);
                            const std::string param = cj.is_object() ? animjson::String(cx, cj, "param", "", cat) : "";
                            ConditionMode mode;
                            if (param.empty() || !ParseMode(animjson::String(cx, cj, "mode", "if", cat), mode)) {
                                cx.Error(cat, "a condition is {\"param\": name, \"mode\": "
                                              "if|ifNot|greater|less|equals|notEqual}");
                                ok = false;
                                continue;
                            }
                            const bool numeric = mode != ConditionMode::If && mode != ConditionMode::IfNot;
                            t.conditions.push_back(
                                {Use(*c, param, numeric ? AnimatorParameterType::Float : AnimatorParameterType::Bool),
                                 mode, animjson::Float(cx, cj, "threshold", 0.f, cat)});
                        }
                }
                if (!ok) continue;
                if (t.conditions.empty() && !t.hasExitTime) {
                    cx.Error(at, "a transition needs a condition or an exit time");
                    continue;
                }
                c->AddTransition(std::move(t));
            }
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& assetPath)
{
    return Cache().Load(assetPath, [](const json& j, const std::string& path) {
        std::shared_ptr<const AnimatorController> c = FromJson(j, path);
        if (!c) Log::Errorf("{}: no usable animator controller in the file", path);
        return c;
    });
}

void AnimatorController::ClearCache() { Cache().Clear(); }
} // namespace engine
