#pragma once
// What the renderer's passes share: the view's uniforms, the scene's fog, streaming a buffer
// that is rewritten every frame, and finding a material's named colours and textures.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "engine/core/math.h"
#include "engine/render/gl/gl_api.h"

namespace engine
{
class GlProgram;
class Material;
class Texture;
struct CameraView;

/// Draw calls and work of one frame.
struct GlFrameStats
{
    int drawCalls = 0;   ///< every glDraw* of the frame (3D views and the UI)
    int views = 0;       ///< cameras rendered
    int instances = 0;   ///< mesh instances drawn
    int uiDrawCalls = 0; ///< of drawCalls, those of the UI
};

/// "uViewProj" and "uCameraPos" of the view.
void SetViewUniforms(const GlProgram& p, const CameraView& v);
/// "uFogParams" and "uFogColor" from the render settings; no fog when `on` is false.
void SetFogUniforms(const GlProgram& p, bool on);
/// Replaces the buffer's contents with `bytes` of `data`, growing it (capacity in bytes) as needed.
void StreamUpload(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes);

/// The material's texture of that name; null when it has none (or it is unset).
const std::shared_ptr<Texture>* FindTexture(const Material& m, std::string_view name);
const Color* FindColor(const Material& m, std::string_view name);
/// The first of the named colours the material has, else the fallback.
Color PickColor(const Material& m, std::initializer_list<std::string_view> names, const Color& fallback);
bool Contains(std::string_view s, std::string_view part);
} // namespace engine
