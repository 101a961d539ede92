#include "game/ui/shape_placement.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_layout.h"

namespace Ravo
{
void ShapePlacement::Awake()
{
    const auto* l = gameObject().GetComponent<engine::RectLayout>();
    if (!l) {
        engine::Log::Errorf("[UI] '{}' has a ShapePlacement but no RectLayout; it keeps its place",
                            gameObject().Name());
        return;
    }
    tall_ = {l->anchorMin, l->anchorMax, l->AnchoredPosition(), l->sizeDelta};
}

bool ShapePlacement::Wide() const
{
    const engine::Canvas* canvas = gameObject().GetComponentInParent<engine::Canvas>();
    if (!canvas) return false;
    const engine::Vector2 size = canvas->Size();
    return size.x >= size.y;
}

void ShapePlacement::Apply()
{
    auto* l = gameObject().GetComponent<engine::RectLayout>();
    if (!l) return;
    const int wide = Wide() ? 1 : 0;
    if (wide == applied_) return;
    applied_ = wide;
    if (wide) {
        l->SetAnchors(wideAnchorMin, wideAnchorMax);
        if (wideResize)
            l->sizeDelta = wideSizeDelta;
        else
            l->sizeDelta = tall_.sizeDelta;
        l->SetAnchoredPosition(widePosition);
    } else {
        l->SetAnchors(tall_.anchorMin, tall_.anchorMax);
        l->sizeDelta = tall_.sizeDelta;
        l->SetAnchoredPosition(tall_.position);
    }
}
} // namespace Ravo
