#include "engine/render/render_assets.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <mutex>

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
    return !name.empty() && name[0] != '/' && name.find("..") == std::string_view::npos;
}

int Hex(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadColor(const json& j, Color& out)
{
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            ch[i] = static_cast<float>(hi * 16 + lo) / 255.f;
        }
        out = Color(ch[0], ch[1], ch[2], ch[3]);
        return true;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (auto& e : j)
        if (!IsJsonFloat(e)) return false;
    out = Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.f);
    return true;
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
    for (const char* ext : {"", ".png", ".jpg", ".tga"}) {
        const std::string file = AppPaths::Asset(std::string(name) + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        found = true;
        tex = Texture2D::Load(file);
        if (tex) tex->name = std::string(name);
        break;
    }
    if (!found) Log::Errorf("texture '{}': no image file below '{}'", name, AppPaths::AssetsRoot());
    std::lock_guard g(C().lock);
    C().textures[std::string(name)] = tex; // failures too: reported once
    return tex;
}

std::shared_ptr<Material> RenderAssets::MaterialFromJson(const json& j, std::string& error)
{
    if (!j.is_object()) {
        error = "a material is an object ({\"shader\": ..., \"color\": ...}) or a material file name";
        return nullptr;
    }
    std::string shader = "Standard";
    if (auto it = j.find("shader"); it != j.end()) {
        if (it->is_string())
            shader = it->get<std::string>();
        else
            AddError(error, "shader: expected a name");
    }
    auto m = std::make_shared<Material>(Shader::Find(shader));
    if (auto it = j.find("name"); it != j.end() && it->is_string()) m->name = it->get<std::string>();
    if (auto it = j.find("renderQueue"); it != j.end()) {
        if (it->is_number_integer())
            m->renderQueue = it->get<int>();
        else
            AddError(error, "renderQueue: expected a whole number");
    }
    if (auto it = j.find("color"); it != j.end()) {
        Color c;
        if (ReadColor(*it, c))
            m->SetColor(c);
        else
            AddError(error, "color: expected [r, g, b(, a)] or \"#RRGGBB(AA)\"");
    }
    if (auto it = j.find("texture"); it != j.end()) {
        if (it->is_string()) {
            if (auto t = LoadTexture(it->get<std::string>())) m->SetMainTexture(t);
        } else {
            AddError(error, "texture: expected a resource name");
        }
    }
    auto eachOf = [&](const char* key, auto&& fn) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (!it->is_object()) {
            AddError(error, std::string(key) + ": expected an object of properties by name");
            return;
        }
        for (auto& [prop, v] : it->items())
            if (!fn(prop, v)) AddError(error, std::string(key) + "/" + prop + ": bad value");
    };
    eachOf("floats", [&](const std::string& p, const json& v) {
        if (!IsJsonFloat(v)) return false;
        m->SetFloat(p, v.get<float>());
        return true;
    });
    eachOf("colors", [&](const std::string& p, const json& v) {
        Color c;
        if (!ReadColor(v, c)) return false;
        m->SetColor(p, c);
        return true;
    });
    eachOf("vectors", [&](const std::string& p, const json& v) {
        if (!v.is_array() || v.size() < 2 || v.size() > 4) return false;
        Vector4 out(0);
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (!IsJsonFloat(v[i])) return false;
            out[static_cast<int>(i)] = v[i].get<float>();
        }
        m->SetVector(p, out);
        return true;
    });
    eachOf("textures", [&](const std::string& p, const json& v) {
        if (!v.is_string()) return false;
        if (auto t = LoadTexture(v.get<std::string>())) m->SetTexture(p, t);
        return true;
    });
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
    std::shared_ptr<Material> m;
    const json& j = Resources::LoadJson(name);
    if (!j.is_null()) {
        std::string error;
        m = MaterialFromJson(j, error);
        if (m && m->name == m->GetShader()->Name()) m->name = std::string(name);
        if (!error.empty()) Log::Errorf("material '{}': {}", name, error);
    }
    std::lock_guard g(C().lock);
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
    std::lock_guard g(C().lock);
    C().textures.clear();
    C().materials.clear();
}
} // namespace engine
