#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/race/game_const.h"

TEST(GameConst, BotSkillTableAndDefaults)
{
    ASSERT_EQ(GameConst::BotInfoList.size(), 5u);
    const float dump[] = {0.3f, 0.2f, 0, 0, 0};
    const float success[] = {0.1f, 0.3f, 0.5f, 0.7f, 0.99f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(GameConst::BotInfoList[i].doSomethingDumpRate, dump[i]);
        EXPECT_FLOAT_EQ(GameConst::BotInfoList[i].successRate, success[i]);
    }
    const BotInfo fresh;
    EXPECT_FLOAT_EQ(fresh.doSomethingDumpRate, 0.7f);
    EXPECT_FLOAT_EQ(fresh.successRate, 0.1f);
}

TEST(GameConst, ColoursConvertExactly)
{
    const engine::Color c = GameConst::BotSkinColorList[0];
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 85.f / 255.f);
    EXPECT_EQ(c.b, 55.f / 255.f);
    EXPECT_EQ(c.a, 1.f);
    EXPECT_EQ(GameConst::PlayerSkinColor, engine::Color(183.f / 255, 183.f / 255, 183.f / 255, 1));
    // The ninth and later bots share the eighth colour.
    for (int i : {7, 8, 12}) EXPECT_EQ(GameConst::BotSkinColor(i), GameConst::ColorFromRgb(0x3F0D04));
    EXPECT_EQ(GameConst::BotSkinColor(2), GameConst::ColorFromRgb(0xCDC132));
}

TEST(GameConst, NameListsAndLayers)
{
    EXPECT_EQ(GameConst::petNameList.size(), 9u);
    EXPECT_EQ(GameConst::petNameList[0], GameConst::PlayerPetName);
    EXPECT_EQ(GameConst::riderNameList.size(), 10u);
    EXPECT_EQ(GameConst::ThemeNameList[1], "Beach");
    EXPECT_EQ(Layers::PlayerMask, 512);
    EXPECT_EQ(Layers::HoleMask, 1 << 18);
    EXPECT_EQ(Layers::EnemyMask | Layers::PlayerMask, (1 << 19) | (1 << 9));
}

TEST(GameConst, OutOfRangeSkillIsClampedWithAnError)
{
    engine::LogCapture cap;
    EXPECT_FLOAT_EQ(GameConst::GetBotInfo(7, "level 3 bot 1").successRate, 0.99f);
    EXPECT_FLOAT_EQ(GameConst::GetBotInfo(-2).successRate, 0.1f);
    EXPECT_EQ(cap.Count(engine::LogLevel::Error), 2);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "level 3 bot 1: iqLevel 7"));
    cap.Clear();
    EXPECT_FLOAT_EQ(GameConst::GetBotInfo(2).successRate, 0.5f);
    EXPECT_EQ(cap.Count(engine::LogLevel::Error), 0);
}
