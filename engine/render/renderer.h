#pragma once
// Base of everything that draws (mesh, line, particle renderers): its materials, shadow flags
// and its entry in the render system while enabled and active.
//
// Materials are shared by default. material() gives this renderer its own copy of the first
// shared material on first access (later calls return the same copy), so colouring one
// rider leaves every other user of the shared material alone; sharedMaterial() reads what
// is assigned now (the copy, once made).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/bounds.h"

namespace engine
{
class Material;

enum class RendererKind
{
    Mesh,
    Line,
    Particles
};

enum class ShadowCastingMode
{
    Off,
    On,
    TwoSided,
    ShadowsOnly
};

class Renderer : public Component
{
public:
    ~Renderer() override;

    RendererKind Kind() const { return kind_; }

    std::shared_ptr<Material> sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms);
    /// This renderer's own material: a copy of the shared one made on first access (a copy of
    /// the default material when none is set).
    std::shared_ptr<Material> material();
    /// Makes m this renderer's own material (no copy is made later).
    void SetMaterial(std::shared_ptr<Material> m);
    /// Own copies of every material slot (made on first access).
    const std::vector<std::shared_ptr<Material>>& materials();

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    /// World-space box of what is drawn (empty at the object's position when nothing is).
    virtual Bounds WorldBounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    /// The material list as a member, for the content registry.
    static constexpr auto MaterialsMember() { return &Renderer::materials_; }

protected:
    explicit Renderer(RendererKind kind) : kind_(kind) {}

private:
    friend class RenderSystem;
    void SyncOwned(); ///< owned_ follows materials_ (content and copies fill materials_ alone)
    RendererKind kind_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_; ///< slot i holds this renderer's own material
    int slot_ = -1;           ///< index in the render system's list while registered
};
} // namespace engine
