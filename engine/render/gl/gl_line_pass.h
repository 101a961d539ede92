#pragma once
// Line renderers as camera-facing strips: each point of a line becomes two vertices, half the
// line's width to either side across the view, coloured and textured along its length.
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/gl_program.h"

namespace engine
{
class GlResourceCache;
struct CameraView;
struct GlFrameStats;

class GlLinePass
{
public:
    GlLinePass() = default;
    ~GlLinePass();
    GlLinePass(const GlLinePass&) = delete;
    GlLinePass& operator=(const GlLinePass&) = delete;

    bool Init(GlDialect dialect);
    /// Draws the view's lines, blended, over what is drawn (blending is set by the caller).
    void Draw(const CameraView& v, GlResourceCache& cache, GlFrameStats& stats);

private:
    struct Vertex
    {
        Vector3 pos;
        Color color;
        Vector2 uv;
    };
    GlProgram program_;
    GLuint vao_ = 0, buffer_ = 0;
    std::size_t capacity_ = 0; ///< bytes
    std::vector<Vertex> verts_;
};
} // namespace engine
