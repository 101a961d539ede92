#pragma once
// A small scene built in code that shows everything the renderer draws: a road of boxes under
// a sky gradient with fog, rows of crates in three materials, a runner of primitives with the
// aiming preview line and a particle trail, a shadow camera, and a title and a button of UI.
// The render-test verb, the renderer's tests and its benchmark all use it.
namespace engine
{
class Camera;
class MeshRenderer;
class World;
} // namespace engine

struct RenderTestOptions
{
    int crates = 300;    ///< boxes along both sides of the road, in three materials
    bool shadows = true; ///< a shadow camera with a ShadowCaster
    bool effects = true; ///< the preview line and the particle trail
    bool ui = true;      ///< title text and a rounded button
};

struct RenderTestScene
{
    engine::Camera* camera = nullptr;       ///< the main camera, looking along +x
    engine::Camera* shadowCamera = nullptr; ///< none without shadows
    engine::MeshRenderer* marker = nullptr; ///< a red box ahead on the road
};

/// Builds the scene into the world (its render settings are set too).
RenderTestScene BuildRenderTestScene(engine::World& world, const RenderTestOptions& options = {});
