#pragma once
// The physics settings file, assets/physics.json:
//   {
//     "layers":  {"0": "Default", "9": "Player", "19": "Enemy"},   names of the layers used
//     "ignore":  [["Player", "Enemy"], [19, 19]],                   pairs that never meet
//     "gravity": [0, -9.81, 0],                                     units/s², optional
//     "sleepAfter": 0.4,          seconds a body stays slow before it sleeps, optional (2)
//     "solverIterations": 6       contact solver passes per step, optional (10)
//   }
// Every pair of layers meets unless "ignore" lists it. A layer is written as its number or
// its name. Faults are logged with the file and the JSON pointer; what cannot be read keeps
// its default.
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/physics/physics_layers.h"

namespace engine
{
struct PhysicsSettings
{
    PhysicsLayers layers;
    Vector3 gravity{0.f, -9.81f, 0.f};
    float sleepAfter = 2.f;    ///< seconds below the sleep speeds before a body sleeps
    int solverIterations = 10; ///< passes of the contact solver per step

    /// A missing file is a warning and gives the defaults.
    static PhysicsSettings Load(const std::string& path);
    /// source names the text in log lines.
    static PhysicsSettings Parse(std::string_view text, const std::string& source);
};
} // namespace engine
