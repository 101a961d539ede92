#pragma once
// Shaders by name, and the global shader values every material's shader can read ("_ShadowTex",
// "_ShadowMatrix", ...). The GPU backend maps a shader name to its program; headless, a shader
// is just its name.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine
{
class Texture;

class Shader
{
public:
    /// The shader of that name, made on first request; the pointer stays valid for the process.
    static const Shader* Find(std::string_view name);
    /// The shader materials get when none is named.
    static const Shader* Default() { return Find("Standard"); }

    const std::string& Name() const { return name_; }

    // Global values, by name.
    static void SetGlobalFloat(std::string_view name, float v);
    static void SetGlobalVector(std::string_view name, const Vector4& v);
    static void SetGlobalColor(std::string_view name, const Color& c);
    static void SetGlobalMatrix(std::string_view name, const Matrix4& m);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> t);
    /// 0, zero vector, clear colour, identity or none when the name was never set.
    static float GetGlobalFloat(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    static Color GetGlobalColor(std::string_view name);
    static Matrix4 GetGlobalMatrix(std::string_view name);
    static std::shared_ptr<Texture> GetGlobalTexture(std::string_view name);
    static bool HasGlobal(std::string_view name);
    /// Bumped on every global write, so a backend re-uploads only after a change.
    static uint32_t GlobalsVersion();
    /// Forgets every global value (tests).
    static void ClearGlobals();

    explicit Shader(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};
} // namespace engine
