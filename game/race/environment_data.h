#pragma once
// A theme of the track: the floor templates the track draws from, the obstacle templates that
// suit it, the sky and the fog colour. Found by name at "Environments/" + name + "Data".
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine
{
class Prefab;
class Material;
} // namespace engine

class EnvironmentData : public engine::Component
{
public:
    /// The theme record of a name, or null (with an error naming the path) when there is none.
    static const EnvironmentData* Find(const std::string& environmentName);

    /// Floor templates that load, in the order listed; a name that does not load is skipped
    /// with an error.
    const std::vector<const engine::Prefab*>& Floors() const;
    const std::vector<std::string>& Obstacles() const { return obstacles; }
    /// The sky material (a gradient sky: "_TopColor" over "_HorizonColor"); none keeps the scene's.
    const std::shared_ptr<engine::Material>& Skybox() const { return skybox; }
    engine::Color FoxColor() const { return fogColor; }

    std::vector<std::string> floors;    ///< floor template names ("Environments/Beach/Floor1")
    std::vector<std::string> obstacles; ///< obstacle names that suit the theme (not read by the race)
    std::shared_ptr<engine::Material> skybox;
    engine::Color fogColor{0.8f, 0.85f, 0.9f, 1};

private:
    mutable std::vector<const engine::Prefab*> floorPrefabs_;
    mutable bool floorsLoaded_ = false;
};
