#pragma once
// A world with a scripted pointer, for UI tests. The default screen (1080 x 1920) equals the
// canvas reference, so canvas units are pixels unless a test changes the screen.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"

namespace uitest
{
using namespace engine;

inline void ExpectRect(const Rect& r, const Rect& want, float eps = 1e-3f)
{
    EXPECT_NEAR(r.x, want.x, eps) << "x";
    EXPECT_NEAR(r.y, want.y, eps) << "y";
    EXPECT_NEAR(r.width, want.width, eps) << "width";
    EXPECT_NEAR(r.height, want.height, eps) << "height";
}

class UiTest : public ::testing::Test
{
protected:
    static constexpr float kDt = 1.f / 60;
    World world;
    InputSystem& input = InputSystem::Of(world);
    ScriptedInput& pointer = input.Scripted();
    EventSystem& events = EventSystem::Of(world);

    void Frame(int n = 1)
    {
        for (int i = 0; i < n; ++i) world.Step(kDt);
    }
    /// Press at a, move to b over `moves` frames, release there.
    void Swipe(Vector2 a, Vector2 b, int moves = 4)
    {
        pointer.Press(a);
        Frame();
        for (int i = 1; i <= moves; ++i) {
            pointer.Move(a + (b - a) * (static_cast<float>(i) / moves));
            Frame();
        }
        pointer.Release();
        Frame();
    }
    void Tap(Vector2 p)
    {
        pointer.Press(p);
        Frame();
        pointer.Release();
        Frame();
    }
    /// An image placed at a fixed canvas rect (x, y from the lower-left corner).
    Image& Box(Transform& parent, const char* name, Rect r)
    {
        Image& img = ui::CreateImage(parent, name);
        RectLayout& l = ui::Layout(img);
        l.SetAnchors({0, 0}, {0, 0});
        l.pivot = {0, 0};
        l.sizeDelta = r.Size();
        l.SetAnchoredPosition(r.Min());
        return img;
    }
};
} // namespace uitest
