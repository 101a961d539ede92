#pragma once
// The race's HUD alone, for layout tests: taken from the race unit's file and instantiated
// under a root of its own, so the HUD's references (paths from the unit's root) resolve.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/world.h"

/// `prefab` keeps what the HUD was made from for as long as the test uses it.
inline engine::SceneObject& LoadRaceHud(engine::World& world, std::unique_ptr<engine::Prefab>& prefab)
{
    std::ifstream in(std::string(LR_SOURCE_ASSETS) + "/scenes/Gameplay.json");
    const nlohmann::json unit = nlohmann::json::parse(in);
    nlohmann::json race = {{"name", "Race"}, {"children", nlohmann::json::array()}};
    for (const auto& root : unit["objects"])
        for (const auto& o : root.value("children", nlohmann::json::array()))
            if (o.value("name", "") == "HUD") race["children"].push_back(o);
    EXPECT_EQ(race["children"].size(), 1u) << "the race unit has its HUD";
    prefab = engine::Prefab::Parse({{"objects", {race}}}, "Gameplay.json", true);
    EXPECT_TRUE(prefab);
    engine::SceneObject& root = *engine::InstantiateAll(*prefab, world).at(0);
    return root.transform().Find("HUD")->Object();
}
