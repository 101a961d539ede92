#include "engine/ui/canvas_group.h"

#include "engine/core/scene_object.h"
#include "engine/ui/ui_space.h"

namespace engine
{
float CanvasGroup::EffectiveAlpha() const
{
    float a = alpha;
    for (const Transform* t = transform().Parent(); t; t = t->Parent())
        if (const CanvasGroup* g = ScanUiNode(t->Object()).group; g && g->Enabled()) a *= g->alpha;
    return a;
}
} // namespace engine
