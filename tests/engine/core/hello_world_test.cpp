// The smallest use of the engine, as a first read: a world, one object with a component of
// our own, and frames stepped by hand. Every game object works this way.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/core/world.h"

using namespace engine;

namespace
{
// A component is a class derived from Component; the world calls its hooks (Awake, Start,
// Update, ...) while its object is active and it is enabled.
struct Walker : Component
{
    float speed = 2; ///< metres per second along +z
    int frames = 0;
    void Update() override
    {
        // Time::DeltaTime() is the length of the frame the world is stepping.
        transform().Translate({0, 0, speed * Time::DeltaTime()});
        ++frames;
    }
};
} // namespace

TEST(HelloWorld, AComponentMovesItsObjectFrameByFrame)
{
    // A world holds the objects; headless, nothing else is needed.
    World world;
    // An object has a transform from the start; components are added to it.
    SceneObject& walker = world.CreateObject("Walker");
    Walker& legs = walker.AddComponent<Walker>();
    legs.speed = 3;

    // Each Step is one frame: here one second at 60 frames a second.
    for (int i = 0; i < 60; ++i) world.Step(1.f / 60);
    EXPECT_EQ(legs.frames, 60);
    EXPECT_NEAR(walker.transform().Position().z, 3.f, 1e-4f);

    // A disabled component gets no more updates; its object stays where it is.
    legs.SetEnabled(false);
    world.Step(1.f / 60);
    EXPECT_EQ(legs.frames, 60);
    EXPECT_NEAR(walker.transform().Position().z, 3.f, 1e-4f);

    // Destroying an object takes effect at the end of the frame; handles then read as none.
    Ref<SceneObject> handle = &walker;
    world.Destroy(&walker);
    world.Step(1.f / 60);
    EXPECT_FALSE(handle);
}
