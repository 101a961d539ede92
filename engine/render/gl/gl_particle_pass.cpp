/*
 * Draws particles as camera-facing quads, one instanced call per particle system. Draw copies
 * position, size and colour from all systems into one array, uploads it once, then walks the
 * systems again in the same order, each taking the next slice. Init sets up a static quad shared
 * by the instances and the streamed instance buffer, and must succeed before Draw. Blending and
 * culling change along the way and are left as alpha blending with culling on.
 */
#include "engine/render/gl/gl_particle_pass.h"

#include "engine/core/transform.h"
#include "engine/render/camera_view.h"
#include "engine/render/gl/gl_pass_common.h"
#include "engine/render/gl/gl_resource_cache.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"

namespace engine
{
GlParticlePass::~GlParticlePass()
{
    const GLuint buffers[] = {quadBuffer_, instanceBuffer_};
    // Init creates the vertex array and both buffers together, so vao_ stands for all three.
    if (vao_) {
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vao_);
    }
}

bool GlParticlePass::Init(GlDialect dialect)
{
    if (!program_.Build(dialect, "particle", gl_shaders::kParticle)) return false;
    if (vao_) return true;
    // Corners in triangle-strip order, one unit wide and centred on zero, so that a particle's
    // position is the middle of its quad.
    const float quad[8] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quadBuffer_);
    glGenBuffers(1, &instanceBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, posSize)));
    // A divisor of 1 steps the attribute once per instance; the corner attribute keeps 0 and steps
    // per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    instances_.reserve(2048);
    return true;
}

void GlParticlePass::Draw(const CameraView& v, GlResourceCache& cache, GlFrameStats& stats)
{
    if (v.particles.empty()) return;
    instances_.clear();
    for (const ParticleSystem* ps : v.particles) {
        const bool local = ps->main.simulationSpace == ParticleSimulationSpace::Local;
        const Matrix4& m = ps->transform().LocalToWorld();
        for (const Particle& pt : ps->Particles()) {
            // World-space particles are already in place. Only the position is transformed, so a
            // scaled transform leaves pt.size as it is.
            const Vector3 pos = local ? Vector3(m * Vector4(pt.position, 1.f)) : pt.position;
            instances_.push_back({Vector4(pos, pt.size), pt.color});
        }
    }
    StreamUpload(GL_ARRAY_BUFFER, instanceBuffer_, capacity_, instances_.data(), instances_.size() * sizeof(Instance));
    glUseProgram(program_.Id());
    SetViewUniforms(program_, v);
    SetFogUniforms(program_, true);
    program_.SetInt("_MainTex", 0);
    // Camera right and up in world space: the first two rows of the view rotation.
    program_.SetVec3("uCamRight", Vector3(v.view[0][0], v.view[1][0], v.view[2][0]));
    // Matrices are indexed column first, so one row is read across three columns.
    program_.SetVec3("uCamUp", Vector3(v.view[0][1], v.view[1][1], v.view[2][1]));
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    std::size_t first = 0;
    for (const ParticleSystem* ps : v.particles) {
        // Must equal the number of particles copied above, or the systems after this one would
        // draw the wrong slice.
        const auto count = static_cast<std::size_t>(ps->ParticleCount());
        const auto& mats = ps->sharedMaterials();
        const Material* m = !mats.empty() && mats[0] ? mats[0].get() : nullptr;
        const bool additive = m && m->GetShader() && Contains(m->GetShader()->Name(), "Additive");
        // Additive keeps the destination at full weight, so overlaps only brighten. The mode is
        // set for each system because the previous one may have used the other.
        if (additive)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        program_.SetColor("uTint", m ? m->color() : Color::White());
        const std::shared_ptr<Texture>* t = m ? FindTexture(*m, "_MainTex") : nullptr;
        glBindTexture(GL_TEXTURE_2D, t ? cache.TextureId(t->get(), t) : cache.SoftDisc());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // The slice is chosen by moving the instance pointers: with 32-byte instances, a system
        // that follows 100 particles starts at byte 3200, its colours at 3216.
        const std::size_t base = first * sizeof(Instance);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, posSize)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
        ++stats.drawCalls;
        first += count;
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}
} // namespace engine
