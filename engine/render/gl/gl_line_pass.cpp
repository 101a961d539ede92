/*
 * Turns the view's lines into camera-facing triangle strips, rebuilt on the CPU in each Draw. A
 * first loop writes two vertices per step along a line into verts_, one upload sends them all, and
 * a second loop draws one strip per line with its own tint and texture. Both loops must walk the
 * lines in the same order with the same counts, since a strip is found only by its running offset.
 * Init must have succeeded before Draw.
 */
#include "engine/render/gl/gl_line_pass.h"

#include <algorithm>

#include "engine/render/camera_view.h"
#include "engine/render/gl/gl_pass_common.h"
#include "engine/render/gl/gl_resource_cache.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"

namespace engine
{
GlLinePass::~GlLinePass()
{
    if (buffer_) glDeleteBuffers(1, &buffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool GlLinePass::Init(GlDialect dialect)
{
    if (!program_.Build(dialect, "line", gl_shaders::kLine)) return false;
    // A repeated Init rebuilds the program but keeps the existing vertex array and buffer.
    if (vao_) return true;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    verts_.reserve(512);
    return true;
}

void GlLinePass::Draw(const CameraView& v, GlResourceCache& cache, GlFrameStats& stats)
{
    if (v.lines.empty()) return;
    verts_.clear();
    for (const LineRenderer* l : v.lines) {
        const int n = l->PositionCount();
        // A loop visits its first point again to close the strip: 4 points give 5 steps, and k = 4
        // wraps to i = 0.
        const int count = l->loop ? n + 1 : n;
        for (int k = 0; k < count; ++k) {
            const int i = k % n;
            const Vector3 p = l->WorldPosition(i);
            // The tangent runs between the two neighbours. An open line's end stands in for its
            // missing neighbour, so point 0 uses point 1 minus point 0.
            const int prevIndex = l->loop ? (i + n - 1) % n : std::max(i - 1, 0);
            const int nextIndex = l->loop ? (i + 1) % n : std::min(i + 1, n - 1);
            Vector3 tangent = l->WorldPosition(nextIndex) - l->WorldPosition(prevIndex);
            if (glm::dot(tangent, tangent) < 1e-12f) tangent = Vector3(1, 0, 0);
            const Vector3 toCamera = v.position - p;
            Vector3 side = glm::cross(tangent, toCamera);
            const float len = glm::length(side);
            // The cross product vanishes where the line points straight at the camera; a fixed
            // side avoids dividing by zero there.
            side = len > 1e-9f ? side / len : Vector3(0, 1, 0);
            const float t = count > 1 ? static_cast<float>(k) / static_cast<float>(count - 1) : 0.f;
            const Vector3 half = side * (l->WidthAt(t) * 0.5f);
            const Color c = l->ColorAt(t);
            verts_.push_back({p - half, c, {t, 0}});
            verts_.push_back({p + half, c, {t, 1}});
        }
    }
    StreamUpload(GL_ARRAY_BUFFER, buffer_, capacity_, verts_.data(), verts_.size() * sizeof(Vertex));
    glUseProgram(program_.Id());
    SetViewUniforms(program_, v);
    SetFogUniforms(program_, true);
    program_.SetInt("_MainTex", 0);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    GLint first = 0;
    for (const LineRenderer* l : v.lines) {
        const int count = (l->loop ? l->PositionCount() + 1 : l->PositionCount()) * 2;
        const auto& mats = l->sharedMaterials();
        const Material* m = !mats.empty() && mats[0] ? mats[0].get() : nullptr;
        program_.SetColor("uTint", m ? m->color() : Color::White());
        const std::shared_ptr<Texture>* t = m ? FindTexture(*m, "_MainTex") : nullptr;
        glBindTexture(GL_TEXTURE_2D, t ? cache.TextureId(t->get(), t) : cache.White());
        glDrawArrays(GL_TRIANGLE_STRIP, first, count);
        ++stats.drawCalls;
        // After a loop of 4 points, which made 5 pairs, the next strip starts at vertex 10.
        first += count;
    }
    glEnable(GL_CULL_FACE);
}
} // namespace engine
