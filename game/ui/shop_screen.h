#pragma once
// The shop screen.
#include "engine/ui/button.h"
#include "game/ui/scene_base.h"

namespace Ravo
{
/// The shop: it takes over from the loading cover the home screen raised, and its back
/// button (or the back key) covers the screen again and brings the race back.
class UIShop : public Scene
{
public:
    void Awake() override;
    void AnimateIn() override;
    void OnBackButtonPressed() override { Back(); }
    void Back();

    engine::Ref<engine::Button> backButton;
};
} // namespace Ravo
