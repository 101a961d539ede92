#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_registration.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/core/app_paths.h"
#include "engine/core/world.h"

using namespace engine;

TEST(AnimContent, AnimatorAndClipPlayerFromAPrefab)
{
    RegisterAnimComponents(ComponentRegistry::Instance());
    AppPaths::SetAssetsRoot(LR_SOURCE_ASSETS);
    auto prefab = Prefab::Parse(nlohmann::json::parse(R"({
      "name": "Ostrich",
      "components": [{"type": "Animator", "controller": "Animators/Runner", "speed": 1.6}],
      "children": [
        {"name": "Model", "children": [{"name": "Body", "children": [{"name": "LegFrontLeft"}]}]},
        {"name": "Message", "components": [{"type": "ClipPlayer", "clips": "Animators/PowerAnimation", "useUnscaledTime": true}]}]
    })"),
                                "Pets/Ostrich.json");
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(prefab->Errors().empty()) << prefab->Errors().front();
    World w;
    SceneObject& pet = Instantiate(*prefab);
    auto* anim = pet.GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->speed, 1.6f);
    ASSERT_NE(anim->Controller(), nullptr) << "the controller loads when the copy wakes";
    EXPECT_EQ(anim->CurrentStateName(), "Idle");
    auto* player = pet.transform().Find("Message")->Object().GetComponent<ClipPlayer>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->useUnscaledTime);
    EXPECT_TRUE(player->Play("PowerAnimation"));
}
