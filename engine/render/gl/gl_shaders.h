#pragma once
// Sources of the backend's programs, each one text for both stages (see GlProgram).
namespace engine::gl_shaders
{
/// Meshes: instanced, vertex colour x "_Color" x "_MainTex", directional light and ambient
/// (or unlit), shadows from the published shadow globals, linear / exponential fog; in
/// variants chosen by defines (LIT, TEXTURED, SHADOW_MAP / SHADOW_SILHOUETTE, FOG_*).
extern const char* const kMesh;
/// Shadow cameras' replacement: depth only, or a white silhouette on a colour target.
extern const char* const kShadowCaster;
/// The sky: a full-screen triangle at the far plane shading a three-colour vertical gradient.
extern const char* const kSky;
/// Lines: world-space camera-facing strips built on the CPU, unlit, fogged.
extern const char* const kLine;
/// Particles: instanced camera-facing quads.
extern const char* const kParticle;
/// The UI: screen-space quads, rounded corners by a distance field, text from a distance-field atlas.
extern const char* const kCanvas;
} // namespace engine::gl_shaders
