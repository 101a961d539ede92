// Animator controllers and clip libraries as files: every fault is named by the file and the
// JSON pointer of the value, unknown keys included, and what the fault spoils is left out while
// the rest still loads.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/anim/animator_controller.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace
{
// Two states, a trigger from A to B and an exit time back, and one keys channel in clip "a".
const char* kBase = R"({
  "description": "a note for the authors",
  "parameters": { "go": "trigger" },
  "clips": { "a": { "duration": 1, "channels": [
      { "part": "Body", "property": "position", "axis": "y", "curve": "keys", "keys": [[0, 0], [1, 1]] } ] } },
  "states": [ { "name": "A", "clip": "a" }, { "name": "B" } ],
  "transitions": [ { "from": "A", "to": "B", "trigger": "go" }, { "from": "B", "to": "A", "exitTime": 1 } ]
})";

/// What is left of the controller: -1 channels when clip "a" is gone.
struct Shape
{
    int states, transitions, channels;
};

struct FaultCase
{
    const char* at;    ///< where the fault is put into the base ("" replaces the whole document)
    const char* value; ///< the JSON put there
    const char* line;  ///< what the log says after "f.json: "
    int errors;        ///< error lines in all
    bool loads;
    Shape left;
};

std::string Describe(const LogCapture& log)
{
    std::string s;
    for (const LogLine& l : log.Lines()) s += "\n  " + l.text;
    return s;
}
} // namespace

TEST(AnimationFile, EachControllerFaultIsNamedAtItsPointerAndTheRestLoads)
{
    const FaultCase cases[] = {
        // Unknown keys, wherever they are.
        {"/colour", "1", "/colour: unknown field 'colour'", 1, true, {2, 2, 1}},
        {"/states/0/sped", "2", "/states/0/sped: unknown field 'sped'", 1, true, {2, 2, 1}},
        {"/transitions/0/trigerr", "1", "/transitions/0/trigerr: unknown field", 1, true, {2, 2, 1}},
        {"/clips/a/channels/0/amplitud", "2", "/clips/a/channels/0/amplitud: unknown field", 1, true, {2, 2, 1}},
        {"/parameters/p",
         R"({"type": "float", "defualt": 1})",
         "/parameters/p/defualt: unknown field",
         1,
         true,
         {2, 2, 1}},
        // Values of the wrong type keep their default.
        {"/states/0/speed", R"("fast")", "/states/0/speed: expected number, found string", 1, true, {2, 2, 1}},
        {"/dropUnusedTriggers", R"("yes")", "/dropUnusedTriggers: expected boolean", 1, true, {2, 2, 1}},
        {"/transitions/1/exitTime", R"("end")", "/transitions/1/exitTime: expected number", 1, true, {2, 2, 1}},
        {"/parameters/p",
         R"({"type": "float", "default": "high"})",
         "/parameters/p/default: expected a number",
         1,
         true,
         {2, 2, 1}},
        // The document and its states.
        {"", "[]", "expected object (AnimatorController)", 1, false, {}},
        {"/states", "[]", "/states: a controller needs a list of states", 1, false, {}},
        {"/states", "{}", "/states: expected array", 2, false, {}},
        {"/states/1", "3", "/states/1: expected object", 3, true, {1, 0, 1}}, // and both transitions lose B
        {"/states/1", R"({"clip": "a"})", "/states/1/name: a state needs a name", 3, true, {1, 0, 1}},
        {"/states/1/name", R"("A")", "/states/1/name: state 'A' is listed twice", 3, true, {1, 0, 1}},
        {"/states/1/clip", R"("missing")", "/states/1/clip: no clip 'missing'", 1, true, {2, 2, 1}},
        {"/defaultState", R"("Nope")", "/defaultState: no state 'Nope'", 1, true, {2, 2, 1}},
        // Parameters.
        {"/parameters/p", "3", "/parameters/p: a parameter is its type name", 1, true, {2, 2, 1}},
        {"/parameters/p", R"("number")", "/parameters/p: type is trigger, bool, float or int", 1, true, {2, 2, 1}},
        // Transitions: a fault in one leaves that one out.
        {"/transitions/0/to", R"("Z")", "/transitions/0: unknown state 'Z'", 1, true, {2, 1, 1}},
        {"/transitions/0/from", R"("Y")", "/transitions/0: unknown state 'Y'", 1, true, {2, 1, 1}},
        {"/transitions/0/trigger", "7", "/transitions/0/trigger: expected string, found number", 1, true, {2, 1, 1}},
        {"/transitions/0/conditions",
         R"([{"param": "speed", "mode": "faster"}])",
         "/transitions/0/conditions/0: a condition is",
         1,
         true,
         {2, 1, 1}},
        {"/transitions/0/conditions", "[3]", "/transitions/0/conditions/0: expected object", 1, true, {2, 1, 1}},
        {"/transitions/0/conditions", "{}", "/transitions/0/conditions: expected array", 1, true, {2, 1, 1}},
        {"/transitions/0",
         R"({"from": "A", "to": "B"})",
         "/transitions/0: a transition needs a condition",
         1,
         true,
         {2, 1, 1}},
        {"/transitions/1", "null", "/transitions/1: expected object", 1, true, {2, 1, 1}},
        // Clips and their frame data: a channel that cannot drive anything is left out.
        {"/clips/a/channels/0/keys/1", "[1]", "/clips/a/channels/0/keys/1: a key is [time, value]", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0/keys/1", R"([1, "x"])", "/clips/a/channels/0/keys/1: a key is", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0/keys/1", "[1, 1e39]", "/clips/a/channels/0/keys/1: a key is", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0/keys/1",
         "[1, 1, 0, 0]",
         "/clips/a/channels/0/keys: mixes keys with and without",
         1,
         true,
         {2, 2, 0}},
        {"/clips/a/channels/0/keys",
         "[]",
         "/clips/a/channels/0/keys: expected a list of [time, value] keys",
         1,
         true,
         {2, 2, 0}},
        {"/clips/a/channels/0/keys", "{}", "/clips/a/channels/0/keys: expected array", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0/axis", R"("w")", "/clips/a/channels/0/axis: axis is x, y, z", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0/curve", R"("wobble")", "/clips/a/channels/0/curve: curve is", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0/property", R"("")", "/clips/a/channels/0/property: empty property", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0",
         R"({"part": "Body", "curve": "keys"})",
         "/clips/a/channels/0: a keys curve needs",
         1,
         true,
         {2, 2, 0}},
        {"/clips/a/channels/0", R"("Body")", "/clips/a/channels/0: expected object", 1, true, {2, 2, 0}},
        {"/clips/a/channels/0/interpolation",
         R"("cubic")",
         "/clips/a/channels/0/interpolation: interpolation is",
         1,
         true,
         {2, 2, 1}},
        {"/clips/a/duration", "-1", "/clips/a/duration: must be above 0", 1, true, {2, 2, 1}},
        {"/clips/a/duration", "1e39", "/clips/a/duration: number beyond the range of a float", 1, true, {2, 2, 1}},
        {"/clips/a", "[]", "/clips/a: expected object", 2, true, {2, 2, -1}}, // and state A has no clip
        {"/clips/a~1b", R"({"duration": 0})", "/clips/a~1b/duration: must be above 0", 1, true, {2, 2, 1}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(std::string(c.at) + " = " + c.value);
        nlohmann::json doc = nlohmann::json::parse(kBase);
        doc[nlohmann::json::json_pointer(c.at)] = nlohmann::json::parse(c.value);
        LogCapture log;
        const auto ctl = AnimatorController::FromJson(doc, "f.json");
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("f.json: ") + c.line)) << Describe(log);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << Describe(log);
        ASSERT_EQ(ctl != nullptr, c.loads);
        if (!ctl) continue;
        EXPECT_EQ(static_cast<int>(ctl->States().size()), c.left.states);
        EXPECT_EQ(static_cast<int>(ctl->Transitions().size()), c.left.transitions);
        const ProceduralClip* a = ctl->Clips().Get("a");
        EXPECT_EQ(a ? static_cast<int>(a->channels.size()) : -1, c.left.channels);
    }
}

TEST(AnimationFile, TheBaseControllerReadsWithoutAFaultAndAsWritten)
{
    LogCapture log;
    const auto ctl = AnimatorController::FromJson(nlohmann::json::parse(kBase), "f.json");
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(log.Lines().size(), 0u) << Describe(log);
    ASSERT_EQ(ctl->Transitions().size(), 2u);
    const AnimatorTransition& go = ctl->Transitions()[0];
    EXPECT_EQ(go.from, ctl->FindState("A"));
    EXPECT_EQ(go.to, ctl->FindState("B"));
    EXPECT_FALSE(go.hasExitTime);
    ASSERT_EQ(go.conditions.size(), 1u);
    EXPECT_EQ(go.conditions[0].parameter, ctl->FindParameter("go"));
    EXPECT_TRUE(ctl->Transitions()[1].hasExitTime);
    const ClipChannel& ch = ctl->Clips().Get("a")->channels.at(0);
    EXPECT_EQ(ch.property, ChannelProperty::LocalPosition);
    EXPECT_EQ(ch.axes, 2);
    EXPECT_EQ(ch.curve, ChannelCurve::Keys);
    EXPECT_FLOAT_EQ(ch.keys.Evaluate(1.f), 1.f);
}

TEST(AnimationFile, AnExitTimeWrittenBadlyStillMakesTheTransitionWaitForIt)
{
    nlohmann::json doc = nlohmann::json::parse(kBase);
    doc["transitions"][1]["exitTime"] = "end";
    LogCapture log;
    const auto ctl = AnimatorController::FromJson(doc, "f.json");
    ASSERT_NE(ctl, nullptr);
    ASSERT_EQ(ctl->Transitions().size(), 2u);
    EXPECT_TRUE(ctl->Transitions()[1].hasExitTime) << "not a transition that fires at once";
    EXPECT_EQ(ctl->Transitions()[1].exitTime, 1.f);
}

TEST(AnimationFile, EachClipLibraryFaultIsNamedAtItsPointer)
{
    const char* base = R"({ "clips": { "pop": { "duration": 0.3, "loop": false, "channels": [
        { "part": "", "property": "scale", "curve": "keys", "keys": [[0, 0], [0.3, 0]] } ] } } })";
    struct Case
    {
        const char* at;
        const char* value;
        const char* line;
        int errors;
        int clips; ///< -1: no library
    };
    const Case cases[] = {
        {"/clip", "{}", "/clip: unknown field 'clip' of ClipLibrary", 1, 1},
        {"", R"({"description": "no clips"})", "a clip library is an object with \"clips\"", 1, -1},
        {"", "7", "expected object (ClipLibrary)", 1, -1},
        {"/clips", "[]", "/clips: expected object", 1, 0},
        {"/clips/pop", "7", "/clips/pop: expected object", 1, 0},
        {"/clips/pop/channels/0/keys/0", "[0]", "/clips/pop/channels/0/keys/0: a key is", 1, 1},
        {"/clips/pop/loop", "0", "/clips/pop/loop: expected boolean", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.at) + " = " + c.value);
        nlohmann::json doc = nlohmann::json::parse(base);
        doc[nlohmann::json::json_pointer(c.at)] = nlohmann::json::parse(c.value);
        LogCapture log;
        const auto lib = ClipLibrary::FromJson(doc, "lib.json");
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("lib.json: ") + c.line)) << Describe(log);
        EXPECT_EQ(log.Count(LogLevel::Error), c.errors) << Describe(log);
        EXPECT_EQ(lib ? static_cast<int>(lib->Clips().size()) : -1, c.clips);
    }
}

TEST(AnimationFile, EveryShippedAnimationFileReadsWithoutAFault)
{
    AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    AnimatorController::ClearCache();
    ClipLibrary::ClearCache();
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(LR_SOURCE_ASSETS) / "Animators")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string asset = "Animators/" + entry.path().stem().string();
        SCOPED_TRACE(asset);
        std::ifstream in(entry.path());
        const bool controller = nlohmann::json::parse(in, nullptr, true, true).contains("states");
        LogCapture log;
        if (controller)
            EXPECT_NE(AnimatorController::Load(asset), nullptr);
        else
            EXPECT_NE(ClipLibrary::Load(asset), nullptr);
        EXPECT_EQ(log.Lines().size(), 0u) << Describe(log);
    }
    EXPECT_GE(files, 2) << "the content's animation files were found";
}

TEST(AnimationFile, FilesMayHoldCommentsAndABrokenOneIsReportedOnceByName)
{
    std::string tmpl = (fs::temp_directory_path() / "lr_anim_file_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "Commented.json") << "// a controller\n{ \"states\": [ { \"name\": \"A\" } ] /* one */ }";
    std::ofstream(dir / "Broken.json") << "{ \"states\": [ { \"name\": \"A\" } ";
    AnimatorController::ClearCache();
    LogCapture log;
    const auto ok = AnimatorController::Load((dir / "Commented").string());
    ASSERT_NE(ok, nullptr) << Describe(log);
    EXPECT_EQ(ok->States().size(), 1u);
    EXPECT_EQ(log.Lines().size(), 0u) << Describe(log);

    for (int i = 0; i < 2; ++i) EXPECT_EQ(AnimatorController::Load((dir / "Broken").string()), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, (dir / "Broken.json").string() + ": not valid JSON")) << Describe(log);
    EXPECT_EQ(log.Count(LogLevel::Error), 2)
        << "the fault and that nothing loaded, once for both asks" << Describe(log);
    AnimatorController::ClearCache();
    fs::remove_all(dir);
}
