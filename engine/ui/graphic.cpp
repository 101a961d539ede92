#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"

namespace engine
{
Rect Graphic::CanvasRect() const
{
    UiSpace s;
    return LocateUiNode(transform(), s) ? s.CanvasRect() : Rect{};
}

Rect Graphic::ScreenRect() const
{
    UiSpace s;
    const Canvas* c = nullptr;
    return LocateUiNode(transform(), s, &c) ? s.CanvasRect().Scaled(c->ScaleFactor()) : Rect{};
}

float Graphic::GroupAlpha() const
{
    float a = 1;
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (const CanvasGroup* g = ScanUiNode(t->Object()).group; g && g->Enabled()) a *= g->alpha;
    return a;
}

Color Graphic::DrawColor() const
{
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * fadeAlpha * GroupAlpha()};
}

const Canvas* Graphic::RootCanvas() const
{
    const Canvas* top = nullptr;
    for (const Transform* t = &transform(); t; t = t->Parent())
        if (const Canvas* c = ScanUiNode(t->Object()).canvas) top = c;
    return top;
}

} // namespace engine
