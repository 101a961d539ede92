#include "engine/render/shader.h"

#include <map>
#include <mutex>
#include <variant>

#include "engine/render/texture.h"

namespace engine
{
namespace
{
using GlobalValue = std::variant<float, Vector4, Color, Matrix4, std::shared_ptr<Texture>>;

struct Globals
{
    std::map<std::string, GlobalValue, std::less<>> values;
    uint32_t version = 1;
};

Globals& G()
{
    static Globals g;
    return g;
}

template <class T>
T Read(std::string_view name, T fallback)
{
    auto& vals = G().values;
    auto it = vals.find(name);
    if (it == vals.end()) return fallback;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

void Write(std::string_view name, GlobalValue v)
{
    auto& vals = G().values;
    auto it = vals.find(name);
    if (it == vals.end())
        vals.emplace(std::string(name), std::move(v));
    else
        it->second = std::move(v);
    ++G().version;
}
} // namespace

const Shader* Shader::Find(std::string_view name)
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    std::lock_guard guard(lock);
    auto it = shaders.find(name);
    if (it != shaders.end()) return it->second.get();
    auto s = std::make_unique<Shader>(std::string(name));
    const Shader* p = s.get();
    shaders.emplace(std::string(name), std::move(s));
    return p;
}

void Shader::SetGlobalFloat(std::string_view name, float v) { Write(name, v); }
void Shader::SetGlobalVector(std::string_view name, const Vector4& v) { Write(name, v); }
void Shader::SetGlobalColor(std::string_view name, const Color& c) { Write(name, c); }
void Shader::SetGlobalMatrix(std::string_view name, const Matrix4& m) { Write(name, m); }
void Shader::SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t) { Write(name, std::move(t)); }

float Shader::GetGlobalFloat(std::string_view name) { return Read<float>(name, 0.f); }
Vector4 Shader::GetGlobalVector(std::string_view name) { return Read<Vector4>(name, Vector4(0)); }
Color Shader::GetGlobalColor(std::string_view name) { return Read<Color>(name, Color::Clear()); }
Matrix4 Shader::GetGlobalMatrix(std::string_view name) { return Read<Matrix4>(name, Matrix4(1.f)); }
std::shared_ptr<Texture> Shader::GetGlobalTexture(std::string_view name)
{
    return Read<std::shared_ptr<Texture>>(name, nullptr);
}

bool Shader::HasGlobal(std::string_view name) { return G().values.find(name) != G().values.end(); }
uint32_t Shader::GlobalsVersion() { return G().version; }

void Shader::ClearGlobals()
{
    G().values.clear();
    ++G().version;
}
} // namespace engine
