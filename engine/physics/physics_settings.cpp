#include "engine/physics/physics_settings.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "engine/core/file_read.h"
#include "engine/core/json_number.h"
#include "engine/core/log.h"

namespace engine
{
namespace
{
using nlohmann::json;

bool ParseLayerNumber(std::string_view s, int& out)
{
    int v = -1;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !PhysicsLayers::Valid(v)) return false;
    out = v;
    return true;
}

/// A layer written as a number or a name; -1 (logged) when it names none.
int ReadLayer(const json& j, const PhysicsLayers& layers, const std::string& source, const std::string& pointer)
{
    if (j.is_number_integer()) {
        const auto v = j.get<int64_t>();
        if (v >= 0 && v < PhysicsLayers::kCount) return static_cast<int>(v);
        Log::Errorf("{}: {}: layer {} is outside 0..31", source, pointer, v);
        return -1;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (int l = layers.NameToLayer(s); l >= 0) return l;
        if (int n; ParseLayerNumber(s, n)) return n;
        Log::Errorf("{}: {}: unknown layer '{}'", source, pointer, s);
        return -1;
    }
    Log::Errorf("{}: {}: a layer is a number or a name", source, pointer);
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
    PhysicsSettings s;
    const json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Errorf("{}: not a JSON object; every layer meets every layer, default gravity", source);
        return s;
    }
    if (auto it = doc.find("layers"); it != doc.end()) {
        if (!it->is_object()) {
            Log::Errorf("{}: /layers: expected an object of \"number\": \"name\"", source);
        } else {
            for (auto& [key, value] : it->items()) {
                int layer = -1;
                if (!ParseLayerNumber(key, layer)) {
                    Log::Errorf("{}: /layers/{}: the key is not a layer number 0..31", source, key);
                    continue;
                }
                if (!value.is_string()) {
                    Log::Errorf("{}: /layers/{}: the name is not a string", source, key);
                    continue;
                }
                s.layers.SetName(layer, value.get<std::string>());
            }
        }
    }
    if (auto it = doc.find("ignore"); it != doc.end()) {
        if (!it->is_array()) {
            Log::Errorf("{}: /ignore: expected a list of layer pairs", source);
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const json& pair = (*it)[i];
                const std::string pointer = "/ignore/" + std::to_string(i);
                if (!pair.is_array() || pair.size() != 2) {
                    Log::Errorf("{}: {}: expected a pair [a, b]", source, pointer);
                    continue;
                }
                const int a = ReadLayer(pair[0], s.layers, source, pointer + "/0");
                const int b = ReadLayer(pair[1], s.layers, source, pointer + "/1");
                if (a >= 0 && b >= 0) s.layers.SetCollides(a, b, false);
            }
        }
    }
    if (auto it = doc.find("gravity"); it != doc.end()) {
        // Beyond a few hundred units/s² every body leaves the world in a step or two.
        constexpr double kMostGravity = 1000;
        bool ok = it->is_array() && it->size() == 3;
        for (std::size_t i = 0; ok && i < 3; ++i)
            ok = (*it)[i].is_number() && std::abs((*it)[i].get<double>()) <= kMostGravity;
        if (ok)
            s.gravity = Vector3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
        else
            Log::Errorf("{}: /gravity: expected [x, y, z] of at most {} each; keeping (0, -9.81, 0)", source,
                        kMostGravity);
    }
    if (auto it = doc.find("sleepAfter"); it != doc.end()) {
        if (float seconds = 0; JsonFloat(*it, seconds) && seconds > 0.f)
            s.sleepAfter = seconds;
        else
            Log::Errorf("{}: /sleepAfter: expected seconds above 0; keeping {}", source, s.sleepAfter);
    }
    if (auto it = doc.find("solverIterations"); it != doc.end()) {
        if (it->is_number_integer() && it->get<int64_t>() >= 1 && it->get<int64_t>() <= 100)
            s.solverIterations = it->get<int>();
        else
            Log::Errorf("{}: /solverIterations: expected a whole number 1..100; keeping {}", source,
                        s.solverIterations);
    }
    return s;
}
} // namespace engine
