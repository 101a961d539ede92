// The sound clips are checked when the game starts: a damaged clip is named then, once, and not
// again when the race plays it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/core/log.h"
#include "game/util/singleton.h"
#include "support/cli_support.h"
#include "support/content_copy.h"

TEST(SoundCheck, ADamagedClipIsNamedOnceAtStartNotWhenItPlays)
{
    ContentCopy content;
    ASSERT_FALSE(content.root.empty());
    // "success" sounds when a race is won.
    content.Write("Audio/success.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    const std::string data = content.root + "-data";
    ResetAllSingletonsForTests();
    engine::LogCapture log;
    std::string out;
    ASSERT_EQ(RunCliCapturing({"--headless", "--autoplay", "--races", "1", "--seed", "5", "--assets", content.root,
                               "--data-dir", data},
                              out),
              0);
    int named = 0;
    for (const engine::LogLine& line : log.Lines())
        named += line.text.find("success") != std::string::npos && line.level != engine::LogLevel::Info;
    EXPECT_EQ(named, 1) << "one line names the damaged clip";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, content.root + "/Audio/success.wav"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "race 1 of 1 finished")) << "the race was won, the clip asked for";
    std::filesystem::remove_all(data);
}
