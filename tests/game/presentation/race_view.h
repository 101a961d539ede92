#pragma once
// How the race scene looks at a test race: its camera (beside and behind the field, as the race
// scene places it), its sun, and a shadow camera riding with the camera rig, looking along the
// sun at the stretch of road ahead (the shadow set-up the race scene can copy).
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "game/presentation/shadow_caster.h"
#include "tests/game/race/race_test_world.h"

namespace racetest
{
inline void AddRaceView(RaceWorld& rw, bool shadows = true)
{
    using namespace engine;
    rw.camera->transform().SetLocalPosition({-6, 3, -30});
    rw.camera->transform().SetLocalEulerAngles({10, 14, 0});
    rw.camera->farClipPlane = 600;
    rw.camera->clearFlags = CameraClearFlags::Skybox;
    rw.rig->transform().SetPosition({0, 7.5f, 0});
    SceneObject& sun = rw.w.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, -30, 0});
    sun.AddComponent<Light>().intensity = 1.1f;
    if (!shadows) return;
    // 60 units back along the sun from a point 25 ahead of the rig on the road (rig at y 7.5).
    SceneObject& shadowObj = rw.w.CreateObject("ShadowCamera", &rw.rig->transform());
    shadowObj.transform().SetLocalPosition({44.3f, 38.5f, -33.4f});
    shadowObj.transform().SetLocalEulerAngles({50, -30, 0});
    rw.w.BeginBatch();
    auto& cam = shadowObj.AddComponent<Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 25;
    cam.nearClipPlane = 1;
    cam.farClipPlane = 150;
    cam.depth = -10;
    cam.clearFlags = CameraClearFlags::SolidColor;
    shadowObj.AddComponent<ShadowCaster>().shadowStrength = 0.6f;
    rw.w.EndBatch();
}
} // namespace racetest
