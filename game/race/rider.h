#pragma once
// The figure on a runner's back. Each copy gets a material of its own, so the clothes texture
// and the skin colour ("_Color") can be set per runner without touching other copies.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine
{
class MeshRenderer;
class SceneObject;
class Texture;
} // namespace engine

class Rider : public engine::Component
{
public:
    /// Gives the renderer its own copy of its material, keeping the main texture.
    void Init();
    /// Clothes texture; the player's rider also takes the player's skin colour.
    void Refresh(bool enemy);
    /// A texture that exists becomes the main texture; none changes nothing.
    void SetClothes(const std::shared_ptr<engine::Texture>& tex);
    void ChangeSkinColor(const engine::Color& color);
    /// The skin colour ("_Color" of the rider's material).
    engine::Color Color() const;

    engine::Ref<engine::MeshRenderer> meshRenderer; ///< the skin part, coloured through "_Color"
    std::string texture;                            ///< clothes texture under assets/, or empty
    engine::Ref<engine::SceneObject> hatTransform;

private:
    std::shared_ptr<engine::Texture> LoadTexture() const;
};
