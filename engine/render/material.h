#pragma once
// A shader with its property values by name: floats, vectors, colours, textures. The main
// colour is "_Color" (white unless set), the main texture "_MainTex". Materials are shared by
// default; a renderer's material() makes its own copy (see Renderer).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine
{
class Shader;
class Texture;

class Material
{
public:
    /// A material of the shader (the default shader when null).
    explicit Material(const Shader* shader = nullptr);
    explicit Material(std::string_view shaderName);
    Material(const Material& other);
    Material& operator=(const Material& other);

    /// The engine's plain white material, shared by everything that has no other.
    static const std::shared_ptr<Material>& Default();

    std::string name;

    const Shader* GetShader() const { return shader_; }
    void SetShader(const Shader* shader);
    /// Draw order: below 2500 opaque (front to back), from 2500 transparent (back to front).
    int renderQueue = 2000;

    // Main colour and texture.
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // Properties by name. A property that was never set reads 0, a zero vector, a clear colour
    // (white for "_Color") or none.
    void SetFloat(std::string_view prop, float v);
    float GetFloat(std::string_view prop) const;
    void SetVector(std::string_view prop, const Vector4& v);
    Vector4 GetVector(std::string_view prop) const;
    void SetColor(std::string_view prop, const Color& c);
    Color GetColor(std::string_view prop) const;
    void SetTexture(std::string_view prop, std::shared_ptr<Texture> t);
    std::shared_ptr<Texture> GetTexture(std::string_view prop) const;
    bool HasProperty(std::string_view prop) const;

    template <class T>
    struct Property
    {
        std::string name;
        T value;
    };
    // The flat property lists, for a backend to upload.
    const std::vector<Property<float>>& Floats() const { return floats_; }
    const std::vector<Property<Vector4>>& Vectors() const { return vectors_; }
    const std::vector<Property<Color>>& Colors() const { return colors_; }
    const std::vector<Property<std::shared_ptr<Texture>>>& Textures() const { return textures_; }

    /// Bumped on every change, so uniforms are uploaded again only after one.
    uint32_t Version() const { return version_; }
    /// Unique per material object (copies get their own): a stable key for batching.
    uint64_t Id() const { return id_; }

private:
    const Shader* shader_;
    std::vector<Property<float>> floats_;
    std::vector<Property<Vector4>> vectors_;
    std::vector<Property<Color>> colors_;
    std::vector<Property<std::shared_ptr<Texture>>> textures_;
    uint32_t version_ = 1;
    uint64_t id_;
};
} // namespace engine
