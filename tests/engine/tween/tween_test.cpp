/*
 * Drives tweens and sequences by stepping a World frame by frame and checks the values written,
 * the callbacks fired and the state their handles report. Requests go through the static Tweens
 * functions, which work on the current world, so a world must exist before a tween is made.
 * Nothing moves until the world steps, apart from calls such as Kill(true), Complete and Restart,
 * which act at once. Callbacks capture the test's locals by reference, and those locals have to
 * stay alive for as long as the world is stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "support/frame.h"

using namespace engine;

namespace
{
using testsupport::kFrame;

// GoogleTest builds a new fixture for each test, so every test starts with its own world and with
// `value` at 0.
class TweenTest : public ::testing::Test
{
protected:
    // The tests count 60 of these steps as one second, so Frames(30) is half a second and
    // Frames(6) a tenth. Expected values are worked out on that basis.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) w.Step(kFrame);
    }
    /// A float tween 0 -> 1 on `value`.
    TweenHandle ValueTween(float end = 1, float duration = 1)
    {
        // The getter reads `value` when the tween asks for it, not when it is made here, so a test
        // can still change the start after this returns.
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
    }
    World w;
    float value = 0;
};

// A component without behaviour, for tests that need a component as the target or link of a tween.
struct Probe : Component
{
    int updates = 0;
};
} // namespace

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheTweenEndsOnTime)
{
    int completes = 0;
    TweenHandle h = ValueTween().OnComplete([&] { ++completes; });
    Frames(30);
    EXPECT_NEAR(value, 0.75f, 1e-4f) << "OutQuad at half time";
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(h.IsPlaying());
    Frames(29);
    // After 59 of 60 frames OutQuad stands at 1 - (1/60)^2, about 0.9997, so a tween that ended
    // one frame early would be caught here.
    EXPECT_LT(value, 1.f);
    EXPECT_EQ(completes, 0);
    Frames(1);
    EXPECT_FLOAT_EQ(value, 1.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(h.IsActive()) << "auto-killed after completing";
    Frames(10);
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayEnds)
{
    // The delay takes 30 frames. The value is changed after 15 of them, so the tween has to start
    // from 4, not from the 0 it was made with. 30 frames later it is half way: 4 + (10 - 4) * 0.5
    // = 7.
    TweenHandle h = ValueTween(10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(15);
    value = 4; // moved by someone else during the delay
    Frames(15);
    EXPECT_FLOAT_EQ(value, 4.f) << "nothing written before the delay has passed";
    Frames(30);
    EXPECT_NEAR(value, 7.f, 1e-3f) << "half way from 4 to 10";
    EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, BackEasesOvershootByTheKnownAmount)
{
    auto& popup = w.CreateObject("popup");
    // Popup in: 0 -> 1 with OutBack goes past 1 and settles.
    popup.transform().SetLocalScale(Vector3(0));
    Tweens::Scale(popup.transform(), 1.f, 0.3f).SetEase(Ease::OutBack);
    float peak = 0;
    for (int i = 0; i < 30; ++i) {
        // Steps of 0.01 s sample the 0.3 s tween 30 times, close enough together for the highest
        // sample to fall within 0.005 of the true peak.
        w.Step(0.001f * 10);
        peak = std::max(peak, popup.transform().LocalScale().x);
    }
    EXPECT_NEAR(peak, 1.1f, 0.005f);
    EXPECT_FLOAT_EQ(popup.transform().LocalScale().x, 1.f);
    // Popup out: 1 -> 0 with InBack grows above 1 first.
    Tweens::Scale(popup.transform(), 0.f, 0.3f).SetEase(Ease::InBack);
    peak = 0;
    for (int i = 0; i < 30; ++i) {
        w.Step(0.01f);
        peak = std::max(peak, popup.transform().LocalScale().y);
    }
    EXPECT_NEAR(peak, 1.1f, 0.005f);
    EXPECT_FLOAT_EQ(popup.transform().LocalScale().y, 0.f);
    // A per-tween overshoot.
    value = 0;
    float top = 0;
    // An overshoot of 4 peaks at 1 + 4 * 64 / (27 * 25), about 1.38. The default would stop near
    // 1.1, so the 1.3 bound shows that the tween's own overshoot is used.
    ValueTween(1, 1).SetEase(Ease::OutBack, 4.f).OnUpdate([&] { top = std::max(top, value); });
    Frames(60);
    EXPECT_GT(top, 1.3f);
}

TEST_F(TweenTest, KillWithoutCompletionLeavesTheValueWhereItIs)
{
    int completes = 0, kills = 0;
    TweenHandle h = ValueTween().OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Frames(30);
    // A plain kill fires OnKill but not OnComplete and writes nothing more, so the value stays at
    // OutQuad's 0.75 for half time.
    h.Kill();
    const float stopped = value;
    EXPECT_NEAR(stopped, 0.75f, 1e-4f);
    Frames(60);
    EXPECT_FLOAT_EQ(value, stopped);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(h.IsActive());
    h.Kill(true); // a dead handle does nothing
    EXPECT_EQ(completes, 0);
    EXPECT_FLOAT_EQ(value, stopped);
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndAndCompletes)
{
    int completes = 0, kills = 0;
    TweenHandle h = ValueTween(5, 1).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    Frames(10);
    // Completion happens inside the call: the end value is written and both OnComplete and OnKill
    // have fired, once each, before the next frame.
    h.Kill(true);
    EXPECT_FLOAT_EQ(value, 5.f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(h.IsActive());
    Frames(60);
    EXPECT_EQ(completes, 1);
    // A tween that has not taken a step yet still reads its start and ends at its end.
    value = 2;
    // No frame runs between making and killing this tween, so the kill itself has to read the
    // start. The relative end is then 2 + 3 = 5.
    ValueTween(3, 1).SetRelative().OnComplete([&] { ++completes; }).Kill(true);
    EXPECT_FLOAT_EQ(value, 5.f);
    EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, KillByTargetTakesOnlyThatObjectsTweens)
{
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b");
    auto& probe = b.AddComponent<Probe>();
    TweenHandle a1 = Tweens::LocalMoveX(a.transform(), 10, 1);
    TweenHandle a2 = Tweens::LocalRotate(a.transform(), {0, 90, 0}, 1);
    TweenHandle b1 = Tweens::LocalMoveX(b.transform(), 10, 1);
    // This tween is keyed by the component, not by the object that owns it, which keeps it apart
    // from b's transform tweens below.
    TweenHandle fov = ValueTween(80, 1).SetTarget(probe);
    Frames(5);
    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_EQ(Tweens::Kill(&a.transform()), 2) << "a transform's tweens are keyed by its object";
    EXPECT_FALSE(a1.IsActive());
    EXPECT_FALSE(a2.IsActive());
    EXPECT_TRUE(b1.IsActive());
    EXPECT_TRUE(fov.IsActive());
    // A transform given as the target stands for its object.
    float other = 0;
    TweenHandle byTransform =
        Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1).SetTarget(&b.transform());
    // The two are b1 and byTransform. The tween keyed by the probe component survives a kill by
    // its object and is taken later by its own key.
    EXPECT_EQ(Tweens::Kill(&b), 2);
    EXPECT_FALSE(byTransform.IsActive());
    b1 = Tweens::LocalMoveX(b.transform(), 10, 1);
    // A component key, given as any pointer to the component.
    Component* asBase = &probe;
    EXPECT_EQ(Tweens::Kill(asBase, true), 1);
    EXPECT_FLOAT_EQ(value, 80.f);
    EXPECT_TRUE(b1.IsActive());
    // Both objects are checked after another second: a's position must not change any more, while
    // the new move on b runs to its end.
    const float ax = a.transform().LocalPosition().x;
    Frames(60);
    EXPECT_FLOAT_EQ(a.transform().LocalPosition().x, ax);
    EXPECT_FLOAT_EQ(b.transform().LocalPosition().x, 10.f);
}

TEST_F(TweenTest, KillByTargetWithCompletionThatStartsAnotherTweenOnTheTarget)
{
    auto& obj = w.CreateObject("chain");
    int made = 0;
    // The lambda captures the variable it is stored in by reference, so it can hand itself on as
    // the next completion callback. It must be declared before it is assigned for that.
    std::function<void()> next;
    next = [&] {
        ++made;
        Tweens::LocalMoveX(obj.transform(), static_cast<float>(made), 1).OnComplete(next);
    };
    next();
    // Completing the first tween sets x to 1 and runs `next`, which makes a tween towards 2 on the
    // same object. If the kill also took tweens made while it runs, it would go on for ever, as
    // each completion makes another.
    EXPECT_EQ(Tweens::Kill(&obj, true), 1) << "the tween its completion made is not taken";
    EXPECT_EQ(made, 2);
    EXPECT_FLOAT_EQ(obj.transform().LocalPosition().x, 1);
    EXPECT_TRUE(Tweens::IsTweening(&obj));
}

TEST_F(TweenTest, KillByIdAndKillAll)
{
    TweenHandle one = ValueTween().SetId(7);
    TweenHandle two = ValueTween().SetId(8);
    TweenHandle three = Tweens::DelayedCall(1, [] {});
    EXPECT_EQ(Tweens::KillById(7), 1);
    EXPECT_FALSE(one.IsActive());
    EXPECT_TRUE(two.IsActive());
    // KillById has already taken one of the three, so two are left. A delayed call is counted and
    // killed like any other tween.
    EXPECT_EQ(Tweens::KillAll(), 2);
    EXPECT_FALSE(two.IsActive());
    EXPECT_FALSE(three.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayedCallsCountUnscaledTimeWhileTweensFollowScaledTime)
{
    // The scale is set to 0 before anything is made, so whatever moves in the first 30 frames must
    // be counting unscaled time.
    Time::SetTimeScale(0);
    int calls = 0;
    Tweens::DelayedCall(0.5f, [&] { ++calls; });
    TweenHandle scaled = ValueTween(1, 0.25f);
    float unscaledValue = 0;
    Tweens::To([&] { return unscaledValue; }, [&](float v) { unscaledValue = v; }, 1, 0.25f).SetUpdate(true);
    int scaledCalls = 0;
    // The last argument, false, puts this call on scaled time. It therefore waits through the
    // stopped half second and then needs 60 frames at half speed to collect its 0.5 s.
    Tweens::DelayedCall(
        0.5f, [&] { ++scaledCalls; }, false);
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1) << "half a second of real frames at time scale 0";
    EXPECT_FLOAT_EQ(value, 0.f) << "a scaled tween stays at time scale 0";
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_FLOAT_EQ(unscaledValue, 1.f);
    EXPECT_EQ(scaledCalls, 0);
    Time::SetTimeScale(0.5f);
    // 30 frames at scale 0.5 give 0.25 s of scaled time: the whole of the scaled tween, but only
    // half of the scaled delayed call.
    Frames(30);
    EXPECT_FLOAT_EQ(value, 1.f) << "0.25 s of scaled time in 30 frames at half speed";
    EXPECT_EQ(scaledCalls, 0);
    Frames(30);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, RepeatingDelayedCallFiresEveryPeriod)
{
    int calls = 0;
    TweenHandle idle = Tweens::DelayedCall(2, [&] { ++calls; }).SetLoops(-1);
    Frames(119);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    // The period is 120 frames. With the 120 already run, 600 more make 720, which is six periods.
    Frames(600);
    EXPECT_EQ(calls, 6);
    idle.Kill();
    Frames(240);
    EXPECT_EQ(calls, 6);
}

TEST_F(TweenTest, TweenOfADestroyedObjectStopsWithoutTouchingIt)
{
    auto& obj = w.CreateObject("runner");
    auto& probe = obj.AddComponent<Probe>();
    int completes = 0, calls = 0;
    TweenHandle move = Tweens::LocalMoveX(obj.transform(), 10, 1).OnComplete([&] { ++completes; });
    // The setter stands for one that writes into the component: it must not run once the object goes.
    TweenHandle linked = Tweens::To([&] { return 0.f; }, [&](float) { ++calls; }, 1, 1).SetTarget(probe);
    TweenHandle call = Tweens::DelayedCall(0.5f, [&] { ++calls; }).SetLink(obj);
    // Ten frames are too few for the 0.5 s delayed call, so everything counted in `calls` up to
    // here comes from the linked tween's setter.
    Frames(10);
    const int updates = calls;
    EXPECT_GT(updates, 0);
    w.Destroy(&obj);
    Frames(1); // the object goes at the end of this frame; the tweens stop before touching it
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_FALSE(call.IsActive());
    // An unchanged count shows that the setter did not run even in the frame that removes the
    // object, and that the delayed call was dropped with its link.
    EXPECT_EQ(calls, updates);
    Frames(120);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(w.LiveObjectCount(), 0u);
}

TEST_F(TweenTest, PausedTweensOfADestroyedObjectAreReleasedToo)
{
    auto& icon = w.CreateObject("icon");
    // Neither tween takes steps by the time the object goes: one is paused, the other has finished
    // but is kept by SetAutoKill(false). Their release therefore cannot depend on their being
    // stepped.
    TweenHandle spin = Tweens::LocalRotate(icon.transform(), {0, 0, 360}, 1, RotateMode::FastBeyond360).SetLoops(-1);
    spin.Pause();
    TweenHandle done = Tweens::Scale(icon.transform(), 2.f, 0.1f).SetAutoKill(false);
    Frames(10);
    EXPECT_TRUE(done.IsComplete());
    EXPECT_EQ(Tweens::ActiveCount(), 2);
    w.Destroy(&icon);
    Frames(2);
    EXPECT_FALSE(spin.IsActive());
    EXPECT_FALSE(done.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // The tweens are not just inactive: their pooled records have been handed back too.
    EXPECT_EQ(w.System<TweenSystem>().RecordsInUse(), 0u);
}

TEST_F(TweenTest, ObjectDestroyedImmediatelyInsideItsOwnTweenCallback)
{
    auto& obj = w.CreateObject("box");
    int kills = 0, completes = 0;
    Ref<SceneObject> ref(obj);
    TweenHandle h = Tweens::LocalMoveY(obj.transform(), 5, 1)
                        .OnUpdate([&] {
                            // With OutQuad, y is 0.95 after six frames and about 1.10 after seven,
                            // so the object is destroyed during the seventh. The callback reads
                            // `obj` first, so it must not be called again after that.
                            if (obj.transform().LocalPosition().y > 1) w.DestroyImmediate(ref.Get());
                        })
                        .OnComplete([&] { ++completes; })
                        .OnKill([&] { ++kills; });
    // The other tween of the object comes later in the same step and must not touch it.
    Tweens::LocalMoveX(obj.transform(), 5, 1);
    Frames(120);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 0) << "no callbacks into a dead object";
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, RotationShortestWayAndBeyond360)
{
    auto& obj = w.CreateObject("model");
    Transform& t = obj.transform();
    struct Case
    {
        Vector3 target;
        RotateMode mode;
        float expectedTurn; ///< signed degrees about z, unwrapped over the whole tween
    } cases[] = {
        {{0, 0, 270}, RotateMode::Fast, -90},
        {{0, 0, 270}, RotateMode::FastBeyond360, 270},
        {{0, 0, 720}, RotateMode::Fast, 0},
        {{0, 0, 720}, RotateMode::FastBeyond360, 720},
        {{0, 0, -720.1f}, RotateMode::FastBeyond360, -720.1f},
        {{0, 0, -80}, RotateMode::Fast, -80},
    };
    for (const Case& c : cases) {
        // Each case starts from no rotation. The previous tween has ended by then, because the
        // loop below runs for its full second.
        t.SetLocalRotation(Quaternion(1, 0, 0, 0));
        Tweens::LocalRotate(t, c.target, 1, c.mode).SetEase(Ease::Linear);
        float turned = 0, last = 0;
        for (int i = 0; i < 60; ++i) {
            w.Step(kFrame);
            const float z = t.LocalEulerAngles().z;
            // Euler angles wrap at 360, so the turn is summed from the signed difference between
            // frames. This works while a frame turns less than 180 degrees; the fastest case,
            // about 720 degrees in 60 frames, turns 12.
            turned += math::DeltaAngle(last, z);
            last = z;
            EXPECT_NEAR(t.LocalEulerAngles().x, 0, 1e-3f);
        }
        EXPECT_NEAR(turned, c.expectedTurn, 0.05f) << c.target.z << (c.mode == RotateMode::Fast ? " fast" : " beyond");
        // q and -q are the same rotation, so the absolute value of the dot product is compared
        // with 1.
        EXPECT_NEAR(std::abs(glm::dot(t.LocalRotation(), math::Euler(c.target))), 1.f, 1e-5f);
    }
}

TEST_F(TweenTest, ShortestRotationBetweenArbitraryOrientations)
{
    auto& cam = w.CreateObject("camera");
    cam.transform().SetLocalEulerAngles({30, 200, 10});
    const Quaternion start = cam.transform().LocalRotation();
    const Quaternion end = math::Euler({8.21f, 93.8f, 0.76f});
    Tweens::LocalRotate(cam.transform(), {8.21f, 93.8f, 0.76f}, 1).SetEase(Ease::Linear);
    // glm::angle can give more than 180 degrees, depending on the sign of the quaternion. Taking
    // the smaller of `total` and 360 - `total` below gives the shortest turn either way.
    const float total = glm::degrees(glm::angle(glm::inverse(start) * end));
    Frames(30);
    const Quaternion mid = cam.transform().LocalRotation();
    const float done = glm::degrees(glm::angle(glm::inverse(start) * mid));
    EXPECT_NEAR(done, std::min(total, 360 - total) / 2, 0.1f) << "half of the shortest turn";
    Frames(30);
    EXPECT_NEAR(std::abs(glm::dot(cam.transform().LocalRotation(), end)), 1.f, 1e-5f);
}

TEST_F(TweenTest, MovingLoopSequenceHasAPeriodOf3_6Seconds)
{
    auto& obs = w.CreateObject("moving");
    Transform& t = obs.transform();
    const Vector3 start(0, 0, 0), end(0, 0, 6);
    int loops = 0;
    SequenceHandle seq = Tweens::Sequence()
                             .Append(Tweens::LocalMove(t, end, 0.8f))
                             .AppendInterval(1)
                             .Append(Tweens::LocalMove(t, start, 0.8f))
                             .AppendInterval(1)
                             .SetLoops(-1, LoopType::Restart)
                             .OnStepComplete([&] { ++loops; });
    // Passing false leaves the endless loops out and gives one pass: 0.8 + 1 + 0.8 + 1 = 3.6 s.
    EXPECT_FLOAT_EQ(seq.Duration(false), 3.6f);
    // Sample the first period at 0.1 s steps (6 frames), then compare the next two periods.
    std::vector<float> first;
    // Sample i is taken at (i + 1) * 0.1 s. first[3] is therefore 0.4 s, half of the first move,
    // first[7] its end at 0.8 s, and first[25] the end of the way back at 2.6 s.
    for (int i = 0; i < 36; ++i) {
        Frames(6);
        first.push_back(t.LocalPosition().z);
    }
    EXPECT_NEAR(first[3], 6 * 0.75f, 1e-3f) << "the move keeps its OutQuad; the sequence is linear";
    EXPECT_NEAR(first[7], 6, 1e-4f);
    EXPECT_NEAR(first[15], 6, 1e-4f) << "waiting at the end";
    EXPECT_NEAR(first[25], 0, 1e-4f);
    EXPECT_NEAR(first[34], 0, 1e-4f) << "waiting at the start";
    EXPECT_EQ(loops, 1);
    for (int period = 0; period < 2; ++period)
        for (int i = 0; i < 36; ++i) {
            // 36 samples of 6 frames are 216 frames, exactly one period, so sample i of each later
            // period must match first[i].
            Frames(6);
            EXPECT_NEAR(t.LocalPosition().z, first[i], 2e-3f) << "period " << period << " sample " << i;
        }
    EXPECT_EQ(loops, 3);
    EXPECT_TRUE(seq.IsActive());
    seq.Kill();
    const float z = t.LocalPosition().z;
    Frames(60);
    EXPECT_FLOAT_EQ(t.LocalPosition().z, z) << "killed where it stands";
}

TEST_F(TweenTest, SequenceTimelineOps)
{
    std::vector<std::string> log;
    float a = 0, b = 0;
    auto tweenA = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetEase(Ease::Linear);
    auto tweenB = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1, 0.5f).SetEase(Ease::Linear);
    int bCompletes = 0;
    tweenB.OnComplete([&] { ++bCompletes; });
    SequenceHandle seq = Tweens::Sequence()
                             .AppendCallback([&] { log.push_back("start"); })
                             .Append(tweenA)
                             .Join(tweenB) // with A, from 0
                             .AppendCallback([&] { log.push_back("after A"); })
                             .PrependInterval(0.5f)
                             .InsertCallback(0.25f, [&] { log.push_back("quarter"); })
                             .OnComplete([&] { log.push_back("done"); });
    // PrependInterval moves all that was added before it by 0.5 s: "start" to 0.5, A to 0.5-1.5, B
    // to 0.5-1 and "after A" to 1.5. InsertCallback comes after the shift, so its 0.25 is final
    // and "quarter" is logged first.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    Frames(15); // 0.25 s
    EXPECT_FLOAT_EQ(a, 0);
    Frames(30); // 0.75 s: A and B a quarter of the way... B half
    EXPECT_NEAR(a, 0.25f, 1e-3f);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    Frames(45); // 1.5 s
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_FLOAT_EQ(b, 1);
    EXPECT_EQ(bCompletes, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"quarter", "start", "after A", "done"}));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_FALSE(tweenA.IsActive()) << "nested tweens end with their sequence";
}

TEST_F(TweenTest, SequenceGoesOnWhenOneOfItsObjectsIsDestroyed)
{
    auto& a = w.CreateObject("a");
    auto& b = w.CreateObject("b");
    int completes = 0;
    SequenceHandle seq = Tweens::Sequence()
                             .Append(Tweens::LocalMoveX(a.transform(), 1, 1))
                             .Join(Tweens::LocalMoveX(b.transform(), 1, 1))
                             .Append(Tweens::LocalMoveX(a.transform(), 2, 1))
                             .OnComplete([&] { ++completes; });
    Frames(30);
    // The destroyed object also owns the third item, which has not begun. The sequence must skip
    // the work on `a` but still reach its end, and 150 frames in all are enough for its 2 s.
    w.DestroyImmediate(&a);
    Frames(120);
    EXPECT_EQ(completes, 1);
    EXPECT_FLOAT_EQ(b.transform().LocalPosition().x, 1);
    EXPECT_FALSE(seq.IsActive());
    // A sequence linked to an object stops silently with it.
    auto& c = w.CreateObject("c");
    SequenceHandle linked = Tweens::Sequence().AppendInterval(1).AppendCallback([&] { ++completes; }).SetLink(c);
    Frames(10);
    w.Destroy(&c);
    // Together with the ten frames before, this passes the 1 s mark, so the callback would have
    // raised `completes` to 2 if the link had not stopped the sequence.
    Frames(60);
    EXPECT_FALSE(linked.IsActive());
    EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, PrependPushesEverythingLater)
{
    float a = 0, b = 0;
    SequenceHandle seq = Tweens::Sequence();
    seq.Append(Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetEase(Ease::Linear));
    // The new item takes 0 to 0.5 s and moves the first one to 0.5-1.5 s. After 75 frames, at 1.25
    // s, `a` is therefore three quarters through.
    seq.Prepend(Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1, 0.5f).SetEase(Ease::Linear));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    Frames(15);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(a, 0);
    Frames(60);
    EXPECT_NEAR(a, 0.75f, 1e-3f);
}

TEST_F(TweenTest, NestedDelayAndLoopsCountInTheSequence)
{
    SequenceHandle seq =
        Tweens::Sequence().Append(ValueTween(1, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).SetLoops(2, LoopType::Yoyo));
    // The delay counts once and not per loop: 0.5 + 2 * 0.5 = 1.5 s. The value waits until 0.5 s,
    // reaches 1 at 1 s and is back at 0 at 1.5 s.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.5f);
    Frames(30);
    EXPECT_NEAR(value, 0, 1e-4f);
    Frames(30);
    EXPECT_NEAR(value, 1, 1e-3f);
    Frames(15);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    Frames(15);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, YoyoAndNestedSequences)
{
    float a = 0, b = 0;
    std::vector<std::string> log;
    SequenceHandle inner =
        Tweens::Sequence()
            .Append(Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1, 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&] { log.push_back("inner end"); });
    SequenceHandle outer =
        Tweens::Sequence()
            .Append(Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1, 0.5f).SetEase(Ease::Linear))
            .Append(inner)
            .SetLoops(2, LoopType::Yoyo)
            .OnStepComplete([&] { log.push_back("loop"); });
    EXPECT_FLOAT_EQ(outer.Duration(false), 1.f);
    Frames(45); // 0.75 s: a done, b half way
    EXPECT_FLOAT_EQ(a, 1);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    Frames(15); // end of the forward loop
    EXPECT_FLOAT_EQ(b, 1);
    Frames(15); // 1.25 s: backwards, b half way back, a untouched
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(a, 1);
    Frames(30); // 1.75 s: b at its start, a half way back
    EXPECT_NEAR(b, 0, 1e-4f);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    Frames(15);
    EXPECT_FLOAT_EQ(a, 0);
    EXPECT_FALSE(outer.IsActive());
    // "inner end" appears once although the playhead passes it again on the way back.
    // OnStepComplete still fires at the end of both loops, and on the forward one it comes after
    // the callback placed at the same time.
    EXPECT_EQ(log, (std::vector<std::string>{"inner end", "loop", "loop"})) << "callbacks fire going forward";
}

TEST_F(TweenTest, CompletingASequenceRunsItsRestInOrder)
{
    std::vector<std::string> log;
    float a = 0;
    SequenceHandle seq = Tweens::Sequence()
                             .AppendCallback([&] { log.push_back("0"); })
                             .Append(Tweens::To([&] { return a; }, [&](float v) { a = v; }, 3, 1).OnComplete([&] {
                                 log.push_back("a");
                             }))
                             .AppendCallback([&] { log.push_back("1"); })
                             .AppendInterval(2)
                             .AppendCallback([&] { log.push_back("3"); })
                             .SetLoops(2)
                             .OnComplete([&] { log.push_back("done"); });
    Frames(10);
    // After ten frames only "0" has fired. Complete has to run the rest of the first loop and the
    // whole second loop in timeline order, without repeating that "0", and fire the sequence's own
    // OnComplete once at the end.
    seq.Complete();
    EXPECT_FLOAT_EQ(a, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"0", "a", "1", "3", "0", "a", "1", "3", "done"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, LoopTypes)
{
    struct Case
    {
        LoopType type;
        // At 1.5 s the second loop is half done. Restart and Yoyo both show 0.5 there, one going
        // up and the other down, while Incremental adds a full loop: 1 + 0.5 = 1.5, and 3 at the
        // end.
        float at1_5, atEnd; ///< value after 1.5 s and after the 3 loops of 1 s
    } cases[] = {
        {LoopType::Restart, 0.5f, 1.f},
        {LoopType::Yoyo, 0.5f, 1.f},
        {LoopType::Incremental, 1.5f, 3.f},
    };
    for (const Case& c : cases) {
        // The getter supplies the start value, so the end value left by the previous case has to
        // be cleared.
        value = 0;
        int steps = 0;
        TweenHandle h = ValueTween(1, 1).SetEase(Ease::Linear).SetLoops(3, c.type).OnStepComplete([&] { ++steps; });
        Frames(90);
        EXPECT_NEAR(value, c.at1_5, 1e-3f);
        EXPECT_EQ(h.CompletedLoops(), 1);
        Frames(90);
        EXPECT_FLOAT_EQ(value, c.atEnd);
        EXPECT_EQ(steps, 3);
        EXPECT_FALSE(h.IsActive());
    }
    // Yoyo goes back down in its second loop.
    value = 0;
    ValueTween(1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    // 1.25 s is a quarter into the way back, so the value is 1 - 0.25 = 0.75.
    Frames(75);
    EXPECT_NEAR(value, 0.75f, 1e-3f);
    Frames(45);
    EXPECT_FLOAT_EQ(value, 0);
}

TEST_F(TweenTest, PausePlayRestartRewind)
{
    TweenHandle h = ValueTween(1, 1).SetEase(Ease::Linear);
    Frames(30);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    Frames(30);
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    h.Play();
    Frames(15);
    EXPECT_NEAR(value, 0.75f, 1e-3f);
    h.Restart();
    EXPECT_FLOAT_EQ(value, 0) << "restart puts the start value back at once";
    Frames(15);
    EXPECT_NEAR(value, 0.25f, 1e-3f);
    // Rewind also writes the start value at once, but unlike Restart it leaves the tween paused:
    // the next 30 frames change nothing until Play.
    h.Rewind();
    EXPECT_FLOAT_EQ(value, 0);
    Frames(30);
    EXPECT_FLOAT_EQ(value, 0);
    EXPECT_FALSE(h.IsPlaying());
    h.Play();
    Frames(60);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, EndlessSpinRestartsAfterPause)
{
    auto& icon = w.CreateObject("icon");
    TweenHandle spin = Tweens::LocalRotate(icon.transform(), {0, 0, 360}, 1, RotateMode::FastBeyond360)
                           .SetRelative()
                           .SetEase(Ease::Linear)
                           .SetLoops(-1);
    // Paused before its first step, the tween has never started. Restart must both start it and
    // set it playing.
    spin.Pause();
    Frames(30);
    EXPECT_NEAR(icon.transform().LocalEulerAngles().z, 0, 1e-3f);
    spin.Restart();
    // 75 frames are 1.25 turns, which reads as 90 degrees. Passing the first full turn shows that
    // the loop goes on after a restart.
    Frames(75);
    EXPECT_NEAR(icon.transform().LocalEulerAngles().z, 90, 0.05f);
    spin.Pause();
    Frames(30);
    EXPECT_NEAR(icon.transform().LocalEulerAngles().z, 90, 0.05f);
    EXPECT_TRUE(spin.IsActive());
}

TEST_F(TweenTest, HandlesOutliveTheirTweens)
{
    TweenHandle old = ValueTween(1, 0.1f);
    Frames(10);
    EXPECT_FALSE(old.IsActive());
    // The pooled record is reused; the old handle must not reach the new tween.
    float other = 0;
    TweenHandle fresh = Tweens::To([&] { return other; }, [&](float v) { other = v; }, 1, 1);
    old.Kill();
    // A chain on a dead handle must keep working as an expression and change nothing. If it
    // reached the reused record, `fresh` would be paused and the check below would fail.
    old.SetEase(Ease::Linear).SetLoops(-1).Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    TweenHandle empty;
    EXPECT_FALSE(empty.IsActive());
    empty.Kill(true);
    empty.Complete();
    EXPECT_FLOAT_EQ(empty.Elapsed(), 0);
}

TEST_F(TweenTest, CallbacksMayKillCreateAndComplete)
{
    // OnComplete chains a new tween; OnUpdate kills another; a callback kills everything.
    float b = 0;
    TweenHandle second;
    TweenHandle victim = Tweens::DelayedCall(10, [] {});
    // OnUpdate calls Kill on the victim in every frame, so from the second one on it acts on a
    // dead handle, which has to be harmless.
    ValueTween(1, 0.5f).OnUpdate([&] { victim.Kill(); }).OnComplete([&] {
        second = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 2, 0.5f).OnComplete([&] { Tweens::KillAll(); });
    });
    Frames(1);
    EXPECT_FALSE(victim.IsActive());
    Frames(29);
    EXPECT_FLOAT_EQ(value, 1);
    EXPECT_TRUE(second.IsActive());
    // The second tween needs 30 frames. One more is run so that the result does not depend on
    // whether it already steps in the frame that made it.
    Frames(31);
    EXPECT_FLOAT_EQ(b, 2);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    // A tween that completes itself from its own update, and one that restarts itself on completion.
    int completes = 0;
    TweenHandle self;
    // The lambda refers to the handle variable, which is filled by this same statement. That works
    // because OnUpdate first runs in a later world step.
    self = ValueTween(1, 1).OnUpdate([&] { self.Complete(); }).OnComplete([&] { ++completes; });
    Frames(1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(self.IsActive());
    int restarts = 0;
    TweenHandle again;
    again = ValueTween(1, 0.25f).OnComplete([&] {
        // Three runs of 0.25 s fit in the 60 frames. The third completion does not restart, so the
        // tween is then killed as usual.
        if (++restarts < 3) again.Restart();
    });
    Frames(60);
    EXPECT_EQ(restarts, 3);
    EXPECT_FALSE(again.IsActive());
    // A callback that replaces itself.
    int firstCalls = 0, secondCalls = 0;
    TweenHandle swap;
    // The running callback is replaced while it is still executing, so the tween must not destroy
    // it under its own feet. The new one takes over from the next frame: one call, then two.
    swap = ValueTween(1, 1).OnUpdate([&] {
        ++firstCalls;
        swap.OnUpdate([&] { ++secondCalls; });
    });
    Frames(3);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 2);
}

TEST_F(TweenTest, ColourAlphaVectorAndVirtualTweens)
{
    Color c(1, 0.5f, 0.25f, 1);
    // The setter receives a whole colour, so the fade must read the current colour at each step
    // and replace only alpha. A colour remembered from the start would undo the change to red made
    // half way.
    Tweens::Fade([&] { return c; }, [&](Color v) { c = v; }, 0, 1).SetEase(Ease::Linear);
    Frames(30);
    c.r = 0.1f; // only alpha is the fade's
    Frames(30);
    EXPECT_FLOAT_EQ(c.a, 0);
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    Color d = Color::Black();
    Tweens::To([&] { return d; }, [&](Color v) { d = v; }, Color(1, 1, 1, 0), 1).SetEase(Ease::Linear);
    Vector2 v2(0);
    Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, 4), 1).SetEase(Ease::Linear);
    std::vector<float> seen;
    Tweens::Virtual(10, 20, 1, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(d.g, 0.5f, 1e-3f);
    EXPECT_NEAR(d.a, 0.5f, 1e-3f);
    EXPECT_NEAR(v2.y, 2, 1e-3f);
    Frames(30);
    // An assertion, not an expectation, because front() and back() below need a filled vector. One
    // call per step gives 60, the first already at 1/60 of the way and none for the start value.
    ASSERT_EQ(seen.size(), 60u);
    EXPECT_NEAR(seen.front(), 10 + 10.f / 60, 1e-3f);
    EXPECT_FLOAT_EQ(seen.back(), 20);
}

TEST_F(TweenTest, WorldAndSingleAxisMoves)
{
    auto& parent = w.CreateObject("parent");
    parent.transform().SetPosition({100, 0, 0});
    auto& child = w.CreateObject("child", &parent.transform());
    child.transform().SetLocalPosition({1, 2, 3});
    // The target is in world space. With the parent at x = 100, the child has to end at a local x
    // of -100 to stand at the world origin.
    Tweens::Move(child.transform(), {0, 0, 0}, 1);
    Frames(60);
    EXPECT_NEAR(glm::length(child.transform().Position()), 0, 1e-4f);
    EXPECT_NEAR(child.transform().LocalPosition().x, -100, 1e-4f);
    child.transform().SetLocalPosition({1, 2, 3});
    Tweens::LocalMoveY(child.transform(), 8, 1);
    Frames(30);
    // Changing x and z half way shows that the tween writes only y and does not restore the
    // position it saw at its start.
    child.transform().SetLocalPosition({5, child.transform().LocalPosition().y, 7});
    Frames(30);
    EXPECT_EQ(child.transform().LocalPosition(), Vector3(5, 8, 7)) << "other axes are left alone";
    Tweens::Scale(child.transform(), {2, 3, 4}, 0.5f);
    // The tween is relative to the x it finds when it starts. No frame has run yet, so that is the
    // same x0 that is read on the next line.
    Tweens::MoveX(child.transform(), 3, 0.5f).SetRelative();
    const float x0 = child.transform().Position().x;
    Frames(30);
    EXPECT_EQ(child.transform().LocalScale(), Vector3(2, 3, 4));
    EXPECT_NEAR(child.transform().Position().x, x0 + 3, 1e-4f);
}

TEST_F(TweenTest, TweenWithoutASetterIsRefusedWithALogLine)
{
    LogCapture capture;
    // The refused request still returns a handle, one that is inactive from the beginning, and
    // leaves no tween behind.
    TweenHandle h = Tweens::To([] { return 0.f; }, nullptr, 1, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "setter"));
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(TweenNoWorld, RequestsWithoutAWorldAreRefused)
{
    // This test uses no fixture, because the fixture would create a world. An assertion stops it
    // if a world is still current, since the rest would then test something else.
    ASSERT_EQ(World::Current(), nullptr);
    LogCapture capture;
    float v = 0;
    TweenHandle h = Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "no world"));
    EXPECT_EQ(Tweens::KillAll(), 0);
    h.Kill(true);
    EXPECT_FLOAT_EQ(v, 0);
}

TEST_F(TweenTest, ZeroDurationTweensEndOnTheirFirstStep)
{
    int calls = 0;
    TweenHandle h = ValueTween(3, 0).OnComplete([&] { ++calls; });
    Tweens::DelayedCall(0, [&] { ++calls; });
    // Both finish in a single step: the tween still writes its end value and completes, and the
    // delayed call still fires.
    Frames(1);
    EXPECT_FLOAT_EQ(value, 3);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, TweensDoNotCarryOverToTheNextWorld)
{
    TweenHandle h = ValueTween(1, 10);
    {
        World second; // the current world now; the first world's handle names nothing here
        // Handles are looked up in the current world. The first world's tween is only out of reach
        // here, not ended, and its handle works again once `second` goes out of scope.
        EXPECT_FALSE(h.IsActive());
        TweenHandle inSecond = Tweens::DelayedCall(1, [] {});
        EXPECT_TRUE(inSecond.IsActive());
    }
    EXPECT_TRUE(h.IsActive());
}

TEST_F(TweenTest, PauseUnderHoldsThatPartOfTheSceneAndFreeCallsAndPlaysBackOnlyThose)
{
    SceneObject& race = w.CreateObject("Race");
    SceneObject& runner = w.CreateObject("Runner", &race.transform());
    SceneObject& ui = w.CreateObject("Dialog");
    int runnerCalls = 0, freeCalls = 0, uiCalls = 0;
    TweenHandle move = Tweens::MoveX(runner.transform(), 10, 1);                             // under root
    Tweens::DelayedCall(0.5f, [&] { ++runnerCalls; }).SetLink(runner.AddComponent<Probe>()); // linked under root
    Tweens::DelayedCall(0.5f, [&] { ++freeCalls; });                                         // tied to no object
    TweenHandle fade = Tweens::MoveY(ui.transform(), 5, 1).SetUpdate(true);                  // elsewhere, unscaled
    Tweens::DelayedCall(0.5f, [&] { ++uiCalls; }).SetLink(ui);
    TweenHandle stopped = Tweens::MoveZ(runner.transform(), 3, 1);
    stopped.Pause(); // paused by its owner: not the pause's to play again

    // The three are the runner's move, the call linked to its component and the call tied to
    // nothing. The dialog's two lie outside `race`, and `stopped` was already paused, so it is not
    // returned and the loop below does not play it.
    const std::vector<TweenHandle> held = Tweens::PauseUnder(race);
    EXPECT_EQ(held.size(), 3u);
    Frames(60);
    EXPECT_FLOAT_EQ(runner.transform().Position().x, 0.f);
    EXPECT_EQ(runnerCalls + freeCalls, 0) << "delayed calls wait too, although they count unscaled time";
    EXPECT_EQ(uiCalls, 1);
    EXPECT_FLOAT_EQ(ui.transform().Position().y, 5.f);

    for (TweenHandle h : held) h.Play();
    // One frame more than the 0.5 s delay. The runner's move goes on from zero progress, so x is
    // about 7.7 by now, whereas the unscaled fade ended during the pause.
    Frames(31);
    EXPECT_EQ(runnerCalls, 1);
    EXPECT_EQ(freeCalls, 1);
    EXPECT_GT(runner.transform().Position().x, 5.f) << "on from where it stood";
    EXPECT_FALSE(stopped.IsPlaying());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_TRUE(move.IsActive());
}
