#pragma once
// A real window with the GL renderer for tests that look at pixels. One window per test suite
// (hidden, 180 x 320); each test builds its scene in a fresh world and runs a few fixed frames.
// Without a display the tests skip, unless a display is expected (SDL_VIDEODRIVER=offscreen, as
// ctest and CI set it, or an X / Wayland display): then they fail loudly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/app/sdl_platform.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"

namespace gltest
{
using namespace engine;

inline bool DisplayExpected()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string_view(driver) == "offscreen") return true;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

/// Max channel difference of two colours (alpha left out).
inline float Diff(const Color& a, const Color& b)
{
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class GlWindowTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 180, kHeight = 320;
    // One window for the whole test run (opening one per suite would only cost time).
    static inline SdlPlatform* platform = nullptr;
    static inline bool tried = false;

    static void SetUpTestSuite()
    {
        if (tried) return;
        tried = true;
        WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        auto* p = new SdlPlatform(o);
        if (p->Open())
            platform = p;
        else
            delete p;
    }

    void SetUp() override
    {
        RenderSettings::Reset();
        Shader::ClearGlobals();
        if (!platform) {
            if (DisplayExpected()) FAIL() << "a display is expected here, but no GL window could be opened";
            GTEST_SKIP() << "no display: GL tests skipped";
        }
    }
    void TearDown() override { RenderSettings::Reset(); }

    GlRenderer& Renderer() { return *platform->Renderer(); }

    /// Runs fixed frames of the test's world; the last one stays on the screen target.
    void Frames(int n = 2)
    {
        RunOptions o;
        o.maxFrames = n;
        o.realTime = false;
        const RunResult r = platform->Run(world(), o);
        ASSERT_FALSE(r.failed);
        ASSERT_TRUE(Renderer().ReadScreenPixels(shot));
    }
    /// A pixel of the last frame (origin bottom-left).
    Color Pixel(int x, int y) const { return shot.GetPixel(x, y); }
    Color PixelAt(const Vector3& screen) const
    {
        return shot.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    /// A camera at `at` looking along +x (yaw 90), clearing to a colour.
    Camera& CameraAlongX(const Vector3& at = {0, 0, 0}, const Color& clear = Color::Black())
    {
        SceneObject& o = world().CreateObject("Camera");
        o.transform().SetPosition(at);
        o.transform().SetEulerAngles({0, 90, 0});
        auto& c = o.AddComponent<Camera>();
        c.clearFlags = CameraClearFlags::SolidColor;
        c.backgroundColor = clear;
        c.farClipPlane = 500;
        return c;
    }
    static std::shared_ptr<Material> Unlit(const Color& c)
    {
        auto m = std::make_shared<Material>("Unlit/Color");
        m->SetColor(c);
        return m;
    }
    static std::shared_ptr<Material> Lit(const Color& c)
    {
        auto m = std::make_shared<Material>("Standard");
        m->SetColor(c);
        return m;
    }
    MeshRenderer& Box(const Vector3& at, const Vector3& scale, std::shared_ptr<Material> m)
    {
        SceneObject& o = Primitives::CreateObject(world(), PrimitiveType::Box);
        o.transform().SetPosition(at);
        o.transform().SetLocalScale(scale);
        auto* r = o.GetComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return *r;
    }

    World& world() { return *world_; }
    /// Drops the test's world and starts a fresh one (a table of scenes in one test).
    void NewWorld()
    {
        world_.reset();
        world_ = std::make_unique<World>();
        Shader::ClearGlobals();
    }

    std::unique_ptr<World> world_ = std::make_unique<World>();
    Texture2D shot{kWidth, kHeight};
};
} // namespace gltest
