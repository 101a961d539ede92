#pragma once
// Clips its branch to its rect: parts outside are not drawn and cannot be hit (a scroll
// view's viewport).
#include "engine/ui/ui_behaviour.h"

namespace engine
{
class RectMask : public UiBehaviour
{
public:
    RectMask() : UiBehaviour(UiPart::Mask) {}
};
} // namespace engine
