#pragma once
// A two-colour vertical gradient behind a camera's view: one quad, coloured per vertex with the
// ends of a colour gradient (bottom = gradient at 0, top = gradient at 1), placed 100 units
// along the local z of this object and scaled to fill the camera's orthographic view. It can
// fade to another gradient's colours in one second.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/gradient.h"

namespace engine
{
class Camera;
class Mesh;
class SceneObject;
class Shader;
class Transform;
} // namespace engine

class GradientBackground : public engine::Component
{
public:
    engine::Ref<engine::Camera> camera;            ///< the camera whose view the quad fills
    engine::Gradient gradient;                     ///< source of the two colours
    const engine::Shader* shader = nullptr;        ///< the quad's material shader (a vertex-colour backdrop when none)
    engine::Ref<engine::SceneObject> bgObj;        ///< the quad's object, made on first need
    engine::Color color0 = engine::Color::White(); ///< bottom
    engine::Color color1 = engine::Color::White(); ///< top

    /// Name of the quad's object.
    static constexpr const char* kObjectName = "GradientBackgroundObject";
    /// Shader used when the scene names none: unlit vertex colours drawn behind everything.
    static constexpr const char* kDefaultShader = "Unlit/GradientBackground";

    void OnEnable() override;

    /// A quad of side 1 facing -z: bottom vertices c0, top vertices c1, all texture coordinates 0.
    static std::shared_ptr<engine::Mesh> CreateMesh(const engine::Color& c0, const engine::Color& c1);
    void CreateOrGetBackgroundObject();
    engine::SceneObject& CreateGradientObject(float distance);
    /// Renderer settings of the quad on the object of transform (this object's when null).
    virtual void CreateMeshRenderer(engine::Transform* transform);
    /// Scale (2 s aspect, 2 s, 0) from the camera's orthographic size s and the screen's aspect.
    void SetMeshLocalScale();
    void UpdateGradient();
    void SetGradient(const engine::Gradient& g);
    /// Blends both ends to the gradient's over 1 s (out-quad); `gradient` itself is kept.
    void FadeTo(const engine::Gradient& g);
    void SetGradientColor(const engine::Color& c0, const engine::Color& c1);

private:
    std::shared_ptr<engine::Mesh> mesh_; ///< the quad's mesh, recoloured in place on later updates
};
