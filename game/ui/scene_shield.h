#pragma once
// Dimming layer behind dialogs, and the loading layer with its spinning icon.
#include <functional>

#include "engine/core/component.h"
#include "engine/tween/tweens.h"
#include "engine/ui/image.h"

namespace Ravo
{
class SceneShield : public engine::Component
{
public:
    /// Fades the image's alpha to opacity over 0.5 s, then calls onComplete.
    void Show(float opacity = 0.7f, std::function<void()> onComplete = {});
    /// Fades to 0 over 0.5 s, then deactivates the shield's object.
    void Hide();
    /// Stops the running fade where it is, without its completion.
    void StopTween();

    void Awake() override;

    engine::Ref<engine::Image> image;

protected:
    engine::TweenHandle tween;
};

class LoadingShield : public SceneShield
{
public:
    void Show(bool loadingAnimationEnabled = true, float opacity = 0.7f, std::function<void()> onComplete = {});
    void Hide();
    void StopIconTween();

    void Awake() override;

    engine::Ref<engine::Image> icon;

private:
    engine::TweenHandle rotateTween;
    engine::TweenHandle iconTween;
};
} // namespace Ravo
