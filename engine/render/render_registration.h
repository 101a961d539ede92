#pragma once
// Registers the render components, their enums, structs and value codecs for content files.
//
// A box part with a shared material, and a wind effect:
//   {"name": "Body", "components": [
//      {"type": "MeshRenderer", "mesh": "Box", "material": "Materials/OstrichBody"}]}
//   {"type": "MeshRenderer", "mesh": {"primitive": "Cylinder", "segments": 8},
//    "material": {"shader": "Standard", "color": "#B7B7B7", "texture": "Rider/Cowboy"}}
//   {"type": "ParticleSystem",
//    "main": {"startLifetime": [0.5, 1], "startSpeed": 30, "startColor": ["#FFFFFF", "#FFFFFF00"],
//             "simulationSpace": "World"},
//    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 20}]},
//    "shape": {"shape": "Box", "boxSize": [1, 8, 20]}}
// Values: a mesh is a primitive name (Box, Sphere, Cylinder, Cone, Capsule, Quad) or
// {"primitive", "segments"}; a material is a material file name or an inline material (see
// RenderAssets); a MinMaxFloat is a number or [min, max]; a MinMaxColor is a colour or
// [colour, colour]; a Gradient is [colour at 0, colour at 1] or
// {"colors": [[t, colour], ...], "alphas": [[t, alpha], ...]}.
namespace engine
{
class ComponentRegistry;

/// Types: MeshRenderer, LineRenderer, ParticleSystem, Camera, Light, SceneEnvironment.
void RegisterRenderComponents(ComponentRegistry& registry);
} // namespace engine
