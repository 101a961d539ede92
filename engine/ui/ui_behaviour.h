#pragma once
// Base of the UI's building blocks that the layout, drawing and hit-testing walks look for on
// every node. Each kind appears at most once per object; one cast finds all of them.
#include "engine/core/component.h"

namespace engine
{
enum class UiPart : uint8_t
{
    Layout,  ///< RectLayout
    Graphic, ///< Image, Text
    Group,   ///< CanvasGroup
    Mask,    ///< RectMask
    Canvas,  ///< Canvas
    Control  ///< Selectable family, ScrollView (found by the event system's handler search)
};

class UiBehaviour : public Component
{
public:
    UiPart Part() const { return part_; }

protected:
    explicit UiBehaviour(UiPart part) : part_(part) {}

private:
    UiPart part_;
};
} // namespace engine
