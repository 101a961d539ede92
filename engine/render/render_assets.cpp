/*
 * Loads textures and materials by resource name, caches them for the process, and converts
 * materials to and from JSON. LoadMaterial reads the JSON and passes it to MaterialFromJson, which
 * reads it into a MaterialFile through the registered codecs, applies that to a new Material and
 * fetches its images through LoadTexture. Both loaders share one mutex-guarded cache that also
 * remembers failures as null entries, so a bad name is not tried again until ClearCache. The mutex
 * is held only for lookups and stores, not while loading.
 */
#include "engine/render/render_assets.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "engine/assets/component_registry.h"
#include "engine/assets/record_file.h"
#include "engine/assets/resources.h"
#include "engine/core/app_paths.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"

namespace engine
{
namespace
{
using nlohmann::json;

struct Cache
{
    std::mutex lock;
    // The transparent std::less<> lets find take a string_view without building a string. A null
    // value means that loading was tried and failed.
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
};

Cache& C()
{
    static Cache c;
    return c;
}

bool InsideAssets(std::string_view name)
{
    // Refuses ".." anywhere in the name, even inside a file name such as "a..b".
    return !name.empty() && name[0] != '/' && name.find("..") == std::string_view::npos;
}

void AddError(std::string& error, const std::string& what)
{
    if (!error.empty()) error += "; ";
    error += what;
}
} // namespace

std::shared_ptr<Texture2D> RenderAssets::LoadTexture(std::string_view name)
{
    if (!InsideAssets(name)) {
        Log::Errorf("texture '{}': not a resource path below the assets folder; refused", name);
        return nullptr;
    }
    {
        std::lock_guard g(C().lock);
        if (auto it = C().textures.find(name); it != C().textures.end()) return it->second;
    }
    std::shared_ptr<Texture2D> tex;
    bool found = false;
    // The empty extension comes first, so a name that already carries one is found as it stands.
    // The first existing file ends the search even if it fails to load: with a broken a.png, "a"
    // gives null and a.jpg is not tried.
    for (const char* ext : {"", ".png", ".jpg", ".tga"}) {
        const std::string file = AppPaths::Asset(std::string(name) + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        found = true;
        tex = Texture2D::Load(file);
        // Named by resource name rather than file path, so that MaterialToJson writes something
        // LoadTexture can find again.
        if (tex) tex->name = std::string(name);
        break;
    }
    if (!found) Log::Errorf("texture '{}': no image file below '{}'", name, AppPaths::AssetsRoot());
    std::lock_guard g(C().lock);
    C().textures[std::string(name)] = tex; // failures too: reported once
    return tex;
}

namespace
{
/// A vector property: two to four numbers, the rest 0.
struct MaterialVector
{
    Vector4 value{0};
};

/// A material as a content file writes it.
struct MaterialFile
{
    std::string shader = "Standard";
    std::optional<std::string> name;
    std::optional<int> renderQueue;
    std::optional<Color> color;
    std::optional<std::string> texture;
    std::map<std::string, float> floats;
    std::map<std::string, Color> colors;
    std::map<std::string, MaterialVector> vectors;
    std::map<std::string, std::string> textures;
};

void RegisterMaterialFileOnce()
{
    static std::once_flag once;
    // Threads that arrive during the first registration wait here until it is done, so none goes
    // on to read with it half finished.
    std::call_once(once, [] { RenderAssets::RegisterMaterialFile(ComponentRegistry::Instance()); });
}
} // namespace

void RenderAssets::RegisterMaterialFile(ComponentRegistry& reg)
{
    reg.RegisterCodec<MaterialVector>("MaterialVector",
                                      {[](const json& v, MaterialVector& out, std::string& error) {
                                           // Components left out keep their 0, so [1, 2] reads as
                                           // (1, 2, 0, 0). The first bad element stops the loop.
                                           // Writing gives all four numbers.
                                           bool ok = v.is_array() && v.size() >= 2 && v.size() <= 4;
                                           for (std::size_t i = 0; ok && i < v.size(); ++i)
                                               ok = JsonFloat(v[i], out.value[static_cast<int>(i)]);
                                           if (!ok)
                                               error = "expected [x, y(, z(, w))] of numbers within a float's range";
                                           return ok;
                                       },
                                       [](const MaterialVector& m) {
                                           return json::array({m.value.x, m.value.y, m.value.z, m.value.w});
                                       }});
    reg.RegisterStruct<MaterialFile>("Material")
        .LR_FIELD(MaterialFile, shader)
        .LR_FIELD(MaterialFile, name)
        .LR_FIELD(MaterialFile, renderQueue)
        .LR_FIELD(MaterialFile, color)
        .LR_FIELD(MaterialFile, texture)
        .LR_FIELD(MaterialFile, floats)
        .LR_FIELD(MaterialFile, colors)
        .LR_FIELD(MaterialFile, vectors)
        .LR_FIELD(MaterialFile, textures);
}

std::shared_ptr<Material> RenderAssets::MaterialFromJson(const json& j, std::string& error)
{
    if (!j.is_object()) {
        error = "a material is an object ({\"shader\": ..., \"color\": ...}) or a material file name";
        return nullptr;
    }
    RegisterMaterialFileOnce();
    RecordReadContext ctx("", false);
    MaterialFile f;
    Codec<MaterialFile>::Read(j, f, ctx);
    // Faults do not stop the load: the material is still built from what was read, so a caller can
    // get both a material and a non-empty error. Messages are appended, so error should come in
    // empty.
    for (const ReadFault& fault : ctx.Faults()) AddError(error, fault.pointer + ": " + fault.message);
    auto m = std::make_shared<Material>(Shader::Find(f.shader));
    if (f.name) m->name = *f.name;
    if (f.renderQueue) m->renderQueue = *f.renderQueue;
    if (f.color) m->SetColor(*f.color);
    if (f.texture)
        if (auto t = LoadTexture(*f.texture)) m->SetMainTexture(t);
    // The named maps are applied after the color and texture shorthands, so a property given in
    // both is set last from its map. A texture that fails to load is skipped and reported by
    // LoadTexture's log, not in error.
    for (const auto& [p, v] : f.floats) m->SetFloat(p, v);
    for (const auto& [p, c] : f.colors) m->SetColor(p, c);
    for (const auto& [p, v] : f.vectors) m->SetVector(p, v.value);
    for (const auto& [p, t] : f.textures)
        if (auto tex = LoadTexture(t)) m->SetTexture(p, tex);
    return m;
}

std::shared_ptr<Material> RenderAssets::LoadMaterial(std::string_view name)
{
    if (!InsideAssets(name)) {
        Log::Errorf("material '{}': not a resource path below the assets folder; refused", name);
        return nullptr;
    }
    {
        std::lock_guard g(C().lock);
        if (auto it = C().materials.find(name); it != C().materials.end()) return it->second;
    }
    // The lock must stay released here: MaterialFromJson may call LoadTexture, which takes the
    // same non-recursive mutex, and holding it would deadlock.
    std::shared_ptr<Material> m;
    const json& j = Resources::LoadJson(name);
    if (!j.is_null()) {
        std::string error;
        m = MaterialFromJson(j, error);
        // A name equal to the shader's counts as no name of its own, so the resource name replaces
        // it. This also happens when the file itself says "Standard" for both.
        if (m && m->name == m->GetShader()->Name()) m->name = std::string(name);
        if (!error.empty()) Log::Errorf("material '{}': {}", name, error);
    }
    std::lock_guard g(C().lock);
    // Stores null too when the JSON was null or not an object.
    C().materials[std::string(name)] = m;
    return m;
}

json RenderAssets::MaterialToJson(const Material& m)
{
    auto color = [](const Color& c) { return json::array({c.r, c.g, c.b, c.a}); };
    json j = {{"shader", m.GetShader()->Name()}, {"name", m.name}, {"renderQueue", m.renderQueue}};
    json floats = json::object(), colors = json::object(), vectors = json::object(), textures = json::object();
    for (auto& p : m.Floats()) floats[p.name] = p.value;
    for (auto& p : m.Colors()) {
        // The main colour and texture go to the short keys that MaterialFromJson reads, not into
        // the maps. Textures with an empty name are left out, as there is nothing to load them by.
        if (p.name == "_Color")
            j["color"] = color(p.value);
        else
            colors[p.name] = color(p.value);
    }
    for (auto& p : m.Vectors()) vectors[p.name] = json::array({p.value.x, p.value.y, p.value.z, p.value.w});
    for (auto& p : m.Textures())
        if (p.value && !p.value->name.empty()) {
            if (p.name == "_MainTex")
                j["texture"] = p.value->name;
            else
                textures[p.name] = p.value->name;
        }
    if (!floats.empty()) j["floats"] = floats;
    if (!colors.empty()) j["colors"] = colors;
    if (!vectors.empty()) j["vectors"] = vectors;
    if (!textures.empty()) j["textures"] = textures;
    return j;
}

void RenderAssets::ClearCache()
{
    // Drops only the cache's own references; textures and materials still held elsewhere live on,
    // and a later load of the same name makes a separate object.
    std::lock_guard g(C().lock);
    C().textures.clear();
    C().materials.clear();
}
} // namespace engine
