#include "game/ui/shop_screen.h"

#include "game/ui/scene_manager.h"

namespace Ravo
{
void UIShop::Awake()
{
    if (auto* b = backButton.Get()) b->onClick.AddListener([this] { Back(); });
}

void UIShop::AnimateIn()
{
    if (auto* sm = SceneManager::Instance()) sm->HideLoading();
    ReportIn();
}

void UIShop::Back()
{
    SceneManager* sm = SceneManager::Instance();
    if (!sm) return;
    // The race scene's start hides the cover again and opens the home screen.
    sm->ShowLoading(false, 1.f, [] {
        if (auto* s = SceneManager::Instance()) {
            s->OpenScene(SceneID::Gameplay, {}, SceneOpenType::Additive);
            s->CloseScene(SceneID::Shop);
        }
    });
}
} // namespace Ravo
