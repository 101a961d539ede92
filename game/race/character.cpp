#include "game/race/character.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "game/presentation/feedback.h"
#include "game/race/gameplay.h"
#include "game/race/hole.h"
#include "game/race/obstacle.h"
#include "game/race/rider.h"

Character::Character()
{
    // Room for every obstacle of a long level, so the race never grows the list mid-frame.
    nearHitList.reserve(64);
}
Character::~Character() = default;

// ---- set-up ---------------------------------------------------------------------------------

void Character::Start()
{
    RandomIdle();
    StartIdleLoop();
}

void Character::StartIdleLoop()
{
    idleTween.Kill();
    idleTween = engine::Tweens::DelayedCall(2, [this] { RandomIdle(); }).SetLoops(-1).SetLink(*this);
}

void Character::RandomIdle()
{
    SetTrigger(idles[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(idles.size())))]);
}

void Character::StopRandomizingIdle()
{
    idleTween.Kill();
    idleTween.Reset();
}

void Character::Init(const engine::Prefab* riderTemplate)
{
    ChangeRider(riderTemplate);
    const float z = transform().Position().z;
    lane = z > 1 ? Lane::Top : z < -1 ? Lane::Bot : Lane::Mid;
    if (enemy)
        if (engine::LineRenderer* line = lineRenderer.Get()) line->gameObject().SetActive(false);
    t = engine::Time::TimeSinceLevelLoad();
    if (engine::Animator* a = animator.Get()) a->SetBool("auto_run", true);
    // The nitro effects first show mid-race: their particle room is made now.
    for (auto& fx : powerUpsFxList)
        if (engine::SceneObject* o = fx.Get())
            for (engine::ParticleSystem* ps : o->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Prewarm();
}

void Character::ChangeRider(const engine::Prefab* riderTemplate)
{
    engine::SceneObject* mount = riderTransform.Get();
    if (!mount) {
        engine::Log::Errorf("[Character] '{}' has no rider mount; the rider is not shown", gameObject().Name());
        return;
    }
    engine::Transform& mt = mount->transform();
    while (mt.ChildCount() > 0) world().DestroyImmediate(&mt.GetChild(mt.ChildCount() - 1)->Object());
    rider_.Reset();
    if (!riderTemplate) return;
    engine::SceneObject& copy = engine::Instantiate(*riderTemplate, &mt);
    ::Rider* r = copy.GetComponent<::Rider>();
    if (!r) engine::Log::Errorf("[Character] rider template '{}' carries no Rider", riderTemplate->File());
    if (r) {
        rider_ = r;
        r->Init();
        r->Refresh(enemy);
    }
    copy.transform().SetLocalPosition({0, 0, 0});
}

::Rider* Character::Rider() const { return rider_.Get(); }

void Character::StartRacing()
{
    StopRandomizingIdle();
    SetTrigger("run");
    state = State::Running;
    ResetProgress();
}

bool Character::CheckNearHit(int64_t id) const
{
    return std::find(nearHitList.begin(), nearHitList.end(), id) != nearHitList.end();
}

void Character::AddNearHit(int64_t id) { nearHitList.push_back(id); }

void Character::OnNearObstacle(Obstacle* obstacle)
{
    if (!obstacle) return;
    if (enemy) {
        obstacle->BotFeedback(*this);
        return;
    }
    if (IsNitroBoost() && typeid(*obstacle) == typeid(Hole)) obstacle->BotFeedback(*this);
}

void Character::OnTriggerEnter(engine::Collider& other)
{
    engine::SceneObject& obj = other.gameObject();
    if (obj.Layer() != GameConst::PlayerTriggerLayer) return;
    // The volume may sit on a part of the obstacle (a blade, a trunk); the obstacle is its owner.
    if (Obstacle* o = obj.GetComponentInParent<Obstacle>()) o->OnHit(*this);
}

// ---- properties -----------------------------------------------------------------------------

void Character::SetIsSleep(bool sleep)
{
    isSleep = sleep;
    if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(sleep);
}

bool Character::IsNitroBoost() const
{
    const Gameplay* gp = Gameplay::Instance();
    return gp && gp->PowerUps() == Gameplay::PowerUpsType::NitroBoost;
}

bool Character::Invisible() const { return IsNitroBoost() || startHighJump; }

bool Character::PlayerFeels() const
{
    const Gameplay* gp = Gameplay::Instance();
    return !enemy && state != State::Finish && !(gp && gp->IsWon());
}

Obstacle* Character::CurrentHole() { return currentHole_.Get(); }

void Character::SetCurrentHole(Obstacle* h) { currentHole_ = h; }

float Character::StartVelocityFor() const
{
    if (enemy) return GameConst::StartVelocity;
    const Gameplay* gp = Gameplay::Instance();
    return gp && gp->PowerUps() == Gameplay::PowerUpsType::HighJump ? GameConst::HighJumpStartVelocity
                                                                    : GameConst::StartVelocity;
}

void Character::SetVelocity(const engine::Vector3& v)
{
    if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(v);
}

void Character::SetTrigger(std::string_view name)
{
    if (engine::Animator* a = animator.Get()) a->SetTrigger(name);
}

void Character::SetAnimSpeed(float s)
{
    if (engine::Animator* a = animator.Get()) a->speed = s;
}

void Character::ShowLine(bool show)
{
    engine::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    line->gameObject().SetActive(show);
    if (show) {
        line->SetPositionCount(0);
        line->SetEnabled(true);
    }
}

// ---- frame step -----------------------------------------------------------------------------

void Character::DoFrame()
{
    UpdateAI();
    if (!enemy) CheckNitroExpiry();
    if (engine::Input::GetWorldPointerDown()) angle = minAngle;
    if (!enemy && touched && engine::Input::GetWorldPointerCanceled()) CancelAim();
    if (state == State::Idle) return;

    if (speed < baseSpeed) {
        speed += baseSpeed / (1.f / engine::Time::DeltaTime());
        speed = std::min(speed, baseSpeed);
    }
    const engine::Vector3 pos = transform().Position();
    if (pos.y < -10) Respawn();
    if (jumpBack) {
        SetVelocity({-5, -10, 0});
        return;
    }
    if (jumpToHole) UpdateHoleLanding();

    if (state != State::Running) ResetProgress();
    switch (state) {
    case State::Running:
        if (DropAtHoleEdge()) {
            SetVelocity({speed, -15, 0});
            break;
        }
        BrakePastFinish();
        if (state != State::Running) break;
        KeepMoving();
        if (!enemy) AimInput();
        if (state == State::Running) {
            const engine::Rigidbody* body = rb.Get();
            SetVelocity({speed, body ? body->Velocity().y : 0.f, 0});
        }
        break;
    case State::Free: SetVelocity({speed, -15, 0}); break;
    default: break;
    }
}

void Character::BrakePastFinish()
{
    const Gameplay* gp = Gameplay::Instance();
    const float x = transform().Position().x;
    if (!gp || !gp->PastFinish(x)) return;
    const float left = gp->FinishStopX() - x;
    // The speed of an even braking that ends at the stand.
    speed = std::min(speed, std::sqrt(2 * kFinishBrake * std::max(left, 0.f)));
    if (left > 0.05f && speed > 0.5f) return;
    speed = 0;
    const engine::Rigidbody* body = rb.Get();
    SetVelocity({0, body ? body->Velocity().y : 0.f, 0});
    StopSweep();
    ShowLine(false);
    touched = false;
    state = State::Idle;
    RandomIdle();
    StartIdleLoop();
}

void Character::ResetProgress()
{
    progressMark_ = transform().Position().x;
    stalledFor_ = 0;
}

void Character::KeepMoving()
{
    const float x = transform().Position().x;
    if (isSleep || x >= progressMark_ + kMinProgress) {
        ResetProgress();
        return;
    }
    stalledFor_ += engine::Time::DeltaTime();
    if (stalledFor_ < kMaxStall) return;
    const engine::Vector3 p = transform().Position();
    if (p.y < 0) {
        // Down in a pit, held against its far wall: it is out of the road as if it had dropped
        // through, and goes back the way a fall into a hole does.
        engine::Log::Warningf("[Character] '{}' made no progress for {} s in a pit at x {:.1f}; put back behind it",
                              gameObject().Name(), kMaxStall, x);
        Respawn();
        return;
    }
    // Something on the road (a seam, a piece's edge, debris) holds the body: lift it back onto
    // the road at the running height, where it runs on.
    engine::Log::Warningf("[Character] '{}' made no progress for {} s at x {:.1f}; put back on the road",
                          gameObject().Name(), kMaxStall, x);
    transform().SetPosition({p.x, groundY, p.z});
    SetVelocity({speed, 0, 0});
    ResetProgress();
}

void Character::AimInput()
{
    Gameplay* gp = Gameplay::Instance();
    const bool nitro = IsNitroBoost();
    if (engine::Input::GetWorldPointer() && touched && !nitro) {
        jumpTime = GetJumpTime(angle, StartVelocityFor());
        if (sweep_.IsRunning()) DrawJumpLine();
    }
    if (engine::Input::GetWorldPointerDown() && !nitro && !Gameplay::JumpTutorial()) {
        touched = true;
        StopSweep();
        float startAngle = GameConst::MinAngle;
        if (gp && gp->PowerUps() == Gameplay::PowerUpsType::HighJump) {
            minAngle = gp->MinJetpackAngle();
            maxAngle = gp->MaxJetpackAngle();
            startAngle = gp->MinJetpackAngle();
        } else {
            minAngle = GameConst::MinAngle;
            maxAngle = GameConst::MaxAngle;
        }
        sweep_ = engine::StartRoutine(*this, LoopAngle(startAngle));
        ShowLine(true);
        Feedback::AimStarted();
    }
    if (engine::Input::GetWorldPointerUp() && touched && !nitro) {
        touched = false;
        Jump(angle);
        if (engine::LineRenderer* line = lineRenderer.Get()) line->gameObject().SetActive(false);
        if (gp && gp->PowerUps() == Gameplay::PowerUpsType::HighJump) {
            startHighJump = true;
            gp->ZoomOut();
        }
    }
}

engine::Routine Character::LoopAngle(float startAngle)
{
    angle = startAngle + 0.001f;
    directionOfRotation = 1;
    for (;;) {
        if (angle <= minAngle) {
            co_await engine::WaitForSeconds(sleepTimeInLoop);
            angle = minAngle;
            directionOfRotation = -directionOfRotation;
        } else if (angle >= maxAngle) {
            co_await engine::WaitForSeconds(sleepTimeInLoop);
            angle = maxAngle;
            directionOfRotation = -directionOfRotation;
        }
        angle += engine::Time::DeltaTime() * static_cast<float>(directionOfRotation) * GameConst::LineSpeed;
        co_await engine::WaitForEndOfFrame();
    }
}

void Character::StopSweep()
{
    sweep_.Stop();
    sweep_ = {};
}

void Character::CancelAim()
{
    touched = false;
    StopSweep();
    angle = minAngle;
    if (engine::LineRenderer* line = lineRenderer.Get()) line->gameObject().SetActive(false);
}

// ---- jumps ----------------------------------------------------------------------------------

void Character::Jump(float jumpAngle)
{
    StopSweep();
    engine::Time::SetTimeScale(1);
    if (state == State::Jumping) return;
    state = State::Jumping;
    jumpTween.Kill();
    JumpAnimation(angle);

    jumpTakeOff_ = transform().Position();
    jumpAngle_ = jumpAngle;
    jumpV0_ = StartVelocityFor();
    jumpTime = GetJumpTime(jumpAngle, jumpV0_);
    const float duration = CustomJumpTime(jumpAngle, jumpTime);
    if (PlayerFeels())
        Feedback::TookOff(jumpTakeOff_, !enemy && jumpV0_ == static_cast<float>(GameConst::HighJumpStartVelocity));
    jumpTween =
        engine::Tweens::Virtual(0, jumpTime, duration,
                                [this](float tt) {
                                    timeInJump = tt;
                                    if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(true);
                                    const engine::Vector2 off = GetPosition(jumpAngle_, jumpV0_, tt);
                                    engine::Transform& tr = transform();
                                    tr.SetPosition({jumpTakeOff_.x + off.x, jumpTakeOff_.y + off.y, tr.Position().z});
                                })
            .SetEase(engine::Ease::Linear)
            .SetLink(*this)
            .OnComplete([this] {
                StopJumpThenRun();
                if (enemy) return;
                if (PlayerFeels()) Feedback::Landed(!jumpToHole);
                Gameplay* gp = Gameplay::Instance();
                if (gp && gp->PowerUps() == Gameplay::PowerUpsType::HighJump && startHighJump) {
                    gp->SetPowerUps(Gameplay::PowerUpsType::None);
                    startHighJump = false;
                    gp->ZoomIn();
                }
            });
}

void Character::BotJump(float jumpAngle)
{
    if (state == State::Finish) return;
    jumpTime = GetJumpTime(jumpAngle, GameConst::StartVelocity);
    Jump(jumpAngle);
}

void Character::StopJump()
{
    jumpTween.Kill();
    if (engine::Rigidbody* body = rb.Get()) body->SetIsKinematic(false);
}

void Character::StopJumpThenRun()
{
    if (enemy || !IsNitroBoost()) {
        StopJump();
        SetTrigger("run");
    }
    state = State::Running;
}

void Character::JumpAnimation(float a)
{
    const int r = engine::Random::Range(1, 3);
    const Gameplay* gp = Gameplay::Instance();
    if (gp && gp->PowerUps() == Gameplay::PowerUpsType::HighJump) {
        SetTrigger(r == 1 ? "super_high_jump_1" : "super_high_jump_2");
    } else if (a > 60) {
        rotateTween.Kill();
        if (r == 1) {
            if (engine::SceneObject* m = model.Get()) {
                const float z = m->transform().LocalEulerAngles().z;
                rotateTween = engine::Tweens::LocalRotate(m->transform(), {0, 0, z - 720.1f}, 0.9f,
                                                          engine::RotateMode::FastBeyond360);
            }
        } else {
            SetTrigger("high_jump");
        }
    } else {
        SetTrigger(a > 40 ? "mid_jump" : "low_jump");
    }
}

// ---- jump model -----------------------------------------------------------------------------

engine::Vector2 Character::GetPosition(float a, float v0, float time) const { return JumpModel::Position(a, v0, time); }

engine::Vector2 Character::GetVelocity(float a, float v0, float time) const { return JumpModel::Velocity(a, v0, time); }

float Character::GetJumpTime(float a, float v0) const { return JumpModel::FlightTime(a, v0, startH); }

float Character::CustomJumpTime(float a, float flightTime) const
{
    const Gameplay* gp = Gameplay::Instance();
    return JumpModel::PlayedDuration(a, flightTime, gp ? gp->JumpDurationFactors() : JumpFactors{});
}

void Character::DrawJumpLine()
{
    engine::LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    const int m = JumpModel::PreviewPointCount(jumpTime);
    line->SetPositionCount(std::max(m, 0));
    if (m <= 0) return;
    const float v0 = StartVelocityFor();
    const float r = angle * JumpModel::DegToRad;
    const float c = std::cos(r), s = std::sin(r);
    const engine::Vector3 p = transform().Position();
    for (int i = 0; i < m; ++i) {
        const float ti = JumpModel::PreviewPointTime(i, m, jumpTime);
        line->SetPosition(i, {p.x + v0 * c * ti, p.y + v0 * s * ti - 10.f * ti * ti, p.z});
    }
}

void Character::DrawJumpLine(float a)
{
    jumpTime = GetJumpTime(a, GameConst::StartVelocity);
    if (const engine::LineRenderer* line = lineRenderer.Get(); line && !line->gameObject().ActiveSelf()) ShowLine(true);
    DrawJumpLine();
}
