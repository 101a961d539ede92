#include "game/devtools/leap_planner.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/race/character.h"
#include "game/race/game_const.h"
#include "game/race/gameplay.h"
#include "game/race/moving_obstacle.h"
#include "game/race/roller_obstacle.h"
#include "game/race/spinning_obstacle.h"

namespace
{
constexpr float kSample = 1.f / 120.f; ///< s between the checks of one crossing (two a frame)
constexpr float kPhysicsStep = 1.f / 50.f;
constexpr int kMaxPushes = 9;

using Volume = LeapPlanner::Volume;

/// A lower bound of the gap between an axis-aligned runner box and a volume (negative: overlap).
float Gap(const engine::Vector3& c, const engine::Vector3& h, const Volume& v)
{
    float g = std::abs(c.x - v.centre.x) - (h.x + v.half.x);
    const float dy = c.y - v.centre.y, dz = c.z - v.centre.z;
    // The four separating axes of two rectangles in the y-z plane: the runner's and the volume's.
    const float axes[4][2] = {{1, 0}, {0, 1}, {v.cs, v.sn}, {-v.sn, v.cs}};
    for (const auto& a : axes) {
        const float pr = h.y * std::abs(a[0]) + h.z * std::abs(a[1]);
        const float pv =
            v.half.y * std::abs(a[0] * v.cs + a[1] * v.sn) + v.half.z * std::abs(-a[0] * v.sn + a[1] * v.cs);
        g = std::max(g, std::abs(dy * a[0] + dz * a[1]) - (pr + pv));
    }
    return g;
}

/// Visits the trigger boxes on the obstacles' trigger layer at and below an object, without
/// making a list.
template <class F>
void ForEachHitBox(const engine::SceneObject& obj, F&& f)
{
    if (!obj.ActiveInHierarchy()) return;
    for (const auto& c : obj.Components())
        if (const auto* box = dynamic_cast<const engine::BoxCollider*>(c.get());
            box && box->Enabled() && box->IsTrigger() && obj.Layer() == GameConst::PlayerTriggerLayer)
            f(*box);
    for (const engine::Transform* child : obj.transform().Children()) ForEachHitBox(child->Object(), f);
}

/// When a runner that has not yet come near the obstacle will (seconds from now), or negative.
float ComesNearIn(const Character& c, const Obstacle& root)
{
    if (c.CheckNearHit(root.InstanceId())) return -1;
    const float x = c.transform().Position().x, rootX = root.transform().Position().x;
    if (x >= rootX) return -1; // past it
    const float gap = rootX - GameConst::SeeObstacleDistance - x;
    return std::max(0.f, gap) / std::max(Obstacle::RunnerSpeedForDelay(c), 1.f);
}

/// The obstacle's root on the track (a group's members hang below theirs).
const Obstacle& TrackRoot(const Obstacle& o)
{
    const engine::Transform* p = o.transform().Parent();
    const Obstacle* root = p ? p->Object().GetComponentInParent<Obstacle>() : nullptr;
    return root ? *root : o;
}
} // namespace

bool LeapPlanner::Reads(const Obstacle& o)
{
    if (!o.Visible() || !o.gameObject().ActiveInHierarchy()) return false;
    return dynamic_cast<const MovingObstacle*>(&o) || dynamic_cast<const SpinningObstacle*>(&o) ||
           dynamic_cast<const RollerObstacle*>(&o);
}

float LeapPlanner::AngleAfter(float lo, int holdFrames)
{
    return lo + 0.001f + GameConst::LineSpeed * kPlanFrame * static_cast<float>(holdFrames);
}

int LeapPlanner::HoldFor(float lo, float angle)
{
    const float step = GameConst::LineSpeed * kPlanFrame;
    return std::max(1, static_cast<int>(std::ceil((angle - lo - 0.001f) / step - 1e-4f)));
}

void LeapPlanner::Read(const Character& player, const Obstacle& o, const Gameplay& gp)
{
    ++question_;
    player_ = &player;
    runnerAt_ = player.transform().Position();
    speed_ = std::max(player.Speed(), 1.f);
    // The ground run ahead: a runner slower than its base speed gains base units/s every second
    // (getting up); one faster is a nitro winding down, out-quad from the boost speed to the base
    // over one second.
    const float base = std::max(player.baseSpeed, 1.f), v0 = player.Speed();
    const float boost = static_cast<float>(GameConst::BoostSpeed);
    const float slowFor = v0 < base ? (base - std::max(v0, 0.f)) / base : 0.f;
    const float fastFor = v0 > base && boost > base ? std::sqrt(std::min(1.f, (v0 - base) / (boost - base))) : 0.f;
    for (int k = 0; k < Samples; ++k) {
        const float t = static_cast<float>(k) * kSample;
        float x = base * t;
        if (slowFor > 0) {
            const float s = std::min(t, slowFor);
            x = std::max(v0, 0.f) * s + 0.5f * base * s * s + base * (t - s);
        } else if (fastFor > 0) {
            const float s = std::min(t, fastFor), c = boost - base;
            x = base * t + c / 3 * (fastFor * fastFor * fastFor - (fastFor - s) * (fastFor - s) * (fastFor - s));
        }
        ground_[static_cast<std::size_t>(k)] = x;
    }
    boxOffset_ = {0, -0.6f, 0};
    half_ = {2, 1.8f, 1};
    if (const auto* box = player.gameObject().GetComponent<engine::BoxCollider>()) {
        boxOffset_ = box->Center();
        half_ = box->Size() * 0.5f;
    }
    const bool high = gp.PowerUps() == Gameplay::PowerUpsType::HighJump;
    v0_ = high ? GameConst::HighJumpStartVelocity : GameConst::StartVelocity;
    lo_ = high ? gp.MinJetpackAngle() : GameConst::MinAngle;

    // The volumes as they stand now.
    std::array<Volume, MaxVolumes> now{};
    count_ = 0;
    const auto* roller = dynamic_cast<const RollerObstacle*>(&o);
    ForEachHitBox(o.gameObject(), [&](const engine::BoxCollider& box) {
        if (count_ == MaxVolumes) return;
        const engine::Transform& t = box.transform();
        const engine::Vector3 hs = box.Size() * 0.5f;
        const engine::Matrix4& m = t.LocalToWorld();
        const engine::Vector3 wx = engine::Vector3(m[0]) * hs.x;
        const engine::Vector3 wy = engine::Vector3(m[1]) * hs.y;
        const engine::Vector3 wz = engine::Vector3(m[2]) * hs.z;
        Volume v;
        v.centre = t.TransformPoint(box.Center());
        if (roller) {
            // A log turns about z as it rolls: its square section reaches its half diagonal.
            const float r = std::sqrt(wx.x * wx.x + wx.y * wx.y + wy.x * wy.x + wy.y * wy.y);
            v.half = {r, r, std::abs(wx.z) + std::abs(wy.z) + std::abs(wz.z)};
        } else if (std::abs(wx.y) + std::abs(wx.z) <= 1e-3f * std::abs(wx.x)) {
            // Turned about x only (or not at all): the exact turned rectangle.
            v.half = {std::abs(wx.x), glm::length(wy), glm::length(wz)};
            v.phi = std::atan2(wy.z, wy.y);
        } else { // anything else: the box that holds it
            v.half = {std::abs(wx.x) + std::abs(wy.x) + std::abs(wz.x),
                      std::abs(wx.y) + std::abs(wy.y) + std::abs(wz.y),
                      std::abs(wx.z) + std::abs(wy.z) + std::abs(wz.z)};
        }
        now[static_cast<std::size_t>(count_++)] = v;
    });

    // How they move: read the phase once, then lay out every sample.
    const Obstacle& root = TrackRoot(o);
    const auto* mover = dynamic_cast<const MovingObstacle*>(&o);
    const auto* spinner = dynamic_cast<const SpinningObstacle*>(&o);
    float loopNow = 0; // a gate: s into its loop now; negative: it is set going in -loopNow s
    engine::Vector3 moverAt{0};
    const engine::Transform* moverParent = nullptr;
    if (mover) {
        moverAt = mover->transform().Position();
        moverParent = mover->transform().Parent();
        loopNow = mover->LoopElapsed();
        if (loopNow < 0) {
            // The first runner of its lane to come near sets it going.
            float starts = -1;
            for (const engine::Ref<Character>& ref : gp.Characters())
                if (const Character* c = ref.Get(); c && c->lane == player.lane) {
                    const float in = ComesNearIn(*c, root);
                    if (in >= 0 && (starts < 0 || in < starts)) starts = in;
                }
            loopNow = starts < 0 ? -1e9f : -starts;
        }
    }
    const engine::Vector3 pivot = o.transform().Position();
    const float omega = SpinningObstacle::TurnDegrees / SpinningObstacle::TurnSeconds * engine::math::Deg2Rad;
    float rollV = 0, drag = 0, pushDv = 0;
    std::array<float, kMaxPushes> pushAt{};
    int pushes = 0;
    if (roller) {
        if (const engine::Rigidbody* body = roller->rb.Get()) {
            rollV = body->Velocity().x;
            drag = body->Drag();
            pushDv = RollerObstacle::NearPush / std::max(body->Mass(), 0.01f) * kPhysicsStep;
        }
        // Every runner that comes near pushes it once more towards the runners.
        for (const engine::Ref<Character>& ref : gp.Characters())
            if (const Character* c = ref.Get(); c && pushes < kMaxPushes) {
                const float in = ComesNearIn(*c, root);
                if (in >= 0) pushAt[static_cast<std::size_t>(pushes++)] = in;
            }
    }
    const auto travel = [drag](float v, float dt) { return drag > 0 ? v * (1 - std::exp(-drag * dt)) / drag : v * dt; };

    approach_ = Samples;
    for (int k = 0; k < Samples; ++k) {
        const float t = static_cast<float>(k) * kSample;
        engine::Vector3 shift{0};
        if (mover && loopNow + t > 0) {
            const engine::Vector3 local = mover->LocalPositionAt(loopNow + t);
            shift = (moverParent ? moverParent->TransformPoint(local) : local) - moverAt;
        }
        float turn = spinner ? omega * t : 0.f;
        if (roller) {
            shift.x = travel(rollV, t);
            for (int p = 0; p < pushes; ++p)
                if (pushAt[static_cast<std::size_t>(p)] < t)
                    shift.x += travel(pushDv, t - pushAt[static_cast<std::size_t>(p)]);
        }
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < count_; ++i) {
            Volume v = now[static_cast<std::size_t>(i)];
            if (turn != 0) {
                const float cs = std::cos(turn), sn = std::sin(turn);
                const float y = v.centre.y - pivot.y, z = v.centre.z - pivot.z;
                v.centre.y = pivot.y + y * cs - z * sn;
                v.centre.z = pivot.z + y * sn + z * cs;
                v.phi += turn;
            }
            v.centre += shift;
            v.cs = std::cos(v.phi);
            v.sn = std::sin(v.phi);
            volumes_[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)] = v;
            lo = std::min(lo, v.centre.x - v.half.x);
            hi = std::max(hi, v.centre.x + v.half.x);
        }
        minX_[static_cast<std::size_t>(k)] = lo;
        maxX_[static_cast<std::size_t>(k)] = hi;
        const float front = runnerAt_.x + boxOffset_.x + half_.x + ground_[static_cast<std::size_t>(k)];
        if (approach_ == Samples && lo - front < Enough) approach_ = k;
    }
}

const LeapPlanner::Flight& LeapPlanner::FlightFor(int hold)
{
    const auto h = static_cast<std::size_t>(std::clamp(hold, 0, MaxHolds));
    Flight& f = flights_[h];
    if (flightQuestion_[h] == question_) return f;
    flightQuestion_[h] = question_;
    f.angle = AngleAfter(lo_, hold);
    const float flight = player_->GetJumpTime(f.angle, v0_);
    const float played = player_->CustomJumpTime(f.angle, flight);
    const float rate = played > 0 ? flight / played : 1; // model s per played s
    f.samples = std::min(Samples - 1, static_cast<int>(std::ceil(played / kSample)));
    for (int j = 0; j <= f.samples; ++j) {
        const float tm = std::min(flight, static_cast<float>(j) * kSample * rate);
        const engine::Vector2 off = JumpModel::Position(f.angle, v0_, tm);
        f.x[static_cast<std::size_t>(j)] = off.x;
        f.y[static_cast<std::size_t>(j)] = off.y;
    }
    const engine::Vector2 land = JumpModel::Position(f.angle, v0_, flight);
    f.landX = land.x;
    f.landY = land.y;
    return f;
}

float LeapPlanner::Evaluate(int pressIn, int holdFrames, float bound)
{
    const Flight& f = FlightFor(holdFrames);
    // The runner leaves the ground in the frame of the release, having run every frame up to it.
    const int takeOff = 2 * (pressIn + holdFrames + 1);
    const float xTakeOff = runnerAt_.x + ground_[static_cast<std::size_t>(std::min(takeOff, Samples - 1))];
    const int landed = std::min(takeOff + f.samples, Samples - 1);
    float worst = Enough;
    for (int k = std::min(approach_, takeOff); k < Samples; ++k) {
        engine::Vector3 c = runnerAt_ + boxOffset_;
        if (k < takeOff) {
            c.x += ground_[static_cast<std::size_t>(k)];
        } else if (const int j = k - takeOff; j <= f.samples) {
            c.x = xTakeOff + f.x[static_cast<std::size_t>(j)] + boxOffset_.x;
            c.y += f.y[static_cast<std::size_t>(j)];
        } else {
            c.x = xTakeOff + f.landX + boxOffset_.x + ground_[static_cast<std::size_t>(k)] -
                  ground_[static_cast<std::size_t>(landed)];
            c.y += f.landY;
        }
        const auto ks = static_cast<std::size_t>(k);
        if (c.x - half_.x > maxX_[ks]) break;               // past every volume
        if (minX_[ks] - (c.x + half_.x) >= worst) continue; // still too far along x to matter
        for (int i = 0; i < count_; ++i)
            worst = std::min(worst, Gap(c, half_, volumes_[ks][static_cast<std::size_t>(i)]));
        if (worst < bound) return worst; // worse than the best so far: no need to finish
    }
    return worst;
}

float LeapPlanner::Margin(const Character& player, const Obstacle& o, const Gameplay& gp, int pressIn, int holdFrames)
{
    Read(player, o, gp);
    return Evaluate(pressIn, holdFrames, -1e9f);
}

int LeapPlanner::TakeOffFrameAt(float x) const
{
    // The first frame whose take-off (two samples a frame, one frame of running more) reaches x.
    for (int k = 0; k < Samples; k += 2)
        if (runnerAt_.x + ground_[static_cast<std::size_t>(k)] >= x) return std::max(0, k / 2 - 1);
    return Samples / 2 - 1;
}

LeapPlanner::Leap LeapPlanner::Best(const Character& player, const Obstacle& o, const Gameplay& gp)
{
    Read(player, o, gp);
    return Search(o, gp, false);
}

LeapPlanner::Leap LeapPlanner::BestPressedNow(const Character& player, const Obstacle& o, const Gameplay& gp)
{
    Read(player, o, gp);
    if (count_ == 0) return {};
    return Search(o, gp, true);
}

LeapPlanner::Leap LeapPlanner::Search(const Obstacle& o, const Gameplay& gp, bool now)
{
    Leap best;
    const float hi = gp.PowerUps() == Gameplay::PowerUpsType::HighJump ? gp.MaxJetpackAngle() : GameConst::MaxAngle;
    const int maxHold = std::min(MaxHolds, HoldFor(lo_, hi - 0.5f));
    const float designedAngle = (o.MinAngle() + o.MaxAngle()) / 2;
    const int designed = std::clamp(HoldFor(lo_, designedAngle), 1, maxHold);
    const float startX = o.StartX();
    const float ox = o.transform().Position().x;
    const int firstTakeOff = std::max(0, TakeOffFrameAt(ox - Reach));
    const int lastTakeOff = std::min(Samples / 2 - 1, TakeOffFrameAt(ox + 2));
    float bestCost = 1e9f;
    // Among equally clear leaps the one nearest the designed leap (the middle of the good range,
    // from StartX) wins.
    const auto consider = [&](int press, int hold) {
        const float m = Evaluate(press, hold, best.margin);
        if (m < best.margin) return;
        const float angle = AngleAfter(lo_, hold);
        const float takeOffX =
            runnerAt_.x + ground_[static_cast<std::size_t>(std::min(2 * (press + hold + 1), Samples - 1))];
        const float cost = std::abs(angle - designedAngle) + 2 * std::abs(takeOffX - startX); // degrees, units
        if (m > best.margin || cost < bestCost) {
            best = {true, press, hold, angle, m};
            bestCost = cost;
        }
    };
    if (now) {
        for (int hold = 1; hold <= maxHold; ++hold) consider(0, hold);
        return best;
    }
    // A coarse pass out from the designed angle (so a good bound is found early), then the
    // neighbours of the best one.
    constexpr int kCoarse = 3;
    for (int step = 0; step <= 2 * maxHold; ++step) {
        const int hold = designed + (step % 2 ? (step + 1) / 2 : -step / 2);
        if (hold < 1 || hold > maxHold || hold % 2 != designed % 2) continue;
        for (int takeOff = std::max(firstTakeOff, hold); takeOff <= lastTakeOff; takeOff += kCoarse)
            consider(takeOff - hold, hold);
    }
    if (!best.found) return best;
    const Leap coarse = best;
    for (int hold = std::max(1, coarse.holdFrames - 1); hold <= std::min(maxHold, coarse.holdFrames + 1); ++hold)
        for (int d = -kCoarse + 1; d < kCoarse; ++d) {
            const int press = coarse.pressIn + coarse.holdFrames - hold + d;
            if (press >= 0) consider(press, hold);
        }
    return best;
}
