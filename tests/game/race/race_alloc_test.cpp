// A steady race frame allocates nothing: a field of the shipped pets running on a road, the
// player aiming (the sweep routine and the preview line every frame), the bots deciding.
// A counting operator new over the whole test binary, read only inside the measured stretch.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "race_test_world.h"
#include "support/counting_new.h"

using namespace racetest;

TEST(RaceAllocations, RunningAndAimingFramesAllocateNothing)
{
    if (!LR_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    RaceWorld rw(8);
    RegisterRaceContentTypes();
    rw.Ground(-100, 5000);
    std::vector<Character*> field;
    for (std::size_t i = 0; i < GameConst::petNameList.size(); ++i) {
        const bool enemy = i > 0;
        auto& obj = engine::Instantiate(*engine::Resources::LoadPrefab("Pets/" + GameConst::petNameList[i]),
                                        {static_cast<float>(i) * 3, 2.5f, enemy ? (i % 2 ? 6.f : -6.f) : 0.f},
                                        engine::Quaternion(1, 0, 0, 0));
        Character* c = obj.GetComponent<Character>();
        c->SetEnemy(enemy);
        if (enemy) c->SetBotInfo(BotInfo(0, 0)); // they decide every second, and never jump
        c->Init(engine::Resources::LoadPrefab("Rider/" + GameConst::riderNameList[1 + i]));
        rw.loop->runners.emplace_back(c);
        field.push_back(c);
    }
    rw.gp->SetPlayer(field[0]);
    rw.Step(2);
    for (Character* c : field) c->StartRacing();
    rw.Step(120);
    rw.Input().Press({100, 100}); // held from here on: the sweep swings and the line is redrawn
    rw.Step(120);                 // warm-up: pools and lists reach their size
    ASSERT_TRUE(field[0]->IsAiming());
    const long before = g_allocations.load();
    ASSERT_GT(before, 0) << "the counter sees the set-up's allocations";
    rw.Step(180);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_TRUE(field[0]->IsAiming());
    EXPECT_GT(field[0]->lineRenderer->PositionCount(), 0);
}
