#include "game/presentation/shadow_caster.h"

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

using engine::Camera;
using engine::FilterMode;
using engine::Matrix4;
using engine::Ref;
using engine::RenderTexture;
using engine::RenderTextureFormat;
using engine::Shader;
using engine::TextureWrapMode;

namespace shadow_detail
{
Matrix4 BiasMatrix()
{
    // glm is column-major: m[column][row].
    Matrix4 m(0.f);
    m[0][0] = m[1][1] = m[2][2] = 0.5f;
    m[3][0] = m[3][1] = m[3][2] = 0.5f;
    m[3][3] = 1.f;
    return m;
}

namespace
{
/// Both casters: find the camera once (telling it to draw every object with the shader), make
/// the shared texture when it is missing or of another width, point the camera at it.
template <class C>
void UpdateResourcesOf(C& c, std::shared_ptr<RenderTexture>& shared, int depthBits, RenderTextureFormat format,
                       FilterMode filter, const char* defaultShader)
{
    if (!c.cam) {
        c.cam = c.gameObject().template GetComponent<Camera>();
        if (c.cam) c.cam->SetReplacementShader(c.shader ? c.shader : Shader::Find(defaultShader));
    }
    if (!shared || shared->Width() != kTargetWidth) {
        shared = std::make_shared<RenderTexture>(kTargetWidth, kTargetHeight, depthBits, format);
        shared->name = format == RenderTextureFormat::Depth ? "ShadowMap" : "ShadowSilhouette";
        shared->wrapMode = TextureWrapMode::Clamp;
        shared->filterMode = filter;
        shared->useMipMap = false;
        shared->autoGenerateMips = false;
        shared->Create();
    }
    if (c.cam && c.cam->targetTexture != shared) c.cam->targetTexture = shared;
}

template <class C>
int Listen(C& c, int id)
{
    if (id || !c.cam) return id;
    Ref<C> self(&c);
    return c.cam->AddPostRenderCallback([self](Camera&) {
        if (self) self->OnShadowCameraRendered();
    });
}

template <class C>
void StopListening(C& c, int& id)
{
    if (id && c.cam) c.cam->RemovePostRenderCallback(id);
    id = 0;
}

/// bias x P x V, computed as (bias x P) x V, from the camera's matrices of this moment.
Matrix4 ShadowMatrix(const Matrix4& bias, const Camera& cam)
{
    return (bias * cam.ProjectionMatrix()) * cam.WorldToCameraMatrix();
}
} // namespace
} // namespace shadow_detail

void ShadowCaster::OnEnable()
{
    UpdateResources();
    callbackId_ = shadow_detail::Listen(*this, callbackId_);
}

void ShadowCaster::OnDestroy() { shadow_detail::StopListening(*this, callbackId_); }

void ShadowCaster::UpdateResources()
{
    shadow_detail::UpdateResourcesOf(*this, depthTarget, 16, RenderTextureFormat::Depth, FilterMode::Point,
                                     kDefaultShader);
}

void ShadowCaster::OnShadowCameraRendered()
{
    if (!Enabled() || !cam) return;
    Shader::SetGlobalMatrix("_ShadowMatrix", shadow_detail::ShadowMatrix(bias, *cam));
    Shader::SetGlobalTexture("_ShadowTex", depthTarget);
    Shader::SetGlobalFloat("_ShadowBias", shadowBias);
    Shader::SetGlobalFloat("_OneMinusShadowStrength", 1.f - 0.5f * shadowStrength);
}

void SimpleShadowCaster::OnEnable()
{
    UpdateResources();
    callbackId_ = shadow_detail::Listen(*this, callbackId_);
}

void SimpleShadowCaster::OnDestroy() { shadow_detail::StopListening(*this, callbackId_); }

void SimpleShadowCaster::UpdateResources()
{
    shadow_detail::UpdateResourcesOf(*this, depthTarget, 0, RenderTextureFormat::ARGB32, FilterMode::Bilinear,
                                     kDefaultShader);
}

void SimpleShadowCaster::OnShadowCameraRendered()
{
    if (!Enabled() || !cam) return;
    Shader::SetGlobalMatrix("_ShadowMatrix", shadow_detail::ShadowMatrix(bias, *cam));
    Shader::SetGlobalTexture("_ShadowTex", depthTarget);
    Shader::SetGlobalFloat("_ShadowStrength", 0.5f * shadowStrength);
}
