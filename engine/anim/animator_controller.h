#pragma once
// The state machine an Animator runs, shared by every model of a kind: parameters (triggers,
// bools, floats, ints), states with one procedural clip each, transitions on conditions from
// one state or from any state, and exit-time transitions back to another state.
//
// JSON form (assets/Animators/<Kind>.json):
//   { "defaultState": "Idle",
//     "dropUnusedTriggers": true,      // a trigger no transition took is cleared that frame
//     "parameters": { "auto_run": { "type": "bool", "default": true }, "run": "trigger" },
//     "clips": { ...see ClipLibrary... },
//     "states": [ { "name": "Idle", "clip": "idle" }, { "name": "Run", "clip": "run", "speed": 1 } ],
//     "transitions": [
//       { "from": "Any", "to": "Run", "trigger": "run", "duration": 0.1 },
//       { "from": "Fall", "to": "Run", "exitTime": 1, "bool": "auto_run", "value": true },
//       { "from": "Run", "to": "Idle", "conditions": [ { "param": "speed", "mode": "less", "threshold": 0.1 } ] } ] }
// Files may hold comments and "description" notes; any other unknown key is reported.
// Parameters named by a transition but not declared are declared by how they are used.
// Transitions from "Any" are checked first, then those of the current state, each in file order.
#include <nlohmann/json_fwd.hpp>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip_library.h"

namespace engine
{
enum class AnimatorParameterType
{
    Float,
    Int,
    Bool,
    Trigger
};

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    float defaultValue = 0; ///< bools and triggers: 0 or 1
};

enum class ConditionMode
{
    If,      ///< bool true / trigger set
    IfNot,   ///< bool false
    Greater, ///< float or int above threshold
    Less,
    Equals,
    NotEqual
};

struct AnimatorCondition
{
    int parameter = -1;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition
{
    int from = -1; ///< -1: any state
    int to = -1;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;    ///< normalised time of the source state (1 = end of its clip)
    float duration = 0.1f; ///< cross-fade, seconds
    bool canTransitionToSelf = false;
};

struct AnimatorState
{
    std::string name;
    int clip = -1;                ///< index into Clips(), -1: holds the rest pose
    float speed = 1;              ///< multiplies the animator's speed
    std::vector<int> transitions; ///< indices into Transitions(), in order
};

class AnimatorController
{
public:
    std::string name;
    int defaultState = 0;
    bool dropUnusedTriggers = false;

    const ClipLibrary& Clips() const { return clips_; }
    ClipLibrary& MutableClips() { return clips_; }
    const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
    const std::vector<AnimatorState>& States() const { return states_; }
    const std::vector<AnimatorTransition>& Transitions() const { return transitions_; }
    const std::vector<int>& AnyStateTransitions() const { return any_; }

    int FindParameter(std::string_view paramName) const;
    int FindState(std::string_view stateName) const;
    /// Duration of a state's clip in seconds (1 for a state without one).
    float StateDuration(int state) const;

    // Building in code (tests, tools); the JSON reader uses the same calls.
    int AddParameter(std::string paramName, AnimatorParameterType type, float defaultValue = 0);
    int AddState(std::string stateName, std::string_view clipName = {}, float speed = 1);
    void AddTransition(AnimatorTransition t);

    /// Reads a controller; faults are logged with the file and JSON pointer and left out.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& file);
    /// A controller file under the assets root ("Animators/Runner"), read once and shared;
    /// none (logged) when missing or unreadable.
    static std::shared_ptr<const AnimatorController> Load(const std::string& assetPath);
    static void ClearCache();

    /// True the first time a name is reported missing (so it is logged once per controller).
    bool FirstMissing(std::string_view paramName) const;

private:
    ClipLibrary clips_;
    std::vector<AnimatorParameter> parameters_;
    std::map<std::string, int, std::less<>> paramIndex_;
    std::vector<AnimatorState> states_;
    std::map<std::string, int, std::less<>> stateIndex_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> any_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};
} // namespace engine
