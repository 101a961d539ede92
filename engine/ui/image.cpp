#include "engine/ui/image.h"

namespace engine
{
Rect Image::VisibleRect(const Rect& rect) const
{
    if (type != ImageType::Filled) return rect;
    const float w = rect.width * math::Clamp01(fillAmount);
    return fillOrigin == FillOrigin::Left ? Rect{rect.x, rect.y, w, rect.height}
                                          : Rect{rect.XMax() - w, rect.y, w, rect.height};
}
} // namespace engine
