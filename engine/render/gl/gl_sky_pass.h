#pragma once
// The sky of a camera that clears to the skybox: a vertical gradient of the skybox material's
// colours (top, horizon, bottom, sharpened by "_Exponent") by the direction each pixel looks,
// drawn as one triangle over the view at the far plane.
#include "engine/core/math.h"
#include "engine/render/gl/gl_program.h"

namespace engine
{
class Material;
struct CameraView;
struct GlFrameStats;

class GlSkyPass
{
public:
    GlSkyPass() = default;
    ~GlSkyPass();
    GlSkyPass(const GlSkyPass&) = delete;
    GlSkyPass& operator=(const GlSkyPass&) = delete;

    bool Init(GlDialect dialect);
    /// Draws the skybox material's gradient where the view's depth is still clear.
    void Draw(const CameraView& v, const Material& skybox, GlFrameStats& stats);
    /// The colour a camera clears to before its sky: the horizon's, so edges blend into it.
    static Color ClearColor(const Material& skybox, const Color& fallback);

private:
    GlProgram program_;
    GLuint emptyVao_ = 0;
};
} // namespace engine
