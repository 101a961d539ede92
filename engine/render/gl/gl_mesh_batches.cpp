/*
 * Draws a view's meshes as instanced batches, one GL call per batch with a non-empty index range.
 * Collect packs each draw's state into a 64-bit key, sorts the keys of opaque lists, and turns
 * runs of equal state, mesh and sub-mesh into batches over a shared instance array. Draw uploads
 * that array once and picks a program variant per batch, compiling it on first use. After Init, a
 * view goes through Clear, Collect and Draw; Collect appends, so several lists can share one Draw.
 * Batches point into the view's draw lists, which must stay unchanged until Draw is done.
 */
#include "engine/render/gl/gl_mesh_batches.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "engine/render/camera_view.h"
#include "engine/render/gl/gl_pass_common.h"
#include "engine/render/gl/gl_resource_cache.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"

namespace engine
{
namespace
{
// Shading families, in the order their batches draw.
enum ProgramKind : uint8_t
{
    KindBackground = 0, ///< unlit, unfogged, behind everything (a gradient backdrop)
    KindLit = 1,
    KindUnlit = 2,
};
} // namespace

GlMeshBatches::~GlMeshBatches()
{
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
}

namespace
{
// Undoes Variant::Index, so the two must change together. Index 21 gives fog 21 % 4 = 1, lit 5 % 2
// = 1, textured 2 % 2 = 0 and shadow 21 / 16 = 1, hence LIT, SHADOW_MAP and FOG_LINEAR.
std::string DefinesOf(int index)
{
    const int fog = index % 4, lit = (index / 4) % 2, textured = (index / 8) % 2, shadow = index / 16;
    std::string d;
    if (lit) d += "#define LIT\n";
    if (textured) d += "#define TEXTURED\n";
    if (shadow == 1) d += "#define SHADOW_MAP\n";
    if (shadow == 2) d += "#define SHADOW_SILHOUETTE\n";
    static const char* const fogs[] = {"", "#define FOG_LINEAR\n", "#define FOG_EXP\n", "#define FOG_EXP2\n"};
    d += fogs[fog];
    return d;
}

// The variant most of a race draws with: lit, shadowed by a depth map, linear fog.
constexpr int kCommonVariant = ((1 * 2 + 0) * 2 + 1) * 4 + 1;

// The result indexes the fogs table in DefinesOf, so the numbers must follow its order.
uint8_t FogVariant()
{
    if (!RenderSettings::fog) return 0;
    switch (RenderSettings::fogMode) {
    case FogMode::Linear: return 1;
    case FogMode::Exponential: return 2;
    case FogMode::ExponentialSquared: return 3;
    }
    return 0;
}
} // namespace

bool GlMeshBatches::Init(GlDialect dialect)
{
    dialect_ = dialect;
    if (!caster_.Build(dialect, "shadow caster", gl_shaders::kShadowCaster)) return false;
    // The common variant has to build here because MeshProgram falls back on it without a check.
    auto common = std::make_unique<GlProgram>();
    if (!common->Build(dialect, "mesh", gl_shaders::kMesh, DefinesOf(kCommonVariant))) return false;
    variants_[kCommonVariant] = std::move(common);
    if (!instanceBuffer_) glGenBuffers(1, &instanceBuffer_);
    keys_.reserve(1024);
    instances_.reserve(1024);
    batches_.reserve(256);
    return true;
}

// Goes on after a failure, so one call tries each missing variant. Failures are not marked in
// failed_, so MeshProgram may still try them once itself.
bool GlMeshBatches::BuildAllVariants()
{
    bool ok = true;
    for (int i = 0; i < kVariants; ++i) {
        if (variants_[static_cast<std::size_t>(i)]) continue;
        auto p = std::make_unique<GlProgram>();
        if (p->Build(dialect_, "mesh", gl_shaders::kMesh, DefinesOf(i)))
            variants_[static_cast<std::size_t>(i)] = std::move(p);
        else
            ok = false;
    }
    return ok;
}

GlProgram& GlMeshBatches::MeshProgram(const Variant& v)
{
    const auto i = static_cast<std::size_t>(v.Index());
    if (!variants_[i] && !failed_[i]) {
        auto p = std::make_unique<GlProgram>();
        if (p->Build(dialect_, "mesh", gl_shaders::kMesh, DefinesOf(static_cast<int>(i))))
            variants_[i] = std::move(p);
        else
            failed_[i] = true; // logged by the build; the common variant draws instead
    }
    return variants_[i] ? *variants_[i] : *variants_[kCommonVariant];
}

const GlProgram& GlMeshBatches::UseMeshProgram(const Variant& variant, const CameraView& v)
{
    GlProgram& p = MeshProgram(variant);
    glUseProgram(p.Id());
    const auto slot = static_cast<std::size_t>(variant.Index());
    // viewSerial_ goes up in each Draw that has batches, so a variant's uniforms are set once per
    // Draw. It is raised before the first use, so the zeroed viewSet_ does not match then.
    if (viewSet_[slot] == viewSerial_) return p;
    viewSet_[slot] = viewSerial_;
    SetViewUniforms(p, v);
    SetFogUniforms(p, true);
    p.SetInt("_MainTex", 0);
    p.SetInt("_ShadowTex", 1);
    p.SetVec4("uMainTexST", Vector4(1, 1, 0, 0));
    const Color amb = RenderSettings::ambientLight;
    p.SetVec3("uAmbient", Vector3(amb.r, amb.g, amb.b) * RenderSettings::ambientIntensity);
    // The first directional light in the list wins; without one the light colour stays black.
    Vector3 dir(0, -1, 0), col(0);
    for (const Light* l : v.lights)
        if (l->type == LightType::Directional) {
            dir = l->Direction();
            col = Vector3(l->color.r, l->color.g, l->color.b) * l->intensity;
            break;
        }
    p.SetVec3("uLightDir", dir);
    p.SetVec3("uLightColor", col);
    if (variant.shadow) {
        p.SetMatrix("_ShadowMatrix", Shader::GetGlobalMatrix("_ShadowMatrix"));
        p.SetFloat("_ShadowBias", Shader::GetGlobalFloat("_ShadowBias"));
        p.SetFloat("_OneMinusShadowStrength", Shader::GetGlobalFloat("_OneMinusShadowStrength"));
        p.SetFloat("_ShadowStrength", Shader::GetGlobalFloat("_ShadowStrength"));
    }
    return p;
}

// Picks the family by substrings of the shader's name. Background is tested first, so a name
// holding both Background and Unlit is a backdrop, and a named shader with no match is lit. The
// last answer is kept, so a run of draws with one shader searches the name once.
uint8_t GlMeshBatches::KindOf(const Material& m)
{
    const Shader* s = m.GetShader();
    if (s == lastShader_) return lastKind_;
    const std::string_view name = s ? std::string_view(s->Name()) : std::string_view();
    uint8_t kind = KindLit;
    if (Contains(name, "Background"))
        kind = KindBackground;
    else if (Contains(name, "Unlit") || Contains(name, "Sprites") || Contains(name, "UI/") ||
             Contains(name, "Particles"))
        kind = KindUnlit;
    lastShader_ = s;
    lastKind_ = kind;
    return kind;
}

void GlMeshBatches::Collect(const CameraView& v, bool opaque, bool caster, GlResourceCache& cache)
{
    const std::vector<MeshDraw>& list = opaque ? v.opaque : v.transparent;
    keys_.clear();
    const bool shadows = !caster && Shader::GetGlobalTexture("_ShadowTex") != nullptr;
    constexpr uint64_t kIndexMask = (1ull << 40) - 1;
    for (uint64_t i = 0; i < list.size(); ++i) {
        const MeshDraw& d = list[i];
        const ShadowCastingMode casting = d.renderer ? d.renderer->shadowCastingMode : ShadowCastingMode::On;
        // A shadow camera skips renderers with casting off; other views skip those that are there
        // only for their shadow. A draw without a renderer counts as casting but does not receive.
        if (caster ? casting == ShadowCastingMode::Off : casting == ShadowCastingMode::ShadowsOnly) continue;
        const uint8_t kind = caster ? static_cast<uint8_t>(KindLit) : KindOf(*d.material);
        const bool receive = shadows && kind == KindLit && d.renderer && d.renderer->receiveShadows;
        GLuint tex = 0;
        if (!caster)
            if (const auto* t = FindTexture(*d.material, "_MainTex")) tex = cache.TextureId(t->get(), t);
        // kind | receive | texture | draw index: sorting groups equal state, then equal meshes.
        keys_.push_back((static_cast<uint64_t>(kind) << 61) | (static_cast<uint64_t>(receive) << 60) |
                        (static_cast<uint64_t>(tex & 0xFFFFF) << 40) | i);
    }
    if (opaque) {
        // Within equal state by mesh and sub-mesh, keeping the front-to-back order inside a group.
        std::sort(keys_.begin(), keys_.end(), [&](uint64_t ka, uint64_t kb) {
            // Comparing the index last keeps list order within a group, although std::sort itself
            // is not stable.
            if ((ka >> 40) != (kb >> 40)) return (ka >> 40) < (kb >> 40);
            const MeshDraw &da = list[ka & kIndexMask], &db = list[kb & kIndexMask];
            if (da.mesh != db.mesh) return da.mesh < db.mesh;
            if (da.subMesh != db.subMesh) return da.subMesh < db.subMesh;
            return (ka & kIndexMask) < (kb & kIndexMask);
        });
    }
    // No packed state equals all ones, so each Collect opens a batch of its own instead of
    // extending an earlier call's. With equal state, transparent meshes A, A, B, A give three
    // batches; sorted as opaque they give two.
    uint64_t prevState = ~0ull;
    const Mesh* prevMesh = nullptr;
    int prevSub = -1;
    for (uint64_t key : keys_) {
        const MeshDraw& d = list[key & kIndexMask];
        const uint64_t state = key >> 40;
        const Color c = caster ? Color::White() : d.material->color();
        if (batches_.empty() || state != prevState || d.mesh != prevMesh || d.subMesh != prevSub) {
            Batch b;
            b.first = static_cast<uint32_t>(instances_.size());
            b.count = 0;
            b.draw = &d;
            // The index bits are already shifted out, so the kind starts at bit 21. A lit,
            // receiving draw with texture 5 has state 3145733: shifted by 21 it is 1, bit 20 is 1,
            // and the low 20 bits are 5.
            b.kind = static_cast<uint8_t>(state >> 21);
            b.receive = ((state >> 20) & 1) != 0;
            b.texture = static_cast<GLuint>(state & 0xFFFFF);
            batches_.push_back(b);
            prevState = state;
            prevMesh = d.mesh;
            prevSub = d.subMesh;
        }
        instances_.push_back({d.localToWorld, Vector4(c.r, c.g, c.b, c.a)});
        ++batches_.back().count;
    }
}

// Needed before collecting a new view; otherwise its batches would join the old ones, whose draw
// pointers may no longer hold. The vectors keep their memory for reuse.
void GlMeshBatches::Clear()
{
    batches_.clear();
    instances_.clear();
}

void GlMeshBatches::Draw(const CameraView& v, bool caster, bool depthOnly, bool transparent, GlResourceCache& cache,
                         GlFrameStats& stats)
{
    if (batches_.empty()) return;
    StreamUpload(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances_.data(),
                 instances_.size() * sizeof(Instance));
    ++viewSerial_;
    shadowKind_ = 0;
    if (!caster) {
        // The published shadow map, once it has been drawn into.
        const std::shared_ptr<Texture> tex = Shader::GetGlobalTexture("_ShadowTex");
        if (const auto* rt = dynamic_cast<const RenderTexture*>(tex.get())) {
            const GlTargetGpu* target = cache.FindTarget(*rt);
            if (target && target->rendered) {
                // The value feeds Variant::shadow. With no rendered target it stays 0, and
                // receiving batches draw without shadows.
                shadowKind_ = rt->format == RenderTextureFormat::Depth ? 1 : 2;
                shadowTexture_ = target->texture;
            }
        }
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowKind_ ? shadowTexture_ : cache.White());
    } else {
        glUseProgram(caster_.Id());
        SetViewUniforms(caster_, v);
        if (depthOnly) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    }
    const uint8_t fog = FogVariant();
    int boundVariant = -1, boundKind = -1;
    GLuint boundTex = ~0u;
    glActiveTexture(GL_TEXTURE0);
    for (const Batch& b : batches_) {
        GlMeshGpu& gpu = cache.MeshFor(*b.draw);
        // An out-of-range sub-mesh is pulled to the nearest one: index 5 on a mesh with 2 ranges
        // draws range 1.
        const int sub = std::clamp(b.draw->subMesh, 0, static_cast<int>(gpu.subMeshes.size()) - 1);
        const GlMeshGpu::Range range = gpu.subMeshes[static_cast<std::size_t>(sub)];
        if (range.count == 0) continue;
        if (!caster) {
            Variant variant;
            variant.lit = b.kind == KindLit;
            variant.textured = b.texture != 0;
            variant.shadow = b.receive ? shadowKind_ : 0;
            variant.fog = b.kind == KindBackground ? 0 : fog;
            if (variant.Index() != boundVariant) {
                boundVariant = variant.Index();
                UseMeshProgram(variant, v);
            }
            if (b.kind != boundKind) {
                boundKind = b.kind;
                // A backdrop neither hides nor is hidden: everything else draws over it.
                if (b.kind == KindBackground)
                    glDisable(GL_DEPTH_TEST);
                else
                    glEnable(GL_DEPTH_TEST);
                glDepthMask(b.kind == KindBackground || transparent ? GL_FALSE : GL_TRUE);
            }
            if (b.texture && b.texture != boundTex) {
                boundTex = b.texture;
                glBindTexture(GL_TEXTURE_2D, b.texture);
            }
        }
        glBindVertexArray(gpu.vao);
        // The draw call takes no first instance, so the attribute pointers are moved to the
        // batch's range instead, and they record whichever buffer is bound at that moment. With
        // 80-byte instances, first = 10 gives base 800, matrix columns at 800, 816, 832 and 848,
        // and the colour at 864.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const std::size_t base = static_cast<std::size_t>(b.first) * sizeof(Instance);
        constexpr GLuint attrib = GlResourceCache::kInstanceAttrib;
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(attrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(Vector4)));
        glVertexAttribPointer(attrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(static_cast<std::size_t>(range.offset) * sizeof(uint32_t)),
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        stats.instances += static_cast<int>(b.count);
    }
    // A backdrop as the last batch drawn leaves the depth test off, so it is switched back on
    // here. After a transparent draw, depth writes stay off.
    glEnable(GL_DEPTH_TEST);
    glDepthMask(transparent ? GL_FALSE : GL_TRUE);
}
} // namespace engine
