// A steady race-like frame of the scene services must not allocate: runners animated by the
// sample controller and drawn as primitives, a preview line redrawn every frame, a wind
// effect, a camera, a light and sound. A counting operator new over the whole binary, read
// only inside the measured stretch. Sanitizer builds keep their own allocator (and skip).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/app_paths.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "support/counting_new.h"

using namespace engine;

TEST(SceneAllocations, SteadyFramesAllocateNothing)
{
    if (!LR_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    World w;
    auto feathers = std::make_shared<Material>("Standard");
    std::vector<Animator*> animators;
    for (int r = 0; r < 9; ++r) {
        auto& pet = w.CreateObject("Runner");
        pet.transform().SetPosition({float(r) * 4, 2.4f, float(r % 3 - 1) * 6});
        auto& model = w.CreateObject("Model", &pet.transform());
        auto& body = Primitives::CreateObject(w, PrimitiveType::Sphere, "Body", &model.transform());
        body.GetComponent<MeshRenderer>()->SetSharedMaterial(feathers);
        for (const char* part : {"Head", "Tail", "LegFrontLeft", "LegFrontRight", "LegBackLeft", "LegBackRight"})
            Primitives::CreateObject(w, PrimitiveType::Box, part, &body.transform())
                .GetComponent<MeshRenderer>()
                ->SetSharedMaterial(feathers);
        w.BeginBatch();
        auto& anim = pet.AddComponent<Animator>();
        anim.controller = "Animators/Runner";
        w.EndBatch();
        anim.SetBool("auto_run", true);
        anim.SetTrigger("run");
        animators.push_back(&anim);
    }
    auto& camObj = w.CreateObject("Camera");
    camObj.transform().SetPosition({-10, 7.5f, 0});
    camObj.transform().SetEulerAngles({15, 90, 0});
    camObj.AddComponent<Camera>();
    w.CreateObject("Sun").AddComponent<Light>();
    auto& line = w.CreateObject("Preview").AddComponent<LineRenderer>();
    auto& wind = w.CreateObject("Wind").AddComponent<ParticleSystem>();
    wind.emission.rateOverTime = 25;
    wind.main.startLifetime = 1;
    auto& sound = w.CreateObject("SoundManager").AddComponent<AudioSource>();
    auto beep = std::make_shared<AudioClip>("success", 4000, 1, 8000);

    auto frame = [&](int i) {
        // The aiming preview: a fresh set of points every frame.
        line.SetPositionCount(0);
        line.SetPositionCount(1 + i % 20);
        for (int p = 0; p < line.PositionCount(); ++p) line.SetPosition(p, {float(p), std::sin(float(p)), 0});
        if (i % 40 == 0) animators[static_cast<std::size_t>(i / 40 % 9)]->SetTrigger("low_jump");
        if (i % 40 == 20) animators[static_cast<std::size_t>(i / 40 % 9)]->SetTrigger("run");
        if (i % 30 == 0) sound.PlayOneShot(beep);
        w.Step(1.f / 60);
    };
    for (int i = 0; i < 400; ++i) frame(i); // warm-up: pools, lists and caches reach their size
    const long before = g_allocations.load();
    for (int i = 400; i < 800; ++i) frame(i);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_GT(RenderSystem::Of(w).Null()->LastFrame()[0].meshDraws, 0);
    EXPECT_GT(wind.ParticleCount(), 0);
}
