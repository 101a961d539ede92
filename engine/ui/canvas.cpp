#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/ui/event_system.h"

namespace engine
{
float Canvas::ScaleFactor() const
{
    float f = scaleFactor;
    if (scaleMode == CanvasScaleMode::ScaleWithScreenSize) {
        const float refW = std::max(referenceResolution.x, 1.f), refH = std::max(referenceResolution.y, 1.f);
        const float w = static_cast<float>(Screen::Width()) / refW, h = static_cast<float>(Screen::Height()) / refH;
        if (screenMatchMode == ScreenMatchMode::Expand)
            f = std::min(w, h);
        else
            f = std::exp2(math::Lerp(std::log2(w), std::log2(h), math::Clamp01(matchWidthOrHeight)));
    }
    return f > 1e-6f && std::isfinite(f) ? f : 1.f;
}

Vector2 Canvas::Size() const
{
    return Vector2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())) / ScaleFactor();
}

UiSpace Canvas::RootSpace() const
{
    const Vector2 size = Size();
    UiSpace s;
    s.local = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
    s.origin = size * 0.5f;
    return s;
}

bool Canvas::IsRootCanvas() const
{
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (ScanUiNode(t->Object()).canvas) return false;
    return true;
}

void Canvas::OnEnable() { EventSystem::Of(world()).AddCanvas(*this); }

void Canvas::OnDisable()
{
    if (auto* es = world().FindSystem<EventSystem>()) es->RemoveCanvas(*this);
}
} // namespace engine
