// Order of the component hooks across activation changes and destroys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/content_unit.h"
#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/core/world_system.h"

using namespace engine;

namespace
{
std::vector<std::string> g_events;

struct Probe : Component
{
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { g_events.push_back(tag + ".Awake"); }
    void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
    void Start() override { g_events.push_back(tag + ".Start"); }
    void Update() override { g_events.push_back(tag + ".Update"); }
    void LateUpdate() override { g_events.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
};

class Lifecycle : public ::testing::Test
{
protected:
    void SetUp() override { g_events.clear(); }
    std::vector<std::string> Take()
    {
        auto e = g_events;
        g_events.clear();
        return e;
    }
    World w;
};

using V = std::vector<std::string>;
} // namespace

TEST_F(Lifecycle, FirstFrameOrder)
{
    auto& o = w.CreateObject("o");
    o.AddComponent<Probe>();
    EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable"}));
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"p.Start", "p.Update", "p.LateUpdate"}));
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForAwakeAndGetsNoUpdate)
{
    auto& o = w.CreateObject("o");
    o.SetActive(false);
    o.AddComponent<Probe>();
    w.Step(1.f / 60);
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable"}));
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"p.Start", "p.Update", "p.LateUpdate"}));
    o.SetActive(false);
    EXPECT_EQ(Take(), (V{"p.OnDisable"}));
    w.Step(1.f / 60);
    EXPECT_TRUE(Take().empty());
    o.SetActive(true);
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"p.OnEnable", "p.Update", "p.LateUpdate"})) << "Start runs once only";
}

TEST_F(Lifecycle, ParentDeactivationReachesChildren)
{
    auto& parent = w.CreateObject("parent");
    auto& child = w.CreateObject("child", &parent.transform());
    child.AddComponent<Probe>("c");
    w.Step(1.f / 60);
    Take();
    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(Take(), (V{"c.OnDisable"}));
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_TRUE(Take().empty()) << "child stays off by its own flag";
    child.SetActive(true);
    EXPECT_EQ(Take(), (V{"c.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButNeitherEnablesNorStarts)
{
    auto& o = w.CreateObject("o");
    o.SetActive(false);
    auto& p = o.AddComponent<Probe>();
    p.SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(Take(), (V{"p.Awake"}));
    w.Step(1.f / 60);
    EXPECT_TRUE(Take().empty());
    p.SetEnabled(true);
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, DeferredDestroyRunsAtEndOfFrame)
{
    struct Killer : Component
    {
        Ref<SceneObject> victim;
        void Update() override { world().Destroy(victim.Get()); }
    };
    auto& o = w.CreateObject("o");
    o.AddComponent<Probe>("a");
    auto& k = w.CreateObject("k").AddComponent<Killer>();
    k.victim = &o;
    Take();
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}))
        << "the object finishes its frame, then goes";
    EXPECT_FALSE(k.victim);
}

TEST_F(Lifecycle, DestroyInsideOnDestroyAndImmediateDestroyDuringUpdate)
{
    struct Chain : Component
    {
        Ref<SceneObject> next;
        void OnDestroy() override { world().Destroy(next.Get()); }
    };
    struct Immediate : Component
    {
        Ref<SceneObject> victim;
        void Update() override { world().DestroyImmediate(victim.Get()); }
    };
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b");
    b.AddComponent<Probe>("b");
    a.AddComponent<Chain>().next = &b;
    auto& c = w.CreateObject("c");
    c.AddComponent<Probe>("c");
    w.CreateObject("i").AddComponent<Immediate>().victim = &c;
    w.Step(1.f / 60);
    Take();
    w.Destroy(&a);
    w.Step(1.f / 60);
    EXPECT_EQ(w.Find("a"), nullptr);
    EXPECT_EQ(w.Find("b"), nullptr) << "destroyed by a's OnDestroy in the same frame";
    EXPECT_EQ(w.LiveObjectCount(), 1u);
}

TEST_F(Lifecycle, DestroyComponentOnly)
{
    auto& o = w.CreateObject("o");
    auto& p = o.AddComponent<Probe>();
    Ref<Probe> ref(&p);
    w.Step(1.f / 60);
    Take();
    w.Destroy(&p);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(w.Find("o"));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame)
{
    struct Adder : Component
    {
        bool done = false;
        void Update() override
        {
            if (!done) gameObject().AddComponent<Probe>("n");
            done = true;
        }
    };
    w.CreateObject("o").AddComponent<Adder>();
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"n.Awake", "n.OnEnable"})) << "no Update or LateUpdate before Start";
    w.Step(1.f / 60);
    EXPECT_EQ(Take(), (V{"n.Start", "n.Update", "n.LateUpdate"}));
}

TEST_F(Lifecycle, BatchDefersAwakeUntilWholeHierarchyExists)
{
    struct Reader : Component
    {
        bool sawSibling = false;
        void Awake() override { sawSibling = gameObject().GetComponent<Probe>() != nullptr; }
    };
    w.BeginBatch();
    auto& o = w.CreateObject("o");
    auto& r = o.AddComponent<Reader>();
    o.AddComponent<Probe>();
    EXPECT_TRUE(g_events.empty());
    w.EndBatch();
    EXPECT_TRUE(r.sawSibling);
    EXPECT_EQ(Take(), (V{"p.Awake", "p.OnEnable"}));
}

TEST(Refs, ReadNoneAfterDestroyAndSlotsAreNotConfused)
{
    World w;
    auto& a = w.CreateObject("a");
    Ref<SceneObject> ra(&a);
    w.DestroyImmediate(&a);
    EXPECT_FALSE(ra);
    auto& b = w.CreateObject("b"); // likely reuses the slot
    EXPECT_FALSE(ra) << "generation keeps an old handle dead";
    Ref<SceneObject> rb(&b);
    EXPECT_EQ(rb.Get(), &b);
}

TEST(Refs, FindObjectsOfTypeSkipsInactiveUnlessAsked)
{
    World w;
    struct Marker : Component
    {};
    w.CreateObject("a").AddComponent<Marker>();
    auto& b = w.CreateObject("b");
    b.AddComponent<Marker>();
    b.SetActive(false);
    EXPECT_EQ(w.FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(w.FindObjectsOfType<Marker>(true).size(), 2u);
    EXPECT_EQ(&w.FindObjectOfType<Marker>()->gameObject(), w.Find("a"));
}

TEST(Units, AsyncLoadArrivesOnALaterFrameWithReport)
{
    World w;
    w.SetUnitLoader([](World& world, ContentUnit& unit) {
        if (unit.Name() != "Home") return false;
        world.CreateObject("HomeRoot");
        return true;
    });
    std::vector<std::string> reports;
    w.AddUnitLoadedListener([&](ContentUnit& u) { reports.push_back(u.Name()); });
    auto op = w.LoadUnitAsync("Home");
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(w.GetUnit("Home"), nullptr);
    w.Step(1.f / 60);
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(reports, (std::vector<std::string>{"Home"}));
    ContentUnit* home = w.GetUnit("Home");
    ASSERT_TRUE(home);
    ASSERT_EQ(home->RootObjects().size(), 1u);
    EXPECT_EQ(home->RootObjects()[0]->Name(), "HomeRoot");

    auto un = w.UnloadUnitAsync(*home);
    w.Step(1.f / 60);
    EXPECT_TRUE(un->isDone);
    EXPECT_EQ(w.Find("HomeRoot"), nullptr);
    EXPECT_EQ(w.GetUnit("Home"), nullptr);
}

TEST(Units, MissingUnitIsLoggedAndNeverArrives)
{
    World w;
    w.SetUnitLoader([](World&, ContentUnit&) { return false; });
    LogCapture log;
    auto op = w.LoadUnitAsync("Nowhere");
    for (int i = 0; i < 5; ++i) w.Step(1.f / 60);
    EXPECT_FALSE(op->isDone);
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Nowhere"));
    EXPECT_EQ(w.GetUnit("Nowhere"), nullptr);
}

TEST(Units, SurvivorsOutliveUnloadAndObjectsMoveBetweenUnits)
{
    World w;
    w.SetUnitLoader([](World& world, ContentUnit&) {
        world.CreateObject("keep");
        world.CreateObject("drop");
        return true;
    });
    auto op = w.LoadUnitAsync("Race", {.additive = true, .resetsLevelClock = true});
    for (int i = 0; i < 30; ++i) w.Step(1.f / 60);
    EXPECT_NEAR(Time::TimeSinceLevelLoad(), 29.f / 60, 1e-4);
    w.DontDestroyOnLoad(*w.Find("keep"));
    auto& other = w.CreateUnit("Other");
    w.MoveObjectToUnit(*w.Find("drop"), other);
    w.CreateObject("gone").transform();
    w.MoveObjectToUnit(*w.Find("gone"), *op->unit);
    w.UnloadUnitAsync(*op->unit);
    w.Step(1.f / 60);
    EXPECT_TRUE(w.Find("keep"));
    EXPECT_TRUE(w.Find("drop"));
    EXPECT_FALSE(w.Find("gone"));
}

TEST(Units, ReparentingCarriesTheWholeSubtreeIntoTheNewUnit)
{
    World w;
    auto& a = w.CreateUnit("A");
    auto& b = w.CreateUnit("B");
    w.SetActiveUnit(a);
    auto& root = w.CreateObject("root");
    auto& leaf = w.CreateObject("leaf", &root.transform());
    w.SetActiveUnit(b);
    auto& holder = w.CreateObject("holder");
    root.transform().SetParent(&holder.transform(), false);
    EXPECT_EQ(leaf.Unit(), &b);
    EXPECT_TRUE(a.RootObjects().empty());
}

TEST(TimeBases, ScaleZeroStopsScaledTimeButNotRealTime)
{
    World w;
    Time::SetTimeScale(0);
    for (int i = 0; i < 60; ++i) w.Step(1.f / 60);
    EXPECT_EQ(Time::Now(), 0.0);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-4);
    EXPECT_NEAR(Time::UnscaledTime(), 1.0, 1e-4);
    EXPECT_EQ(Time::FrameCount(), 60);
}

TEST(FixedSteps, FiftyHertzWithCap)
{
    World w;
    struct Counter : Component
    {
        int n = 0;
        void FixedUpdate() override { ++n; }
    };
    auto& c = w.CreateObject("c").AddComponent<Counter>();
    w.Step(0); // Start
    for (int i = 0; i < 60; ++i) w.Step(1.f / 60);
    EXPECT_EQ(c.n, 50);
    c.n = 0;
    w.Step(0.3f); // a long frame: capped
    EXPECT_LE(c.n, w.MaxFixedStepsPerFrame());
}

TEST(Hooks, OverridesThroughAnIntermediateBaseAreCalled)
{
    struct Base : Component
    {
        int updates = 0;
        void Update() override { ++updates; }
    };
    struct Derived : Base
    {};
    World w;
    auto& d = w.CreateObject("d").AddComponent<Derived>();
    EXPECT_EQ(Component::HooksOf<Derived>() & HookUpdate, HookUpdate);
    EXPECT_EQ(Component::HooksOf<Derived>() & HookLateUpdate, 0);
    w.Step(1.f / 60);
    w.Step(1.f / 60);
    EXPECT_EQ(d.updates, 2);
}

namespace
{
class Hidden : public Component
{
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};
} // namespace

TEST(Hooks, ProtectedOverridesAreCalled)
{
    World w;
    auto& h = w.CreateObject("h").AddComponent<Hidden>();
    w.Step(1.f / 60);
    EXPECT_EQ(h.updates, 1);
}

namespace
{
std::vector<std::string> g_systemCalls;
struct LateSystem : WorldSystem
{
    explicit LateSystem(World&) {}
    int Order() const override { return -50; }
    void AfterUpdate() override { g_systemCalls.push_back("late"); }
};
struct EarlySystem : WorldSystem
{
    World& w;
    explicit EarlySystem(World& world) : w(world) {}
    int Order() const override { return 10; }
    void AfterUpdate() override
    {
        g_systemCalls.push_back("early");
        w.System<LateSystem>(); // made inside a hook
    }
};
} // namespace

TEST(Systems, ASystemMadeInsideAHookJoinsWithoutDisturbingTheLoop)
{
    World w;
    g_systemCalls.clear();
    w.System<EarlySystem>();
    w.Step(1.f / 60);
    EXPECT_EQ(g_systemCalls, (std::vector<std::string>{"early", "late"})) << "joins the running loop once";
    g_systemCalls.clear();
    w.Step(1.f / 60);
    EXPECT_EQ(g_systemCalls, (std::vector<std::string>{"late", "early"})) << "then runs in its order";
}

// Activation walks copies of the component and child lists (kept on the stack when short): a
// long list is walked whole, in order, and a hook that adds a child mid-walk neither breaks the
// walk nor gets the new child enabled twice.
TEST_F(Lifecycle, ActivationReachesEveryComponentAndChildOfLongLists)
{
    for (int components : {3, 16, 17, 40})
        for (int children : {0, 32, 33, 70}) {
            SCOPED_TRACE(std::to_string(components) + " components, " + std::to_string(children) + " children");
            auto& parent = w.CreateObject("parent");
            for (int i = 0; i < components; ++i) parent.AddComponent<Probe>("p" + std::to_string(i));
            for (int i = 0; i < children; ++i)
                w.CreateObject("child", &parent.transform()).AddComponent<Probe>("c" + std::to_string(i));
            Take();
            parent.SetActive(false);
            V want;
            for (int i = 0; i < components; ++i) want.push_back("p" + std::to_string(i) + ".OnDisable");
            for (int i = 0; i < children; ++i) want.push_back("c" + std::to_string(i) + ".OnDisable");
            EXPECT_EQ(Take(), want);
            parent.SetActive(true);
            for (std::string& e : want) e.replace(e.size() - 9, 9, "OnEnable");
            EXPECT_EQ(Take(), want);
            w.Destroy(&parent);
            w.Step(1.f / 60);
            Take();
        }
}

namespace
{
/// Adds a child with a probe to its own object when it is enabled the second time.
struct Grower : Component
{
    int enables = 0;
    void OnEnable() override
    {
        if (++enables == 2) world().CreateObject("late", &transform()).AddComponent<Probe>("late");
    }
};
} // namespace

TEST_F(Lifecycle, AChildAddedByAnEnableHookIsEnabledOnce)
{
    auto& parent = w.CreateObject("parent");
    auto& mid = w.CreateObject("mid", &parent.transform());
    mid.AddComponent<Grower>();
    w.CreateObject("sibling", &mid.transform()).AddComponent<Probe>("s");
    parent.SetActive(false);
    Take();
    parent.SetActive(true);
    EXPECT_EQ(Take(), (V{"late.Awake", "late.OnEnable", "s.OnEnable"}));
}
