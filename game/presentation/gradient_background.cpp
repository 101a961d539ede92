#include "game/presentation/gradient_background.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/tween/tweens.h"

using engine::Color;
using engine::Gradient;
using engine::Material;
using engine::Mesh;
using engine::MeshRenderer;
using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Shader;
using engine::ShadowCastingMode;
using engine::Transform;
using engine::Tweens;

void GradientBackground::OnEnable()
{
    color0 = gradient.Evaluate(0);
    color1 = gradient.Evaluate(1);
    CreateOrGetBackgroundObject();
}

std::shared_ptr<Mesh> GradientBackground::CreateMesh(const Color& c0, const Color& c1)
{
    auto mesh = std::make_shared<Mesh>("GradientBackground");
    mesh->SetVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    mesh->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    mesh->SetUVs({{0, 0}, {0, 0}, {0, 0}, {0, 0}});
    mesh->SetColors({c0, c0, c1, c1});
    mesh->SetTriangles({0, 2, 1, 0, 3, 2});
    return mesh;
}

void GradientBackground::CreateOrGetBackgroundObject()
{
    if (!bgObj.Alive()) bgObj = &CreateGradientObject(100);
    if (auto* r = bgObj->GetComponent<MeshRenderer>()) {
        // The quad stays the same; only its colours change (no new mesh per step of a fade).
        if (mesh_ && r->GetMesh() == mesh_)
            mesh_->SetColors({color0, color0, color1, color1});
        else
            r->SetMesh(mesh_ = CreateMesh(color0, color1));
    }
    SetMeshLocalScale();
}

SceneObject& GradientBackground::CreateGradientObject(float distance)
{
    SceneObject& obj = world().CreateObject(kObjectName);
    obj.transform().SetParent(&transform(), false);
    obj.transform().SetLocalRotation(Quaternion(1, 0, 0, 0));
    obj.transform().SetLocalPosition({0, 0, distance});
    obj.SetLayer(gameObject().Layer());
    obj.AddComponent<MeshRenderer>();
    CreateMeshRenderer(&obj.transform());
    auto* r = obj.GetComponent<MeshRenderer>();
    r->SetMaterial(std::make_shared<Material>(shader ? shader : Shader::Find(kDefaultShader)));
    return obj;
}

void GradientBackground::CreateMeshRenderer(Transform* t)
{
    Transform& target = t ? *t : transform();
    auto* r = target.Object().GetComponent<MeshRenderer>();
    if (!r) return;
    // Culling, light probes and reflection probes have no counterpart here: only the shadow flags.
    r->shadowCastingMode = ShadowCastingMode::Off;
    r->receiveShadows = false;
}

void GradientBackground::SetMeshLocalScale()
{
    if (!camera || !bgObj) return;
    camera->ResetAspect();
    const float s = camera->orthographicSize;
    bgObj->transform().SetLocalScale({2 * s * camera->Aspect(), 2 * s, 0});
}

void GradientBackground::UpdateGradient() { CreateOrGetBackgroundObject(); }

void GradientBackground::SetGradient(const Gradient& g)
{
    gradient = g;
    color0 = g.Evaluate(0);
    color1 = g.Evaluate(1);
    CreateOrGetBackgroundObject();
}

void GradientBackground::FadeTo(const Gradient& g)
{
    const Color newColor0 = g.Evaluate(0), newColor1 = g.Evaluate(1);
    const Color old0 = color0, old1 = color1;
    Ref<GradientBackground> self(this);
    auto blend = [](const Color& to, const Color& from, float t) {
        return Color(to.r * t + from.r * (1 - t), to.g * t + from.g * (1 - t), to.b * t + from.b * (1 - t),
                     to.a * t + from.a * (1 - t));
    };
    Tweens::To([] { return 0.f; },
               [self, newColor0, newColor1, old0, old1, blend](float t) {
                   if (self.Alive()) self->SetGradientColor(blend(newColor0, old0, t), blend(newColor1, old1, t));
               },
               1.f, 1.f)
        .SetTarget(*this);
}

void GradientBackground::SetGradientColor(const Color& c0, const Color& c1)
{
    color0 = c0;
    color1 = c1;
    CreateOrGetBackgroundObject();
}
