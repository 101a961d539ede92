// Data files read as one registered record: faults named by JSON pointer, the default kept for
// what cannot be read, lists that keep or leave out their faulty elements, objects of any keys.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/record_file.h"
#include "engine/core/log.h"

using namespace engine;

namespace
{
struct Knob
{
    std::string label = "knob";
    float turn = 0.5f;
};

struct Panel
{
    std::vector<int> kept = {9};    ///< a faulty element keeps its place with the default
    std::vector<int> leftOut = {9}; ///< a faulty element is left out
    std::vector<Knob> knobs;
    std::map<std::string, float> gains;
    bool lit = false;
    std::optional<float> trim, pan; ///< none unless the file says
};

void RegisterPanel()
{
    auto& reg = ComponentRegistry::Instance();
    reg.RegisterStruct<Knob>("Knob").LR_FIELD(Knob, label).LR_FIELD(Knob, turn);
    reg.RegisterStruct<Panel>("Panel")
        .LR_FIELD(Panel, kept)
        .LR_FIELD(Panel, leftOut, ListFaults::LeaveOut)
        .LR_FIELD(Panel, knobs)
        .LR_FIELD(Panel, gains)
        .LR_FIELD(Panel, lit)
        .LR_FIELD(Panel, trim)
        .LR_FIELD(Panel, pan);
}

bool HasFault(const ReadContext& ctx, const std::string& pointer, const std::string& part)
{
    for (const ReadFault& f : ctx.Faults())
        if (f.pointer == pointer && f.message.find(part) != std::string::npos) return true;
    return false;
}
} // namespace

TEST(RecordFile, FieldsAreReadByNameAndEachFaultKeepsItsDefault)
{
    RegisterPanel();
    RecordReadContext ctx("panel.json", false);
    Panel p;
    ASSERT_TRUE(ReadRecord(R"({
        // a comment, as content files may hold
        "kept": [1, "two", 3],
        "leftOut": [1, "two", 3.5, 4],
        "knobs": [{"label": "bass", "turn": 1e39}, {"label": 7}],
        "gains": {"left": 0.5, "right": "loud", "// note": "skipped"},
        "lit": "yes",
        "trim": 0.25,
        "pan": "left",
        "colour": "red"
    })",
                           p, ctx));
    EXPECT_EQ(p.kept, (std::vector<int>{1, 0, 3}));
    EXPECT_EQ(p.leftOut, (std::vector<int>{1, 4}));
    ASSERT_EQ(p.knobs.size(), 2u);
    EXPECT_EQ(p.knobs[0].label, "bass");
    EXPECT_EQ(p.knobs[0].turn, 0.5f);
    EXPECT_EQ(p.knobs[1].label, "knob");
    EXPECT_EQ(p.gains, (std::map<std::string, float>{{"left", 0.5f}}));
    EXPECT_FALSE(p.lit);
    EXPECT_EQ(p.trim, 0.25f);
    EXPECT_FALSE(p.pan) << "a faulty optional value stays none";

    struct Expected
    {
        const char* pointer;
        const char* part;
    };
    const Expected faults[] = {
        {"/kept/1", "expected integer, found string"},       {"/leftOut/1", "expected integer, found string"},
        {"/leftOut/2", "expected integer, found 3.5"},       {"/knobs/0/turn", "beyond the range of a float"},
        {"/knobs/1/label", "expected string, found number"}, {"/gains/right", "expected number, found string"},
        {"/lit", "expected boolean, found string"},          {"/pan", "expected number, found string"},
        {"/colour", "unknown field 'colour' of Panel"},
    };
    for (const Expected& e : faults) EXPECT_TRUE(HasFault(ctx, e.pointer, e.part)) << e.pointer << ": " << e.part;
    EXPECT_EQ(ctx.Faults().size(), std::size(faults));
    ASSERT_EQ(ctx.Errors().size(), ctx.Faults().size());
    EXPECT_EQ(ctx.Errors()[0].rfind("panel.json: /", 0), 0u) << ctx.Errors()[0];
}

TEST(RecordFile, TextThatIsNoRecordIsRefusedWithTheReasonAndLogged)
{
    RegisterPanel();
    struct Case
    {
        const char* text;
        const char* part;
    };
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{\"lit\": true", "not valid JSON"},
        {"[1, 2]", "expected object (Panel)"},
        {"\"Panel\"", "expected object (Panel)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        RecordReadContext ctx("panel.json");
        Panel p;
        EXPECT_FALSE(ReadRecord(c.text, p, ctx));
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("panel.json: ") + c.part)) << ctx.Errors().at(0);
        EXPECT_EQ(p.leftOut, std::vector<int>{9}) << "nothing read";
    }
}

TEST(RecordFile, ARecordWritesBackAsTheTextThatReadsItAgain)
{
    RegisterPanel();
    Panel p;
    p.kept = {4, 5};
    p.leftOut = {};
    p.knobs = {Knob{"treble", 0.1f}};
    p.gains = {{"left", 0.25f}, {"right", 1e-3f}};
    p.lit = true;
    p.pan = -1.f;
    struct : WriteContext
    {
        nlohmann::json WriteRef(const Object*, const RefTraits&) override { return nullptr; }
    } out;
    const std::string text = Codec<Panel>::Write(p, out).dump();
    RecordReadContext ctx("again.json", false);
    Panel again;
    ASSERT_TRUE(ReadRecord(text, again, ctx));
    EXPECT_TRUE(ctx.Faults().empty()) << ctx.Errors().at(0);
    EXPECT_EQ(again.kept, p.kept);
    EXPECT_TRUE(again.leftOut.empty());
    ASSERT_EQ(again.knobs.size(), 1u);
    EXPECT_EQ(again.knobs[0].label, "treble");
    EXPECT_EQ(again.knobs[0].turn, 0.1f);
    EXPECT_EQ(again.gains, p.gains);
    EXPECT_TRUE(again.lit);
    EXPECT_FALSE(again.trim) << "none writes as null and reads back as none";
    EXPECT_EQ(again.pan, -1.f);
}

TEST(RecordFile, ACheckedValueTellsAValueLeftOutFromOneWrittenBadly)
{
    // A reader that must tell them apart: an exit time written badly still means "wait", and a
    // list element that is no object is left out rather than read as all defaults.
    struct Rig
    {
        Checked<float> delay{2.f};
        std::vector<Checked<Knob>> knobs;
    };
    RegisterPanel();
    ComponentRegistry::Instance().RegisterStruct<Rig>("Rig").LR_FIELD(Rig, delay).LR_FIELD(Rig, knobs);
    struct Case
    {
        const char* text;
        bool given, ok;
        float delay;
        std::vector<bool> knobsOk;
    };
    const Case cases[] = {
        {R"({})", false, false, 2.f, {}},
        {R"({"delay": 0.5})", true, true, 0.5f, {}},
        {R"({"delay": "soon"})", true, false, 2.f, {}},
        {R"({"delay": 1e39})", true, false, 2.f, {}},
        {R"({"knobs": [{"label": "a"}, 3, null, {"turn": "x"}]})", false, false, 2.f, {true, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordReadContext ctx("rig.json", false);
        Rig r;
        ASSERT_TRUE(ReadRecord(c.text, r, ctx));
        EXPECT_EQ(r.delay.given, c.given);
        EXPECT_EQ(r.delay.ok, c.ok);
        EXPECT_EQ(r.delay.value, c.delay) << "the default stays when the value cannot be read";
        std::vector<bool> knobsOk;
        for (const Checked<Knob>& k : r.knobs) knobsOk.push_back(k.ok);
        EXPECT_EQ(knobsOk, c.knobsOk);
    }
}
