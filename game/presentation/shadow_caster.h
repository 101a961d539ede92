#pragma once
// Simple shadows of the scene's own: a shadow camera on this object renders every caster with a
// replacement shader into a shared off-screen texture; right after it has rendered, the caster
// publishes as global shader values the texture, the matrix from world positions into it and
// a strength, which the receiving shaders read to darken what lies in shadow.
//
// ShadowCaster keeps depth (a shadow map) and publishes a depth bias; SimpleShadowCaster keeps
// colour (the replacement shader's silhouette), filtered bilinearly. Each class shares one
// 1024 x 512 texture among all its instances.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
class Camera;
class RenderTexture;
class Shader;
} // namespace engine

namespace shadow_detail
{
/// Clip space x, y, z in [-1, 1] to [0, 1] (rows 0.5 0 0 0.5 / 0 0.5 0 0.5 / 0 0 0.5 0.5 / 0 0 0 1).
engine::Matrix4 BiasMatrix();
/// Width of the shared textures; a texture of another width is made again.
constexpr int kTargetWidth = 1024;
constexpr int kTargetHeight = 512;
} // namespace shadow_detail

class ShadowCaster : public engine::Component
{
public:
    float shadowBias = 0.005f;                                        ///< published as "_ShadowBias"
    float shadowStrength = 0.5f;                                      ///< "_OneMinusShadowStrength" = 1 - 0.5 x this
    const engine::Shader* shader = nullptr;                           ///< replacement shader of the shadow camera
    engine::Ref<engine::Camera> cam;                                  ///< the shadow camera, on this object
    static inline std::shared_ptr<engine::RenderTexture> depthTarget; ///< the shared shadow map
    static inline const engine::Matrix4 bias = shadow_detail::BiasMatrix();

    /// Replacement shader used when the scene names none.
    static constexpr const char* kDefaultShader = "Hidden/ShadowDepth";

    void OnEnable() override;
    void OnDestroy() override;
    /// Finds the camera (once), makes the shared texture when needed and points the camera at it.
    void UpdateResources();
    /// After the shadow camera rendered: publishes the globals.
    void OnShadowCameraRendered();

private:
    int callbackId_ = 0;
};

class SimpleShadowCaster : public engine::Component
{
public:
    float shadowStrength = 0.5f; ///< "_ShadowStrength" = 0.5 x this
    const engine::Shader* shader = nullptr;
    engine::Ref<engine::Camera> cam;
    static inline std::shared_ptr<engine::RenderTexture> depthTarget; ///< the shared silhouette texture
    static inline const engine::Matrix4 bias = shadow_detail::BiasMatrix();

    static constexpr const char* kDefaultShader = "Hidden/ShadowSilhouette";

    void OnEnable() override;
    void OnDestroy() override;
    void UpdateResources();
    void OnShadowCameraRendered();

private:
    int callbackId_ = 0;
};
