#include "engine/physics/physics_settings.h"

#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/record_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
/// A layer as the file writes it: its number, or a name (or a number written as a string).
struct LayerToken
{
    int number = -1;
    std::string name;
};

/// The file as written; names are turned into layers once every name is known.
struct PhysicsFile
{
    std::map<std::string, std::string> layers;
    std::vector<std::vector<LayerToken>> ignore;
    Vector3 gravity{0.f, -9.81f, 0.f};
    float sleepAfter = 2.f;
    int solverIterations = 10;
};

void RegisterOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        auto& reg = ComponentRegistry::Instance();
        reg.RegisterCodec<LayerToken>(
            "Layer",
            {[](const nlohmann::json& j, LayerToken& out, std::string& error) {
                 if (j.is_number_integer()) {
                     const auto v = j.get<int64_t>();
                     if (v >= 0 && v < PhysicsLayers::kCount) {
                         out.number = static_cast<int>(v);
                         return true;
                     }
                     error = "layer " + std::to_string(v) + " is outside 0..31";
                     return false;
                 }
                 if (j.is_string()) {
                     out.name = j.get<std::string>();
                     return true;
                 }
                 error = "a layer is a number or a name";
                 return false;
             },
             [](const LayerToken& t) { return t.number >= 0 ? nlohmann::json(t.number) : nlohmann::json(t.name); }});
        reg.RegisterStruct<PhysicsFile>("PhysicsSettings")
            .LR_FIELD(PhysicsFile, layers)
            .LR_FIELD(PhysicsFile, ignore)
            .LR_FIELD(PhysicsFile, gravity)
            .LR_FIELD(PhysicsFile, sleepAfter)
            .LR_FIELD(PhysicsFile, solverIterations);
    });
}

bool ParseLayerNumber(std::string_view s, int& out)
{
    int v = -1;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !PhysicsLayers::Valid(v)) return false;
    out = v;
    return true;
}

/// The layer a token names; -1 (reported) when it names none.
int LayerOf(const LayerToken& t, const PhysicsLayers& layers, ReadContext& ctx, const std::string& pointer)
{
    if (t.number >= 0) return t.number;
    if (t.name.empty()) return -1; // it could not be read, and that was reported
    if (int l = layers.NameToLayer(t.name); l >= 0) return l;
    if (int n; ParseLayerNumber(t.name, n)) return n;
    ctx.ErrorAt(pointer, "unknown layer '" + t.name + "'");
    return -1;
}
} // namespace

PhysicsSettings PhysicsSettings::Load(const std::string& path)
{
    const FileRead file = ReadFileLimited(path, FileLimits::kContent);
    if (file.status == ReadStatus::Missing) {
        Log::Warningf("{}: not found; every layer meets every layer, gravity (0, -9.81, 0)", path);
        return {};
    }
    if (!file) {
        Log::Errorf("{}; every layer meets every layer, gravity (0, -9.81, 0)", file.error);
        return {};
    }
    return Parse(file.bytes, path);
}

PhysicsSettings PhysicsSettings::Parse(std::string_view text, const std::string& source)
{
    RegisterOnce();
    PhysicsSettings s;
    RecordReadContext ctx(source);
    PhysicsFile f;
    if (!ReadRecord(text, f, ctx)) {
        Log::Errorf("{}: every layer meets every layer, default gravity", source);
        return s;
    }
    for (const auto& [key, name] : f.layers) {
        if (int layer = -1; ParseLayerNumber(key, layer))
            s.layers.SetName(layer, name);
        else
            ctx.ErrorAt("/layers/" + key, "the key is not a layer number 0..31");
    }
    for (std::size_t i = 0; i < f.ignore.size(); ++i) {
        const std::string pointer = "/ignore/" + std::to_string(i);
        const auto& pair = f.ignore[i];
        if (pair.size() != 2) {
            ctx.ErrorAt(pointer, "expected a pair [a, b]");
            continue;
        }
        const int a = LayerOf(pair[0], s.layers, ctx, pointer + "/0");
        const int b = LayerOf(pair[1], s.layers, ctx, pointer + "/1");
        if (a >= 0 && b >= 0) s.layers.SetCollides(a, b, false);
    }
    // Beyond a few hundred units/s² every body leaves the world in a step or two.
    constexpr float kMostGravity = 1000;
    if (std::abs(f.gravity.x) <= kMostGravity && std::abs(f.gravity.y) <= kMostGravity &&
        std::abs(f.gravity.z) <= kMostGravity)
        s.gravity = f.gravity;
    else
        ctx.ErrorAt("/gravity", "expected [x, y, z] of at most 1000 each; keeping (0, -9.81, 0)");
    if (std::isfinite(f.sleepAfter) && f.sleepAfter > 0.f)
        s.sleepAfter = f.sleepAfter;
    else
        ctx.ErrorAt("/sleepAfter", "expected seconds above 0 that a float holds; keeping 2");
    if (f.solverIterations >= 1 && f.solverIterations <= 100)
        s.solverIterations = f.solverIterations;
    else
        ctx.ErrorAt("/solverIterations", "expected a whole number 1..100; keeping 10");
    return s;
}
} // namespace engine
