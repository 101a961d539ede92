#pragma once
// Particles as instanced camera-facing quads: one instance (position, size, colour) per live
// particle, one draw per particle system, additive where the material's shader says so.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_program.h"

namespace engine
{
class GlResourceCache;
struct CameraView;
struct GlFrameStats;

class GlParticlePass
{
public:
    GlParticlePass() = default;
    ~GlParticlePass();
    GlParticlePass(const GlParticlePass&) = delete;
    GlParticlePass& operator=(const GlParticlePass&) = delete;

    bool Init(GlDialect dialect);
    /// Draws the view's particles, blended, over what is drawn; leaves the usual alpha blending.
    void Draw(const CameraView& v, GlResourceCache& cache, GlFrameStats& stats);

private:
    struct Instance
    {
        Vector4 posSize;
        Color color;
    };
    GlProgram program_;
    GLuint vao_ = 0, quadBuffer_ = 0, instanceBuffer_ = 0;
    std::size_t capacity_ = 0; ///< bytes
    std::vector<Instance> instances_;
};
} // namespace engine
