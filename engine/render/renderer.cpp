#include "engine/render/renderer.h"

#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/render_system.h"

namespace engine
{
Renderer::~Renderer() = default;

void Renderer::SyncOwned()
{
    if (owned_.size() != materials_.size()) owned_.resize(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m)
{
    SyncOwned();
    if (materials_.empty()) {
        materials_.push_back(std::move(m));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(m);
        owned_[0] = false;
    }
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> ms)
{
    materials_ = std::move(ms);
    owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::material()
{
    SyncOwned();
    if (materials_.empty()) {
        materials_.push_back(nullptr);
        owned_.push_back(false);
    }
    if (!owned_[0]) {
        const Material& src = materials_[0] ? *materials_[0] : *Material::Default();
        auto copy = std::make_shared<Material>(src);
        copy->name = src.name + " (Instance)";
        materials_[0] = std::move(copy);
        owned_[0] = true;
    }
    return materials_[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> m)
{
    SetSharedMaterial(std::move(m));
    owned_[0] = true;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials()
{
    SyncOwned();
    for (std::size_t i = 0; i < materials_.size(); ++i)
        if (!owned_[i]) {
            const Material& src = materials_[i] ? *materials_[i] : *Material::Default();
            auto copy = std::make_shared<Material>(src);
            copy->name = src.name + " (Instance)";
            materials_[i] = std::move(copy);
            owned_[i] = true;
        }
    return materials_;
}

void Renderer::OnEnable() { RenderSystem::Of(world()).Add(*this); }
void Renderer::OnDisable() { RenderSystem::Of(world()).Remove(*this); }
} // namespace engine
