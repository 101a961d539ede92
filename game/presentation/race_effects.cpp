#include "game/presentation/race_effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_layout.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"

namespace
{
constexpr float kTau = 6.2831853f;
constexpr float kBobHeight = 14; ///< canvas units the arrow bobs up and down
constexpr float kBobPerSecond = 1.6f;
constexpr float kMarkerLift = 30; ///< canvas units between the pointed place and the arrow's tip
constexpr float kTagGap = 12;     ///< canvas units between the runner's feet and the podium's "YOU" tag
constexpr float kOopsIn = 0.25f;  ///< seconds the "OOPS!" pops in
constexpr float kOopsHold = 0.9f; ///< seconds it stays
constexpr float kTurnSeconds = 0.6f;
constexpr int kNitroWind = 70; ///< speed-line particles per second under nitro

Gameplay* Race() { return Gameplay::Instance(); }
} // namespace

RaceEffects* RaceEffects::Current()
{
    Gameplay* gp = Race();
    return gp ? gp->gameObject().GetComponent<RaceEffects>() : nullptr;
}

void RaceEffects::Awake()
{
    if (engine::SceneObject* o = oops.Get()) o->SetActive(false);
    if (engine::LineRenderer* line = trail.Get()) {
        line->SetPositionCount(kTrailPoints); // the room for the trail is made once
        line->gameObject().SetActive(false);
    }
    // The bursts first play mid-race: their particle room is made now.
    for (engine::ParticleSystem* ps : {crashFx.Get(), crashDust.Get(), highJumpFx.Get()})
        if (ps) ps->Prewarm();
}

void RaceEffects::OnDisable()
{
    // The sub camera is left where the race put it.
    if (const Gameplay* gp = Race())
        if (engine::Camera* cam = gp->subCamera.Get()) {
            engine::Transform& t = cam->transform();
            t.SetLocalPosition(t.LocalPosition() - shakeOffset_);
        }
    shakeOffset_ = engine::Vector3(0);
    shakeLeft_ = 0;
}

void RaceEffects::Shake(float strength, float seconds)
{
    if (!(seconds > 0) || !(strength > 0)) return;
    // A shake weaker than what is left of the running one adds nothing.
    if (shakeLeft_ > 0) {
        const float left = shakeLeft_ / shakeSeconds_;
        if (strength < shakeStrength_ * left * left) return;
    }
    shakeStrength_ = strength;
    shakeSeconds_ = seconds;
    shakeLeft_ = seconds;
    shakeClock_ = 0;
}

void RaceEffects::Crash(const engine::Vector3& at)
{
    for (engine::ParticleSystem* ps : {crashFx.Get(), crashDust.Get()}) {
        if (!ps) continue;
        ps->transform().SetPosition(at + engine::Vector3(1.5f, 3.2f, 0));
        ps->Play();
    }
    Shake(0.35f, 0.3f);
}

void RaceEffects::HoleFall(const engine::Vector3&)
{
    Shake(0.7f, 0.45f);
    engine::SceneObject* o = oops.Get();
    if (!o) return;
    engine::Transform& t = o->transform();
    oopsTween_.Kill();
    oopsHide_.Kill();
    o->SetActive(true);
    t.SetLocalScale({0.3f, 0.3f, 0.3f});
    oopsTween_ = engine::Tweens::Scale(t, 1.f, kOopsIn).SetEase(engine::Ease::OutBack).SetLink(*o);
    engine::Ref<engine::SceneObject> ref(o);
    oopsHide_ = engine::Tweens::DelayedCall(kOopsIn + kOopsHold, [ref] {
                    if (engine::SceneObject* obj = ref.Get()) obj->SetActive(false);
                }).SetLink(*this);
}

void RaceEffects::HighJumpTakeOff(const engine::Vector3& at)
{
    if (engine::ParticleSystem* ps = highJumpFx.Get()) {
        ps->transform().SetPosition(at + engine::Vector3(0, -1.8f, 0));
        ps->Play();
    }
    Shake(0.2f, 0.2f);
}

void RaceEffects::NitroStarted()
{
    engine::LineRenderer* line = trail.Get();
    const Gameplay* gp = Race();
    const Character* player = gp ? gp->Player() : nullptr;
    if (line && player) {
        const engine::Vector3 at = player->transform().Position() + engine::Vector3(0, trailHeight, 0);
        trailPoints_.fill(at);
        line->SetPositions(trailPoints_);
        line->gameObject().SetActive(true);
    }
    trailOn_ = true;
    if (Gameplay* race = Race()) {
        race->ZoomOut();
        race->SetWind(kNitroWind);
    }
}

void RaceEffects::NitroEnded()
{
    if (!trailOn_) return;
    trailOn_ = false;
    if (engine::LineRenderer* line = trail.Get()) line->gameObject().SetActive(false);
    if (Gameplay* race = Race(); race && race->IsPlaying()) race->ZoomIn();
}

void RaceEffects::OnPodium(engine::Transform& runner)
{
    turnTween_.Kill();
    turnTween_ = engine::Tweens::LocalRotate(runner, {0, 180, 0}, kTurnSeconds, engine::RotateMode::Fast)
                     .SetEase(engine::Ease::OutBack)
                     .SetLink(runner.Object());
}

void RaceEffects::LateUpdate()
{
    PlaceMarker();
    UpdateShake();
    UpdateTrail();
}

void RaceEffects::PlaceMarker()
{
    engine::SceneObject* m = marker.Get();
    if (!m) return;
    const Gameplay* gp = Race();
    const Character* player = gp ? gp->Player() : nullptr;
    const engine::Camera* cam = gp ? gp->subCamera.Get() : nullptr;
    bool show = player && cam && player->gameObject().ActiveInHierarchy();
    // On the podium the result's title, badge and coins fill the space over the runners, so
    // the tag hangs at the runner's feet, on its step, and the arrow goes.
    const bool podium = gp && gp->IsWon();
    engine::Vector3 vp{0};
    if (show) {
        const float height = podium ? podiumTagHeight : markerHeight;
        vp = cam->WorldToViewportPoint(player->transform().Position() + engine::Vector3(0, height, 0));
        show = vp.z > 0 && vp.x > -0.1f && vp.x < 1.1f && vp.y > -0.1f && vp.y < 1.2f;
    }
    if (m->ActiveSelf() != show) m->SetActive(show);
    if (!show) return;
    markerViewport_ = {vp.x, vp.y};
    markerClock_ += engine::Time::UnscaledDeltaTime();
    engine::SceneObject* tag = markerTag.Get();
    if (tag && tag->ActiveSelf() != podium) tag->SetActive(podium);
    for (engine::Transform* part : m->transform().Children())
        if (&part->Object() != tag && part->Object().ActiveSelf() == podium) part->Object().SetActive(!podium);
    if (engine::RectLayout* r = m->GetComponent<engine::RectLayout>()) {
        r->SetAnchors(markerViewport_, markerViewport_);
        if (podium && tag) {
            // The tag's top edge a little under the pointed place.
            const engine::RectLayout* t = tag->GetComponent<engine::RectLayout>();
            const float tagHalf = t ? 0.5f * t->sizeDelta.y : 0;
            r->SetAnchoredPosition({0, -tag->transform().LocalPosition().y - tagHalf - kTagGap});
        } else {
            const float bob = kBobHeight * 0.5f * (1 + std::sin(kTau * kBobPerSecond * markerClock_));
            r->SetAnchoredPosition({0, kMarkerLift + bob});
        }
    }
}

void RaceEffects::UpdateShake()
{
    const Gameplay* gp = Race();
    engine::Camera* cam = gp ? gp->subCamera.Get() : nullptr;
    if (!cam) return;
    engine::Transform& t = cam->transform();
    const engine::Vector3 base = t.LocalPosition() - shakeOffset_;
    shakeOffset_ = engine::Vector3(0);
    // The finish sequence moves the camera to the podium: no shake once the race is won.
    if (shakeLeft_ > 0 && gp->IsPlaying()) {
        const float dt = engine::Time::DeltaTime();
        shakeClock_ += dt;
        shakeLeft_ = std::max(shakeLeft_ - dt, 0.f);
        const float fade = shakeLeft_ / shakeSeconds_;
        const float a = shakeStrength_ * fade * fade;
        // Two wobbles at unrelated rates: a tremble, not a swing (and no draw from the race's random source).
        shakeOffset_ = {0, a * std::sin(kTau * 23.f * shakeClock_), a * std::sin(kTau * 17.f * shakeClock_ + 1.3f)};
    } else {
        shakeLeft_ = 0;
    }
    if (base + shakeOffset_ != t.LocalPosition()) t.SetLocalPosition(base + shakeOffset_);
}

void RaceEffects::UpdateTrail()
{
    if (!trailOn_) return;
    engine::LineRenderer* line = trail.Get();
    const Gameplay* gp = Race();
    const Character* player = gp ? gp->Player() : nullptr;
    if (!line || !player) return;
    // The path the runner took over the last frames, newest first, stretched to the trail's length.
    const engine::Vector3 head = player->transform().Position() + engine::Vector3(0, trailHeight, 0);
    for (int i = kTrailPoints - 1; i > 0; --i) trailPoints_[i] = trailPoints_[i - 1];
    trailPoints_[0] = head;
    for (int i = 1; i < kTrailPoints; ++i) {
        const float reach = trailLength * static_cast<float>(i) / static_cast<float>(kTrailPoints - 1);
        engine::Vector3& p = trailPoints_[i];
        p.x = std::min(p.x, head.x - reach * 0.25f); // never ahead of the runner, even after a stop
        p.x = std::max(p.x, head.x - reach);
        p.z = head.z;
    }
    line->SetPositions(trailPoints_);
}
