#pragma once
// A text label. Here it is data: the renderer lays it out and draws it with the named font.
#include <string>

#include "engine/ui/graphic.h"

namespace engine
{
enum class TextAnchor : uint8_t
{
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic
{
public:
    std::string text;
    std::string font;  ///< resource name; empty uses the renderer's default font
    int fontSize = 40; ///< canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bestFit = false; ///< shrink or grow between minSize and maxSize to fit the rect
    int minSize = 10;
    int maxSize = 80;
    float lineSpacing = 1;
};
} // namespace engine
