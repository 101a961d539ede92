#include "game/ui/popup_animation.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "game/presentation/feedback.h"
#include "game/ui/scene_manager.h"

namespace Ravo
{
void Popup::AnimateIn()
{
    Feedback::DialogOpened();
    if (auto* a = animation.Get())
        a->AnimateIn();
    else
        ReportIn();
}

void Popup::AnimateOut()
{
    Feedback::DialogClosed();
    if (auto* a = animation.Get())
        a->AnimateOut();
    else
        ReportOut();
}

void PopupAnimation::AnimateIn() { ReportIn(); }
void PopupAnimation::AnimateOut() { ReportOut(); }

void PopupAnimation::ReportIn()
{
    if (auto* sm = SceneManager::Instance(); sm && popup) sm->OnSceneAnimatedIn(*popup);
}

void PopupAnimation::ReportOut()
{
    if (auto* sm = SceneManager::Instance(); sm && popup) sm->OnSceneAnimatedOut(*popup);
}

void PopupFlyingAnimation::AnimateIn()
{
    if (!target || !(duration > 0)) {
        ReportIn();
        return;
    }
    transform().SetLocalPosition({from.x, from.y, 0});
    time = 0;
    direction = 1;
    targetTime = duration;
    SetEnabled(true);
}

void PopupFlyingAnimation::AnimateOut()
{
    if (!target || !(duration > 0)) {
        ReportOut();
        return;
    }
    transform().SetLocalPosition({to.x, to.y, 0});
    time = duration;
    direction = -1;
    targetTime = 0;
    SetEnabled(true);
}

void PopupFlyingAnimation::Update()
{
    // Unscaled: a dialog over a paused race still flies.
    time += engine::Time::SmoothUnscaledDeltaTime() * direction;
    const bool over = direction * time > targetTime;
    if (over) time = targetTime;
    const float r = 1 - time / duration;
    const float k = std::clamp(r * r, 0.f, 1.f);
    if (auto* t = target.Get())
        t->transform().SetLocalPosition({to.x + k * (from.x - to.x), to.y + k * (from.y - to.y), 0});
    if (over) {
        if (direction > 0)
            ReportIn();
        else
            ReportOut();
        SetEnabled(false);
    }
}

void PopupPoppingAnimation::AnimateIn()
{
    transform().SetLocalScale({0, 0, 0});
    tween_.Kill(false);
    tween_ = engine::Tweens::Scale(transform(), 1.f, duration)
                 .SetEase(engine::Ease::OutBack)
                 .SetUpdate(true) // a dialog over a paused race still pops
                 .OnComplete([this] { ReportIn(); });
}

void PopupPoppingAnimation::AnimateOut()
{
    transform().SetLocalScale({1, 1, 1});
    tween_.Kill(false);
    tween_ = engine::Tweens::Scale(transform(), 0.f, duration)
                 .SetEase(engine::Ease::InBack)
                 .SetUpdate(true)
                 .OnComplete([this] { ReportOut(); });
}
} // namespace Ravo
