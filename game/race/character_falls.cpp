// The runner's falls and get-ups, holes, power-up effects and the end of its race.
#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/line_renderer.h"
#include "engine/tween/tweens.h"
#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/hole.h"
#include "game/race/obstacle.h"

void Character::Fall(Obstacle* obstacle)
{
    if (!enemy && Invisible()) return;
    if (obstacle && state != State::Fall && PlayerFeels()) Feedback::Crashed(transform().Position());
    StopJump();
    FallAnimation(angle);
    state = State::Fall;
    KillModelTweens();
    if (!enemy && obstacle) {
        if (Gameplay* gp = Gameplay::Instance()) {
            std::vector<int>& fails = gp->FailList();
            if (std::find(fails.begin(), fails.end(), obstacle->Index()) == fails.end()) {
                ++failCount_;
                fails.push_back(obstacle->Index());
            }
        }
    }
}

void Character::FallAnimation(float a)
{
    if (state == State::Fall) return;
    engine::Vector2 d;
    if (state == State::Running) {
        SetTrigger(engine::Random::Range(1, 3) == 1 ? "walk_fall_1" : "walk_fall_2");
        fallTime = 2;
        d = {baseSpeed, 0};
    } else {
        if (a > 60) {
            SetTrigger("high_jump_fall");
            fallTime = 1;
        } else if (a > 40) {
            SetTrigger("mid_jump_fall");
            fallTime = 1.5f;
        } else {
            SetTrigger("low_jump_fall");
            fallTime = 1.75f;
        }
        // The jump's velocity at the time reached, always at v0 24 (also after a high jump).
        const float r = a * JumpModel::DegToRad;
        d = {24.f * std::cos(r), 24.f * std::sin(r) - 20.f * timeInJump};
    }
    const float len = glm::length(d);
    const engine::Vector2 v = len > 0 ? d / len * 11.f : engine::Vector2(0.f);
    SetVelocity({v.x, v.y, 0});
    getUpTween.Kill();
    getUpTween = engine::Tweens::DelayedCall(fallTime, [this] { GetUp(); }).SetLink(*this);
}

void Character::GetUp()
{
    if (engine::SceneObject* m = model.Get()) m->transform().SetLocalEulerAngles({0, 0, 0});
    speed = 0;
    state = State::Running;
}

void Character::KillModelTweens()
{
    if (engine::SceneObject* m = model.Get()) engine::Tweens::Kill(m);
}

// ---- holes ----------------------------------------------------------------------------------

void Character::InHole(Hole* h)
{
    hole = h;
    if (!enemy) currentHole_ = h;
    if (state == State::Jumping) {
        jumpToHole = true;
        return;
    }
    jumpBack = false;
    SetTrigger("jump");
    if (state != State::Free && PlayerFeels()) Feedback::FellIntoHole(transform().Position());
    state = State::Free;
}

void Character::OutHole()
{
    jumpToHole = false;
    jumpBack = false;
    if (!enemy) currentHole_.Reset();
}

void Character::UpdateHoleLanding()
{
    const Hole* h = hole.Get();
    if (!h) return;
    const engine::Vector3 p = transform().Position();
    const float hx = h->transform().Position().x;
    if (jumpBack || !(p.y < groundY && hx + radius < p.x && p.x < hx + Hole::radius - radius)) return;
    jumpBack = true; // landed in the gap: it drops back
    if (PlayerFeels()) Feedback::FellIntoHole(p);
}

bool Character::DropAtHoleEdge()
{
    // A jump that lands in the gap sinks back, but the hole's volume may report the runner out
    // as the landing hands the body back to physics: it then runs on in the gap, and friction
    // holds its box against the far wall just below the road. Over the gap and sunk, yet not
    // down in the pit (the no-progress guard puts that back), it drops in and is put back.
    Hole* h = hole.Get();
    if (!h || !h->gameObject().ActiveInHierarchy()) return false;
    const engine::Vector3 p = transform().Position();
    const float hx = h->transform().Position().x;
    constexpr float kSunk = 0.1f;  // below the running height: nothing carries it
    constexpr float kSlop = 0.25f; // the box's front may sit this far into the far wall
    const bool overGap = p.x >= hx - Hole::radius + radius && p.x <= hx + Hole::radius - radius + kSlop;
    const bool atEdge = p.y < groundY - kSunk && p.y > 0;
    if (!overGap || !atEdge) return false;
    InHole(h);
    return true;
}

void Character::RecordFailure(int obstacleIndex)
{
    if (Gameplay* gp = Gameplay::Instance()) gp->FailList().push_back(obstacleIndex);
    ++failCount_;
}

void Character::Respawn()
{
    engine::Transform& tr = transform();
    const engine::Vector3 p = tr.Position();
    // Put down at the running height with no fall left in it: a body set even a little into
    // the road catches the next road piece's edge at a seam and runs on the spot.
    tr.SetPosition({p.x - 50, groundY, p.z});
    SetVelocity({speed, 0, 0});
    state = State::Running;
    ResetProgress();
    SetTrigger("run");
    jumpToHole = false;
    jumpBack = false;
    // Back behind obstacles it has already reacted to (the hole it fell into first): it reacts to
    // them again, or nothing would schedule a bot's jump over that hole.
    nearHitList.clear();
    if (engine::LineRenderer* line = lineRenderer.Get()) line->gameObject().SetActive(false);
    if (!enemy) {
        if (Obstacle* h = currentHole_.Get()) {
            RecordFailure(h->Index());
            currentHole_.Reset();
        }
    }
}

// ---- power-ups ------------------------------------------------------------------------------

void Character::NitroBoost()
{
    baseSpeed = GameConst::BoostSpeed;
    powerUpsStartTime = engine::Time::TimeSinceLevelLoad();
    SetAnimSpeed(1.6f);
    if (Gameplay* gp = Gameplay::Instance()) gp->SetWind(25);
    for (auto& fx : powerUpsFxList)
        if (engine::SceneObject* o = fx.Get()) o->SetActive(true);
    // The runner stays upright, galloping faster (the draw that once chose a roll or a spin stays,
    // so a seed replays the same race).
    (void)engine::Random::Range(0, 2);
    SetTrigger("run");
}

void Character::CheckNitroExpiry()
{
    if (!IsNitroBoost()) return;
    if (engine::Time::TimeSinceLevelLoad() - powerUpsStartTime > powerUpsTime) {
        StopNitroBoost();
        if (Gameplay* gp = Gameplay::Instance()) gp->SetPowerUps(Gameplay::PowerUpsType::None);
    }
}

void Character::StopNitroBoost()
{
    if (PlayerFeels()) Feedback::NitroEnded();
    SetTrigger("run");
    baseSpeed = GameConst::NormalSpeed;
    SetAnimSpeed(1);
    if (Gameplay* gp = Gameplay::Instance()) gp->SetWind(0);
    for (auto& fx : powerUpsFxList)
        if (engine::SceneObject* o = fx.Get()) o->SetActive(false);
    speedDownTween.Kill();
    speedDownTween = engine::Tweens::To([this] { return speed; }, [this](float v) { speed = v; },
                                        static_cast<float>(GameConst::NormalSpeed), 1)
                         .SetLink(*this);
}

void Character::Freeze()
{
    SetAnimSpeed(0);
    SetVelocity({0, 0, 0});
}

void Character::UnFreeze() { SetAnimSpeed(1); }

// ---- end of the race ------------------------------------------------------------------------

void Character::Finish()
{
    state = State::Finish;
    getUpTween.Kill();
    jumpTween.Kill();
    rotateTween.Kill();
    KillModelTweens();
    engine::Tweens::Kill(&gameObject());
    if (engine::Rigidbody* body = rb.Get()) {
        body->SetIsKinematic(false);
        body->SetVelocity({0, 0, 0});
    }
    transform().SetEulerAngles({0, 0, 0});
    RandomIdle();
    StartIdleLoop();
}

void Character::FinishJumpAndFall()
{
    if (engine::Animator* a = animator.Get()) a->SetBool("auto_run", false);
    getUpTween.Kill();
    jumpTween.Kill();
    rotateTween.Kill();
    KillModelTweens();
    engine::Tweens::Kill(&gameObject());
    engine::Transform& tr = transform();
    const engine::Vector3 p = tr.Position();
    const Gameplay* gp = Gameplay::Instance();
    tr.SetPosition({(gp ? gp->FinishX() : p.x) + 35, p.y, p.z});
    angle = 60;
    BotJump(60);
    engine::Tweens::DelayedCall(jumpTime * 0.8f, [this] {
        Fall(nullptr);
        getUpTween.Kill();
    }).SetLink(*this);
    state = State::Finish;
}
