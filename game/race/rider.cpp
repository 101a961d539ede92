#include "game/race/rider.h"

#include "engine/core/app_paths.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "game/race/game_const.h"

std::shared_ptr<engine::Texture> Rider::LoadTexture() const
{
    if (texture.empty()) return nullptr;
    return engine::Texture2D::Load(engine::AppPaths::Asset(texture));
}

void Rider::Init()
{
    engine::MeshRenderer* r = meshRenderer.Get();
    if (!r) return;
    const std::shared_ptr<engine::Material> shared = r->sharedMaterial();
    std::shared_ptr<engine::Texture> mainTex = shared ? shared->mainTexture() : nullptr;
    auto own = std::make_shared<engine::Material>(shared ? *shared : *engine::Material::Default());
    own->SetMainTexture(std::move(mainTex));
    r->SetMaterial(std::move(own));
}

void Rider::Refresh(bool enemy)
{
    SetClothes(LoadTexture());
    if (!enemy) ChangeSkinColor(GameConst::PlayerSkinColor);
}

void Rider::SetClothes(const std::shared_ptr<engine::Texture>& tex)
{
    if (!tex) return;
    if (engine::MeshRenderer* r = meshRenderer.Get()) r->material()->SetMainTexture(tex);
}

void Rider::ChangeSkinColor(const engine::Color& color)
{
    if (engine::MeshRenderer* r = meshRenderer.Get()) r->material()->SetColor(color);
}

engine::Color Rider::Color() const
{
    const engine::MeshRenderer* r = meshRenderer.Get();
    const std::shared_ptr<engine::Material> m = r ? r->sharedMaterial() : nullptr;
    return m ? m->color() : engine::Color::White();
}
