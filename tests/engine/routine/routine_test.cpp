#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/routine/routine_system.h"
#include "engine/tween/tweens.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

/// Counts how many times a routine's frame was torn down (a local of the routine body).
struct Tracker
{
    int* destroyed;
    explicit Tracker(int* d) : destroyed(d) {}
    Tracker(const Tracker&) = delete;
    ~Tracker() { ++*destroyed; }
};

/// Writes the frame's hooks into a shared log, and owns the routines under test.
struct Host : Component
{
    std::vector<std::string>* log = nullptr;
    void Update() override
    {
        if (log) log->push_back("update " + std::to_string(Time::FrameCount()));
    }
    void LateUpdate() override
    {
        if (log) log->push_back("late " + std::to_string(Time::FrameCount()));
    }

    Routine Steps(std::vector<std::string>& out)
    {
        out.push_back("first");
        co_await NextFrame();
        out.push_back("next " + std::to_string(Time::FrameCount()));
        co_await WaitForEndOfFrame();
        out.push_back("eof " + std::to_string(Time::FrameCount()));
        co_await WaitForEndOfFrame();
        out.push_back("eof " + std::to_string(Time::FrameCount()));
    }

    Routine Forever(int* destroyed, int* steps)
    {
        Tracker t(destroyed);
        for (;;) {
            ++*steps;
            co_await NextFrame();
        }
    }

    Routine WaitThenMark(float seconds, bool realtime, int64_t* resumedAt)
    {
        if (realtime)
            co_await WaitForSecondsRealtime(seconds);
        else
            co_await WaitForSeconds(seconds);
        *resumedAt = Time::FrameCount();
    }
};

class RoutineTest : public ::testing::Test
{
protected:
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) w.Step(kFrame);
    }
    Host& MakeHost(const char* name = "host") { return w.CreateObject(name).AddComponent<Host>(); }
    World w;
};

Routine Child(std::vector<std::string>& log, int* destroyed, int frames)
{
    Tracker t(destroyed);
    log.push_back("child start");
    for (int i = 0; i < frames; ++i) co_await NextFrame();
    log.push_back("child end " + std::to_string(Time::FrameCount()));
}

Routine Parent(std::vector<std::string>& log, int* destroyed, int childFrames)
{
    Tracker t(destroyed);
    log.push_back("parent start");
    co_await Child(log, destroyed, childFrames);
    log.push_back("parent after child " + std::to_string(Time::FrameCount()));
    co_await Child(log, destroyed, 0);
    log.push_back("parent end");
}
} // namespace

TEST_F(RoutineTest, FirstStepRunsInsideStartThenNextFrameAndEndOfFrameFollowTheFrameOrder)
{
    Host& host = MakeHost();
    std::vector<std::string> log;
    host.log = &log;
    Frames(1); // frame 1: Start, Update, LateUpdate
    log.clear();
    RoutineHandle h = StartRoutine(host, host.Steps(log));
    EXPECT_EQ(log, std::vector<std::string>{"first"}) << "the first step runs before StartRoutine returns";
    EXPECT_TRUE(h.IsRunning());
    Frames(3);
    const std::vector<std::string> expected = {
        "first",    "update 2", "next 2", "late 2", "eof 2", // NextFrame resumes after Update, before LateUpdate
        "update 3", "late 3",   "eof 3",                     // end of frame comes after LateUpdate
        "update 4", "late 4",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, StartedInUpdateNextFrameWaitsForTheNextFrame)
{
    struct Starter : Component
    {
        std::vector<int64_t> resumed;
        Routine Run()
        {
            co_await NextFrame();
            resumed.push_back(Time::FrameCount());
            co_await WaitForSeconds(0);
            resumed.push_back(Time::FrameCount());
            co_await WaitForEndOfFrame();
            resumed.push_back(Time::FrameCount());
            co_await WaitForEndOfFrame();
            resumed.push_back(Time::FrameCount());
        }
        void Update() override
        {
            if (Time::FrameCount() == 1) StartRoutine(*this, Run());
        }
    };
    auto& s = w.CreateObject("s").AddComponent<Starter>();
    Frames(5);
    EXPECT_EQ(s.resumed, (std::vector<int64_t>{2, 3, 3, 4}));
}

TEST_F(RoutineTest, ScaledAndRealtimeWaits)
{
    Host& host = MakeHost();
    Time::SetTimeScale(0.5f);
    int64_t scaled = -1, real = -1;
    StartRoutine(host, host.WaitThenMark(1, false, &scaled));
    StartRoutine(host, host.WaitThenMark(1, true, &real));
    Frames(59);
    EXPECT_EQ(real, -1);
    Frames(1);
    EXPECT_EQ(real, 60) << "one second of real frames";
    EXPECT_EQ(scaled, -1);
    Frames(59);
    EXPECT_EQ(scaled, -1);
    Frames(1);
    EXPECT_EQ(scaled, 120) << "one second of game time at half speed";
    // At time scale 0 only real time passes.
    Time::SetTimeScale(0);
    scaled = real = -1;
    StartRoutine(host, host.WaitThenMark(0.5f, false, &scaled));
    StartRoutine(host, host.WaitThenMark(0.5f, true, &real));
    Frames(120);
    EXPECT_EQ(real, 150);
    EXPECT_EQ(scaled, -1);
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileCheckOncePerFrame)
{
    struct Waiter : Component
    {
        bool flag = false;
        int checks = 0;
        int64_t untilAt = -1, whileAt = -1;
        Routine Run()
        {
            co_await WaitUntil([this] {
                ++checks;
                return flag;
            });
            untilAt = Time::FrameCount();
            co_await WaitWhile([this] { return flag; });
            whileAt = Time::FrameCount();
        }
    };
    auto& wt = w.CreateObject("w").AddComponent<Waiter>();
    wt.flag = true; // already true: still resumes no earlier than the next frame
    StartRoutine(wt, wt.Run());
    EXPECT_EQ(wt.untilAt, -1);
    Frames(1);
    EXPECT_EQ(wt.untilAt, 1);
    EXPECT_EQ(wt.checks, 1);
    Frames(5);
    EXPECT_EQ(wt.whileAt, -1);
    wt.flag = false;
    Frames(1);
    EXPECT_EQ(wt.whileAt, 7);
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirParent)
{
    Host& host = MakeHost();
    std::vector<std::string> log;
    int destroyed = 0;
    RoutineHandle h = StartRoutine(host, Parent(log, &destroyed, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"})) << "the child starts at once";
    Frames(2);
    const std::vector<std::string> expected = {
        "parent start", "child start", "child end 2", "parent after child 2",
        "child start",  "child end 2", "parent end",
    };
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(destroyed, 3) << "parent and both children, each once";
}

TEST_F(RoutineTest, StoppingANestedRoutineDestroysEveryFrameOnce)
{
    Host& host = MakeHost();
    std::vector<std::string> log;
    int destroyed = 0;
    RoutineHandle h = StartRoutine(host, Parent(log, &destroyed, 100));
    Frames(3);
    StopRoutine(h);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(h.IsRunning());
    Frames(200);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(log.size(), 2u);
    h.Stop(); // again: nothing
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RoutineTest, OwnerDestroyedStopsItsRoutines)
{
    struct Case
    {
        const char* how;
        void (*destroy)(World&, Host&);
    } cases[] = {
        {"Destroy(component)", [](World& w, Host& h) { w.Destroy(&h); }},
        {"Destroy(object)", [](World& w, Host& h) { w.Destroy(&h.gameObject()); }},
        {"Destroy(parent)",
         [](World& w, Host& h) { w.Destroy(h.transform().Parent() ? &h.transform().Parent()->Object() : nullptr); }},
        {"DestroyImmediate(object)", [](World& w, Host& h) { w.DestroyImmediate(&h.gameObject()); }},
    };
    for (const Case& c : cases) {
        auto& parent = w.CreateObject("parent");
        Ref<SceneObject> parentRef(parent);
        auto& obj = w.CreateObject("owner", &parent.transform());
        Host& host = obj.AddComponent<Host>();
        int destroyed = 0, steps = 0;
        RoutineHandle h = StartRoutine(host, host.Forever(&destroyed, &steps));
        Frames(3);
        EXPECT_EQ(steps, 4);
        c.destroy(w, host);
        Frames(3);
        EXPECT_EQ(destroyed, 1) << c.how;
        EXPECT_LE(steps, 5) << c.how << ": not resumed once the owner goes";
        EXPECT_FALSE(h.IsRunning()) << c.how;
        w.DestroyImmediate(parentRef.Get());
    }
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutinesDisablingTheComponentDoesNot)
{
    auto& parent = w.CreateObject("parent");
    auto& obj = w.CreateObject("owner", &parent.transform());
    Host& host = obj.AddComponent<Host>();
    int destroyed = 0, steps = 0;
    RoutineHandle h = StartRoutine(host, host.Forever(&destroyed, &steps));
    Frames(2);
    host.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(steps, 5) << "a disabled component's routines run on";
    EXPECT_TRUE(h.IsRunning());
    host.SetEnabled(true);
    parent.SetActive(false); // deactivating a parent deactivates the owner in the hierarchy
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(h.IsRunning());
    parent.SetActive(true);
    Frames(3);
    EXPECT_EQ(steps, 5) << "reactivation does not bring it back";
    // Off and on within one frame still stops it.
    RoutineHandle again = StartRoutine(host, host.Forever(&destroyed, &steps));
    obj.SetActive(false);
    obj.SetActive(true);
    EXPECT_FALSE(again.IsRunning());
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithAWarning)
{
    Host& host = MakeHost("sleeper");
    host.gameObject().SetActive(false);
    LogCapture capture;
    int destroyed = 0, steps = 0;
    RoutineHandle h = StartRoutine(host, host.Forever(&destroyed, &steps));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(steps, 0) << "not a single step";
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "sleeper"));
    // A disabled component on an active object may start routines.
    host.gameObject().SetActive(true);
    host.SetEnabled(false);
    RoutineHandle ok = StartRoutine(host, host.Forever(&destroyed, &steps));
    EXPECT_TRUE(ok.IsRunning());
    EXPECT_EQ(steps, 1);
    // The refused routine never ran a step, so it had nothing to tear down; the running one's
    // frame goes with its owner (here, while the counters it writes to are still alive).
    EXPECT_EQ(destroyed, 0);
    w.DestroyImmediate(&host.gameObject());
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, ARoutineMayDestroyItsOwnOwnerAndStopItself)
{
    struct Self : Component
    {
        int* destroyed = nullptr;
        RoutineHandle mine;
        Routine KillOwner(int* after)
        {
            Tracker t(destroyed);
            co_await NextFrame();
            World& w = world();
            w.DestroyImmediate(&gameObject()); // the frame lives on until the next co_await,
            ++*after;                          // but `this` is gone: only locals from here
            co_await NextFrame();
            ++*after; // never reached
        }
        Routine StopSelf(int* steps)
        {
            Tracker t(destroyed);
            for (;;) {
                ++*steps;
                if (*steps == 3) StopRoutine(mine);
                if (*steps == 4) StopAllRoutines(*this);
                co_await NextFrame();
            }
        }
    };
    int destroyed = 0, after = 0;
    {
        auto& s = w.CreateObject("self").AddComponent<Self>();
        s.destroyed = &destroyed;
        StartRoutine(s, s.KillOwner(&after));
        Frames(1);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(after, 1);
        EXPECT_EQ(w.LiveObjectCount(), 0u);
    }
    Frames(3);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(after, 1);
    auto& s = w.CreateObject("self2").AddComponent<Self>();
    s.destroyed = &destroyed;
    int steps = 0;
    s.mine = StartRoutine(s, s.StopSelf(&steps));
    Frames(5);
    EXPECT_EQ(steps, 3) << "stopped from inside, after the step that asked";
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(s.mine.IsRunning());
}

TEST_F(RoutineTest, RoutinesStartAndStopOthers)
{
    struct Boss : Component
    {
        int* destroyed = nullptr;
        int workerSteps = 0;
        RoutineHandle worker;
        Routine Worker()
        {
            Tracker t(destroyed);
            for (;;) {
                ++workerSteps;
                co_await NextFrame();
            }
        }
        Routine Run()
        {
            worker = StartRoutine(*this, Worker()); // from the first step
            co_await WaitForSeconds(0.1f);
            StopRoutine(worker);
            worker = StartRoutine(*this, Worker());
            co_await NextFrame();
            StopAllRoutines(*this); // this one included, after this step
            co_await NextFrame();
            ++workerSteps; // never reached
        }
    };
    int destroyed = 0;
    auto& b = w.CreateObject("boss").AddComponent<Boss>();
    b.destroyed = &destroyed;
    RoutineHandle run = StartRoutine(b, b.Run());
    EXPECT_EQ(b.workerSteps, 1);
    Frames(20);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(run.IsRunning());
    EXPECT_FALSE(b.worker.IsRunning());
    EXPECT_EQ(w.System<RoutineSystem>().RunningCount(), 0);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndStopped)
{
    struct Thrower : Component
    {
        int* destroyed = nullptr;
        Routine Inner()
        {
            Tracker t(destroyed);
            co_await NextFrame();
            throw std::runtime_error("bad content");
        }
        Routine Outer(bool* after)
        {
            Tracker t(destroyed);
            co_await Inner();
            *after = true;
        }
    };
    LogCapture capture;
    int destroyed = 0;
    bool after = false;
    auto& t = w.CreateObject("t").AddComponent<Thrower>();
    t.destroyed = &destroyed;
    RoutineHandle h = StartRoutine(t, t.Outer(&after));
    Frames(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_FALSE(after) << "the awaiting routine does not go on as if the inner one had ended";
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "bad content"));
}

TEST_F(RoutineTest, ConditionThatStopsItsOwnRoutine)
{
    struct Cond : Component
    {
        RoutineHandle h;
        int* destroyed = nullptr;
        Routine Run()
        {
            Tracker t(destroyed);
            co_await WaitUntil([this] {
                StopRoutine(h);
                return true;
            });
            *destroyed += 100; // never reached
        }
    };
    int destroyed = 0;
    auto& c = w.CreateObject("c").AddComponent<Cond>();
    c.destroyed = &destroyed;
    c.h = StartRoutine(c, c.Run());
    Frames(2);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RoutineTest, WorldTeardownDestroysRunningRoutinesOnce)
{
    int destroyed = 0, steps = 0;
    {
        World inner;
        Host& host = inner.CreateObject("h").AddComponent<Host>();
        StartRoutine(host, host.Forever(&destroyed, &steps));
        inner.Step(kFrame);
        Routine unstarted = host.Forever(&destroyed, &steps); // never started: no step, nothing to tear down
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(steps, 2);
}

TEST_F(RoutineTest, TweenStartedByARoutineMovesInTheSameFrame)
{
    struct Mover : Component
    {
        Routine Run()
        {
            co_await NextFrame();
            Tweens::LocalMoveX(transform(), 1, 1).SetEase(Ease::Linear);
        }
    };
    auto& m = w.CreateObject("m").AddComponent<Mover>();
    StartRoutine(m, m.Run());
    Frames(1);
    EXPECT_NEAR(m.transform().LocalPosition().x, 1.f / 60, 1e-5f) << "routines run before tweens";
}

namespace
{
/// A finish-like sequence: wait, then swing the camera over and light the fireworks at the end.
struct Finale : Component
{
    Ref<SceneObject> camera, fx;
    int64_t fxAt = -1;
    Routine Run()
    {
        co_await WaitForSeconds(0.5f);
        SceneObject* cam = camera.Get();
        if (!cam) co_return;
        Tweens::LocalMove(cam->transform(), {-18.7f, 3.14f, 1.46f}, 1);
        Tweens::LocalRotate(cam->transform(), {8.21f, 93.8f, 0.76f}, 1)
            .SetLink(*this) // the completion calls into this component: not once it is gone
            .OnComplete([this] {
                if (SceneObject* f = fx.Get()) f->SetActive(true);
                fxAt = Time::FrameCount();
            });
    }
};
} // namespace

TEST_F(RoutineTest, RoutineDrivesTweensOnGameTime)
{
    auto& cam = w.CreateObject("camera");
    auto& fx = w.CreateObject("winFx");
    fx.SetActive(false);
    auto& finale = w.CreateObject("gameplay").AddComponent<Finale>();
    finale.camera = &cam;
    finale.fx = &fx;
    StartRoutine(finale, finale.Run());
    Frames(29);
    EXPECT_EQ(cam.transform().LocalPosition(), Vector3(0)) << "still waiting";
    Frames(1); // 0.5 s: the routine starts the tweens, which take their first step in this frame
    EXPECT_GT(cam.transform().LocalPosition().y, 0.f);
    Frames(58);
    EXPECT_EQ(finale.fxAt, -1);
    Frames(1);
    EXPECT_EQ(finale.fxAt, 89) << "one second of tween steps: frames 30 to 89";
    EXPECT_TRUE(fx.ActiveSelf());
    EXPECT_NEAR(glm::length(cam.transform().LocalPosition() - Vector3(-18.7f, 3.14f, 1.46f)), 0, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(cam.transform().LocalRotation(), math::Euler({8.21f, 93.8f, 0.76f}))), 1, 1e-5f);
    // The controller goes in the middle: its routine stops and the linked tween with it, while the
    // camera (another object) keeps the move that is not linked.
    auto& cam2 = w.CreateObject("camera");
    auto& fx2 = w.CreateObject("winFx");
    fx2.SetActive(false);
    auto& again = w.CreateObject("gameplay").AddComponent<Finale>();
    again.camera = &cam2;
    again.fx = &fx2;
    StartRoutine(again, again.Run());
    Frames(40); // the tweens are running now
    EXPECT_TRUE(Tweens::IsTweening(&cam2));
    w.DestroyImmediate(&again.gameObject());
    Frames(120);
    EXPECT_FALSE(fx2.ActiveSelf());
    EXPECT_NEAR(cam2.transform().LocalPosition().x, -18.7f, 1e-4f);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(w.System<RoutineSystem>().RunningCount(), 0);
}
