#include "game/ui/scene_shield.h"

#include "engine/core/scene_object.h"
#include "engine/ui/image.h"

namespace Ravo
{
using engine::Color;
using engine::Tweens;

namespace
{
engine::TweenHandle FadeImage(engine::Image& img, float alpha, float duration)
{
    engine::Ref<engine::Image> ref(&img);
    return Tweens::Fade([ref] { return ref ? ref->color : Color::Clear(); },
                        [ref](Color c) {
                            if (ref) ref->color = c;
                        },
                        alpha, duration)
        .SetTarget(img)
        .SetUpdate(true); // the shields fade over a paused race too
}
} // namespace

void SceneShield::Awake()
{
    if (auto* img = image.Get()) img->color = Color(0, 0, 0, 0);
}

void SceneShield::StopTween() { tween.Kill(false); }

void SceneShield::Show(float opacity, std::function<void()> onComplete)
{
    StopTween();
    gameObject().SetActive(true);
    if (auto* img = image.Get()) {
        tween = FadeImage(*img, opacity, 0.5f).OnComplete([cb = std::move(onComplete)] {
            if (cb) cb();
        });
    } else if (onComplete) {
        onComplete();
    }
}

void SceneShield::Hide()
{
    StopTween();
    engine::Ref<engine::SceneObject> self(&gameObject());
    if (auto* img = image.Get()) {
        tween = FadeImage(*img, 0, 0.5f).OnComplete([self] {
            if (self) self->SetActive(false);
        });
    } else {
        gameObject().SetActive(false);
    }
}

void LoadingShield::Awake()
{
    SceneShield::Awake();
    if (auto* ic = icon.Get()) {
        rotateTween =
            Tweens::LocalRotate(ic->transform(), engine::Vector3(0, 0, 360), 1.f, engine::RotateMode::FastBeyond360)
                .SetRelative(true)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1, engine::LoopType::Restart)
                .SetUpdate(true)
                .SetAutoKill(false);
        rotateTween.Pause();
    }
}

void LoadingShield::StopIconTween() { iconTween.Kill(false); }

void LoadingShield::Show(bool loadingAnimationEnabled, float opacity, std::function<void()> onComplete)
{
    SceneShield::Show(opacity, std::move(onComplete));
    auto* ic = icon.Get();
    if (!ic) return;
    ic->gameObject().SetActive(loadingAnimationEnabled);
    if (loadingAnimationEnabled) {
        rotateTween.Restart();
        StopIconTween();
        FadeImage(*ic, 1, 0.5f);
    }
}

void LoadingShield::Hide()
{
    SceneShield::Hide();
    StopIconTween();
    if (auto* ic = icon.Get()) {
        auto spin = rotateTween;
        iconTween = FadeImage(*ic, 0, 0.5f).OnComplete([spin]() mutable { spin.Pause(); });
    }
}
} // namespace Ravo
