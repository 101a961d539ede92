#include "game/race/top_bar.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/scene_object.h"
#include "engine/input/screen.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/rider.h"

namespace
{
void SetChildActive(engine::RectLayout& marker, int child, bool active)
{
    engine::Transform& t = marker.transform();
    if (child < static_cast<int>(t.ChildCount()))
        t.GetChild(static_cast<std::size_t>(child))->Object().SetActive(active);
}

float Fraction(float x, float finishX) { return finishX != 0 ? std::clamp(x / finishX, 0.f, 1.f) : 0.f; }
} // namespace

void TopBar::Measure() const
{
    // Rect sizes come from walking up to the canvas: too dear for every marker every frame.
    const uint32_t generation = engine::Screen::Generation() + 1;
    if (measuredAt_ == generation) return;
    measuredAt_ = generation;
    const engine::RectLayout* b = bar.Get();
    barWidth_ = b ? b->Size().x : 0.f;
    const engine::RectLayout* f = fill.Get();
    fillSpan_ = f ? f->Size().x - f->sizeDelta.x : 0.f;
}

float TopBar::BarWidth() const
{
    Measure();
    return barWidth_;
}

void TopBar::Init(const std::vector<engine::Ref<Character>>& characters)
{
    engine::RectLayout* b = bar.Get();
    engine::RectLayout* tmpl = dot.Get();
    dots.assign(characters.size(), {});
    measuredAt_ = 0;
    if (!b || !tmpl) return;
    const Gameplay* gp = Gameplay::Instance();
    const float finishX = gp ? gp->FinishX() : 0.f;
    const float width = BarWidth();
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Character* c = characters[i].Get();
        if (!c) continue;
        const bool player = !c->Enemy();
        if (player) {
            ins = tmpl;
        } else {
            engine::SceneObject& copy = engine::Instantiate(tmpl->gameObject(), &b->transform());
            copy.SetActive(true);
            ins = copy.GetComponent<engine::RectLayout>();
        }
        engine::RectLayout* marker = ins.Get();
        if (!marker) continue;
        SetChildActive(*marker, 1, player);
        dots[i] = marker;
        if (engine::Image* img = marker->gameObject().GetComponent<engine::Image>()) {
            if (player) {
                img->color = engine::Color::White();
                playerIndex = static_cast<int>(i);
            } else {
                // A rider with nothing drawn (the "None" rider) has no skin: the bot's own colour.
                const ::Rider* r = c->Rider();
                img->color = r && r->meshRenderer.Get() ? r->Color() : GameConst::BotSkinColor(static_cast<int>(i));
            }
        } else if (player) {
            playerIndex = static_cast<int>(i);
        }
        marker->SetAnchoredPosition({Fraction(c->transform().Position().x, finishX) * width, 0});
    }
    int leader = -1;
    float best = 0;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const Character* c = characters[i].Get();
        if (!c) continue;
        const float x = c->transform().Position().x;
        if (leader < 0 || x >= best) {
            best = x;
            leader = c->Index();
        }
    }
    if (leader >= 0) SetCrown(leader);
}

void TopBar::SetPosition(int index, float position)
{
    if (index < 0 || index >= static_cast<int>(dots.size())) return;
    engine::RectLayout* marker = dots[static_cast<std::size_t>(index)].Get();
    if (!marker) return;
    const float width = BarWidth();
    const float f = std::clamp(position, 0.f, 1.f);
    marker->SetAnchoredPosition({f * width, 0});
    if (index != playerIndex) return;
    // Width of the rect = span of its anchors + sizeDelta.x; only the width changes.
    if (engine::RectLayout* fl = fill.Get()) fl->sizeDelta.x = f * width - fillSpan_;
}

void TopBar::SetCrown(int index)
{
    for (std::size_t i = 0; i < dots.size(); ++i) {
        engine::RectLayout* marker = dots[i].Get();
        if (!marker) continue;
        const bool crowned = static_cast<int>(i) == index;
        if (crowned) marker->transform().SetAsLastSibling();
        SetChildActive(*marker, 0, crowned);
    }
    if (playerIndex >= 0 && playerIndex < static_cast<int>(dots.size()))
        if (engine::RectLayout* mine = dots[static_cast<std::size_t>(playerIndex)].Get())
            mine->transform().SetAsLastSibling();
}
