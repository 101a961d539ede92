// The UI as drawn by the UI painter on the GL canvas.
#include <imgui.h>

#include "engine/app/debug_gui.h"
#include "engine/app/ui_painter.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "support/gl_window_fixture.h"

using namespace gltest;

namespace
{
class GlUiTest : public GlWindowTest
{
protected:
    // The 1080-unit-wide reference canvas on a 180-pixel-wide screen: 6 canvas units a pixel.
    static constexpr float kUnit = 180.f / 1080.f;

    Canvas& MakeCanvas()
    {
        CameraAlongX(); // clears to black
        return ui::CreateCanvas(world(), "UI");
    }
    /// Pixels of the last frame inside a rect (pixels) whose red channel passes 0.5.
    int BrightPixels(int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += Pixel(x, y).r > 0.5f;
        return n;
    }
};
} // namespace

TEST_F(GlUiTest, RoundedImagesAndGroupAlpha)
{
    Canvas& canvas = MakeCanvas();
    Image& disc = ui::CreateImage(canvas.transform(), "Disc", {1, 0, 0, 1});
    ui::Layout(disc).Place({0.5f, 0.5f}, {600, 600}); // 100 x 100 pixels mid-screen
    disc.cornerRadius = 300;
    SceneObject& group = world().CreateObject("Faded", &canvas.transform());
    group.AddComponent<CanvasGroup>().alpha = 0.5f;
    ui::Layout(group.AddComponent<RectLayout>()).Stretch();
    Image& faded = ui::CreateImage(group.transform(), "Blue", {0, 0, 1, 1});
    ui::Layout(faded).Place({0.5f, 0.1f}, {600, 120});
    Frames();

    const int cx = kWidth / 2, cy = kHeight / 2;
    EXPECT_LT(Diff(Pixel(cx, cy), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(Diff(Pixel(cx + 45, cy), {1, 0, 0, 1}), 0.02f);        // inside the circle's edge
    EXPECT_LT(Diff(Pixel(cx + 46, cy + 46), Color::Black()), 0.02f); // the square's corner is cut
    EXPECT_LT(Diff(Pixel(cx, static_cast<int>(kHeight * 0.1f)), {0, 0, 0.5f, 1}), 0.03f);
    EXPECT_GE(Renderer().LastFrame().uiDrawCalls, 1);
    EXPECT_LE(Renderer().LastFrame().uiDrawCalls, 2);
    EXPECT_EQ(UiPainter::Of(world()).DrawnLastFrame(), 2);
}

TEST_F(GlUiTest, TextIsDrawnCentredInItsRect)
{
    Canvas& canvas = MakeCanvas();
    Text& t = ui::CreateText(canvas.transform(), "Title", "HELLO", 180);
    ui::Layout(t).Place({0.5f, 0.75f}, {1000, 300});
    t.color = Color::White();
    Frames();
    // The rect: 167 x 50 pixels centred at (90, 240).
    const int x0 = 90 - 83, x1 = 90 + 83, y0 = 240 - 25, y1 = 240 + 25;
    const int inside = BrightPixels(x0, y0, x1, y1);
    const int area = (x1 - x0) * (y1 - y0);
    EXPECT_GT(inside, area / 20);
    EXPECT_LT(inside, area * 3 / 5);
    EXPECT_EQ(BrightPixels(0, 0, kWidth, y0 - 2) + BrightPixels(0, y1 + 2, kWidth, kHeight), 0);
    // Lit columns are balanced about the rect's centre.
    int left = kWidth, right = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (Pixel(x, y).r > 0.5f) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR((left + right) / 2.f, 90.f, 4.f);
}

TEST_F(GlUiTest, MasksClipTheirChildren)
{
    Canvas& canvas = MakeCanvas();
    Image& viewport = ui::CreateImage(canvas.transform(), "Viewport", {0, 0, 0, 0});
    ui::Layout(viewport).Place({0.5f, 0.5f}, {600, 600});
    viewport.gameObject().AddComponent<RectMask>();
    Image& content = ui::CreateImage(viewport.transform(), "Content", {0, 1, 0, 1});
    ui::Layout(content).Place({0.5f, 0.5f}, {1080, 1080});
    Frames();
    EXPECT_LT(Diff(Pixel(kWidth / 2 + 45, kHeight / 2), {0, 1, 0, 1}), 0.02f);
    EXPECT_LT(Diff(Pixel(kWidth / 2 + 55, kHeight / 2), Color::Black()), 0.02f);
    EXPECT_LT(Diff(Pixel(kWidth / 2, kHeight / 2 + 55), Color::Black()), 0.02f);
}

TEST_F(GlUiTest, AMissingSpriteDrawsItsColourAndSaysSo)
{
    Canvas& canvas = MakeCanvas();
    Image& img = ui::CreateImage(canvas.transform(), "Icon", {1, 1, 0, 1}, "UI/NoSuchSprite");
    ui::Layout(img).Place({0.5f, 0.5f}, {300, 300});
    LogCapture log;
    Frames();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "UI/NoSuchSprite"));
    EXPECT_LT(Diff(Pixel(kWidth / 2, kHeight / 2), {1, 1, 0, 1}), 0.02f);
}

namespace
{
struct DebugWindow : Component
{
    void OnGUI() override
    {
        if (!DebugGui::Active()) return;
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(120, 100));
        ImGui::Begin("Debug");
        ImGui::Text("fps");
        ImGui::End();
    }
};
} // namespace

TEST_F(GlUiTest, TheDebugGuiDrawsOverTheFrame)
{
    CameraAlongX({0, 0, 0}, Color::Black());
    DebugGui::Of(world());
    world().CreateObject("Debug").AddComponent<DebugWindow>();
    Frames(3);
    // The window's body sits at the top left (GUI y runs down); the rest stays black.
    EXPECT_GT(Diff(Pixel(60, kHeight - 50), Color::Black()), 0.03f);
    EXPECT_LT(Diff(Pixel(kWidth - 10, 10), Color::Black()), 0.01f);
}

TEST_F(GlUiTest, ACanvasInFrontOfACameraHidesWhatIsBehindItOnly)
{
    Camera& cam = CameraAlongX();
    Canvas& canvas = ui::CreateCanvas(world(), "World UI");
    canvas.renderMode = RenderMode::ScreenSpaceCamera;
    canvas.worldCamera = &cam.gameObject();
    canvas.planeDistance = 50;
    Image& panel = ui::CreateImage(canvas.transform(), "Panel", {1, 0, 0, 1});
    ui::Layout(panel).Stretch();
    Box({10, 1, 0}, {1, 1, 1}, Unlit(Color::White()));     // nearer than the canvas
    Box({100, -10, 0}, {10, 10, 10}, Unlit({0, 1, 0, 1})); // beyond it
    Frames();
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({9.5f, 1, 0})), Color::White()), 0.02f);
    EXPECT_LT(Diff(PixelAt(cam.WorldToScreenPoint({95, -10, 0})), {1, 0, 0, 1}), 0.02f);
    EXPECT_LT(Diff(Pixel(3, kHeight - 3), {1, 0, 0, 1}), 0.02f);
}

TEST_F(GlUiTest, AGradientImageBlendsSmoothlyFromItsBottomColourToItsTopColourUnderItsGroup)
{
    Canvas& canvas = MakeCanvas();
    SceneObject& group = world().CreateObject("Group", &canvas.transform());
    group.AddComponent<CanvasGroup>().alpha = 0.5f;
    ui::Layout(group.AddComponent<RectLayout>()).Stretch();
    Image& shade = ui::CreateImage(group.transform(), "Shade", {1, 1, 1, 1});
    ui::Layout(shade).Stretch();
    shade.gradient = true;
    shade.topColor = {1, 1, 1, 0}; // a see-through top: only the bottom edge is solid
    Frames();

    // Over black, white at alpha a shows as grey a: half the group's alpha at the bottom, none at the top.
    const int cx = kWidth / 2;
    EXPECT_NEAR(Pixel(cx, 1).r, 0.5f, 0.03f);
    EXPECT_NEAR(Pixel(cx, kHeight / 2).r, 0.25f, 0.03f);
    EXPECT_NEAR(Pixel(cx, kHeight - 2).r, 0.f, 0.03f);
    // One smooth ramp: no step between neighbouring rows bigger than a few levels.
    float last = Pixel(cx, 0).r;
    for (int y = 1; y < kHeight; ++y) {
        const float v = Pixel(cx, y).r;
        EXPECT_LE(v, last + 1.5f / 255) << "row " << y;
        EXPECT_LT(last - v, 4.f / 255) << "row " << y;
        last = v;
    }
}
