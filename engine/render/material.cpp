#include "engine/render/material.h"

#include <algorithm>
#include <atomic>

#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine
{
namespace
{
std::atomic<uint64_t> g_nextMaterialId{1};

template <class T>
const T* FindProp(const std::vector<Material::Property<T>>& list, std::string_view name)
{
    for (auto& p : list)
        if (p.name == name) return &p.value;
    return nullptr;
}

template <class T>
void SetProp(std::vector<Material::Property<T>>& list, std::string_view name, T v)
{
    for (auto& p : list)
        if (p.name == name) {
            p.value = std::move(v);
            return;
        }
    list.push_back({std::string(name), std::move(v)});
}
} // namespace

Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Default()), id_(g_nextMaterialId++)
{
    name = shader_->Name();
}

Material::Material(std::string_view shaderName) : Material(Shader::Find(shaderName)) {}

Material::Material(const Material& o)
    : name(o.name), renderQueue(o.renderQueue), shader_(o.shader_), floats_(o.floats_), vectors_(o.vectors_),
      colors_(o.colors_), textures_(o.textures_), id_(g_nextMaterialId++)
{}

Material& Material::operator=(const Material& o)
{
    if (this == &o) return *this;
    name = o.name;
    renderQueue = o.renderQueue;
    shader_ = o.shader_;
    floats_ = o.floats_;
    vectors_ = o.vectors_;
    colors_ = o.colors_;
    textures_ = o.textures_;
    ++version_;
    return *this;
}

const std::shared_ptr<Material>& Material::Default()
{
    static const std::shared_ptr<Material> m = [] {
        auto mat = std::make_shared<Material>(Shader::Default());
        mat->name = "Default-Material";
        return mat;
    }();
    return m;
}

void Material::SetShader(const Shader* shader)
{
    shader_ = shader ? shader : Shader::Default();
    ++version_;
}

void Material::SetFloat(std::string_view prop, float v)
{
    SetProp(floats_, prop, v);
    ++version_;
}

float Material::GetFloat(std::string_view prop) const
{
    const float* v = FindProp(floats_, prop);
    return v ? *v : 0.f;
}

void Material::SetVector(std::string_view prop, const Vector4& v)
{
    SetProp(vectors_, prop, v);
    ++version_;
}

Vector4 Material::GetVector(std::string_view prop) const
{
    const Vector4* v = FindProp(vectors_, prop);
    return v ? *v : Vector4(0);
}

void Material::SetColor(std::string_view prop, const Color& c)
{
    SetProp(colors_, prop, c);
    ++version_;
}

Color Material::GetColor(std::string_view prop) const
{
    const Color* v = FindProp(colors_, prop);
    if (v) return *v;
    return prop == "_Color" ? Color::White() : Color::Clear();
}

void Material::SetTexture(std::string_view prop, std::shared_ptr<Texture> t)
{
    SetProp(textures_, prop, std::move(t));
    ++version_;
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view prop) const
{
    const auto* v = FindProp(textures_, prop);
    return v ? *v : nullptr;
}

bool Material::HasProperty(std::string_view prop) const
{
    return FindProp(floats_, prop) || FindProp(vectors_, prop) || FindProp(colors_, prop) || FindProp(textures_, prop);
}
} // namespace engine
