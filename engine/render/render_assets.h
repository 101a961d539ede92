#pragma once
// Textures and materials named by content files, loaded once and shared (shared materials
// are what lets equal parts draw in one batch).
//
// A material in JSON, inline or as a file under the assets root ("Materials/Sand.json"):
//   {"shader": "Standard", "color": "#E8D5A0", "texture": "Textures/Sand", "renderQueue": 2000,
//    "floats": {"_Gloss": 0.2}, "colors": {"_Tint": [1, 1, 1]}, "vectors": {"_Wind": [1, 0, 0, 0]},
//    "textures": {"_Detail": "Textures/Noise"}}
// It is read as a registered record: a faulty member is named by its JSON pointer and left
// out, the rest of the material still applies.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>

namespace engine
{
class ComponentRegistry;
class Material;
class Texture2D;

class RenderAssets
{
public:
    /// An image below the assets root ("Rider/Cowboy": tried as is, then .png, .jpg, .tga);
    /// none (logged) when missing or unreadable, or when the name leaves the assets folder.
    static std::shared_ptr<Texture2D> LoadTexture(std::string_view name);
    /// A material file below the assets root ("Materials/Sand"), shared by every user.
    static std::shared_ptr<Material> LoadMaterial(std::string_view name);
    /// A new material from its JSON form; faults go to `error` (the material keeps what was valid).
    static std::shared_ptr<Material> MaterialFromJson(const nlohmann::json& j, std::string& error);
    /// Registers the record a material is read as (MaterialFromJson also does on first use).
    static void RegisterMaterialFile(ComponentRegistry& reg);
    static nlohmann::json MaterialToJson(const Material& m);
    /// Forgets loaded textures and materials (tests).
    static void ClearCache();
};
} // namespace engine
