#include "game/ui/shop_screen.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/render/render_texture.h"
#include "game/services/analytics.h"
#include "game/services/pet_shop.h"
#include "game/services/wallet.h"
#include "game/ui/scene_manager.h"

namespace Ravo
{
void UIShop::Awake()
{
    if (auto* b = backButton.Get()) b->onClick.AddListener([this] { Back(); });
    BuildCards();
}

void UIShop::BuildCards()
{
    PetCard* templ = cardTemplate.Get();
    if (!templ) {
        engine::Log::Error("[Shop] the shop's layout has no card template; the shop shows no pets");
        return;
    }
    // One node holds every card at full size; FitCards arranges and scales it to the grid.
    engine::SceneObject& holder = world().CreateObject("Cards", grid ? &grid->transform() : &transform());
    holder.SetLayer(gameObject().Layer());
    auto& layout = holder.AddComponent<engine::RectLayout>();
    layout.SetAnchors({0.5f, 1}, {0.5f, 1});
    layout.pivot = {0.5f, 1};
    cardsRoot_ = &layout;
    for (const std::string& pet : PetShop::Catalogue()) {
        PetCard* card = engine::Instantiate(*templ, &holder.transform());
        if (!card) continue;
        engine::SceneObject& obj = card->gameObject();
        obj.SetName(pet);
        if (auto* l = obj.GetComponent<engine::RectLayout>()) {
            l->SetAnchors({0.5f, 1}, {0.5f, 1});
            l->pivot = {0.5f, 1};
            l->sizeDelta = cellSize;
        }
        card->SetPet(pet, studio ? studio->Portrait(pet) : nullptr);
        if (auto* b = card->actionButton.Get()) b->onClick.AddListener([this, pet] { Act(pet); });
        obj.SetActive(true);
        cards_.emplace_back(card);
    }
}

void UIShop::LayOut(int cols)
{
    engine::RectLayout* holder = cardsRoot_.Get();
    if (!holder) return;
    const int n = static_cast<int>(cards_.size());
    const int rows = (n + cols - 1) / cols;
    holder->sizeDelta = {static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x,
                         static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y};
    for (int i = 0; i < n; ++i) {
        PetCard* card = cards_[static_cast<std::size_t>(i)].Get();
        auto* l = card ? card->gameObject().GetComponent<engine::RectLayout>() : nullptr;
        if (!l) continue;
        // Row by row from the top; a last row that is short stays centred.
        const int row = i / cols, col = i % cols;
        const int inRow = std::min(cols, n - row * cols);
        l->SetAnchoredPosition(
            {(static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * (cellSize.x + spacing.x),
             -static_cast<float>(row) * (cellSize.y + spacing.y)});
    }
}

void UIShop::Update() { FitCards(); }

void UIShop::FitCards()
{
    engine::RectLayout* holder = cardsRoot_.Get();
    const engine::RectLayout* area = grid.Get();
    if (!holder || !area || cards_.empty()) return;
    const engine::Vector2 room = area->Size();
    if (room == fittedTo_ || room.x <= 0 || room.y <= 0) return;
    fittedTo_ = room;
    // The column count (from the layout's own up) that keeps the cards largest, up to maxCardScale.
    const int n = static_cast<int>(cards_.size());
    int best = std::clamp(columns, 1, n);
    float bestScale = 0;
    for (int cols = best; cols <= n; ++cols) {
        const int rows = (n + cols - 1) / cols;
        const float w = static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
        const float h = static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
        const float scale = std::min({std::max(maxCardScale, 0.1f), room.x / w, room.y / h});
        if (scale > bestScale + 1e-4f) {
            bestScale = scale;
            best = cols;
        }
    }
    LayOut(best);
    holder->transform().SetLocalScale({bestScale, bestScale, 1});
}

void UIShop::OnEnable()
{
    backing_ = false;
    fittedTo_ = {0, 0};
    FitCards();
    Refresh();
    int owned = 0;
    for (const std::string& pet : PetShop::Catalogue()) owned += PetShop::Owns(pet);
    Analytics::LogEvent("shop_view", {{"balance", std::to_string(Wallet::Balance())},
                                      {"owned", std::to_string(owned)},
                                      {"equipped", PetShop::RidingPet()}});
}

void UIShop::AnimateIn()
{
    if (auto* sm = SceneManager::Instance()) sm->HideLoading();
    ReportIn();
}

PetCard* UIShop::CardOf(const std::string& pet) const
{
    for (const auto& c : cards_)
        if (c && c->Pet() == pet) return c.Get();
    return nullptr;
}

void UIShop::Refresh()
{
    const std::string riding = PetShop::RidingPet();
    for (const auto& ref : cards_) {
        PetCard* card = ref.Get();
        if (!card) continue;
        const std::string& pet = card->Pet();
        PetCard::Look look = PetCard::Look::ForSale;
        const int missing = PetShop::Missing(pet);
        if (pet == riding)
            look = PetCard::Look::Equipped;
        else if (PetShop::Owns(pet))
            look = PetCard::Look::Owned;
        else if (missing > 0)
            look = PetCard::Look::TooDear;
        card->Show(look, PetShop::Price(pet), missing);
    }
}

void UIShop::Act(const std::string& pet)
{
    const PetCard* card = CardOf(pet);
    if (!card) return;
    if (card->CurrentLook() == PetCard::Look::ForSale)
        Buy(pet);
    else if (card->CurrentLook() == PetCard::Look::Owned)
        Equip(pet);
}

void UIShop::Buy(const std::string& pet)
{
    if (PetShop::Buy(pet) == PetShop::BuyResult::Bought)
        if (auto* c = balance.Get()) c->CountTo(Wallet::Balance(), countSeconds);
    Refresh();
}

void UIShop::Equip(const std::string& pet)
{
    PetShop::Equip(pet);
    Refresh();
}

void UIShop::Back()
{
    SceneManager* sm = SceneManager::Instance();
    if (!sm || backing_) return;
    backing_ = true;
    // The race scene's start hides the cover again and opens the home screen.
    sm->ShowLoading(false, 1.f, [] {
        if (auto* s = SceneManager::Instance()) {
            s->OpenScene(SceneID::Gameplay, {}, SceneOpenType::Additive);
            s->CloseScene(SceneID::Shop);
        }
    });
}
} // namespace Ravo
