// The game goes on when a screen's file is gone: without the home screen the race starts by
// itself, without the result screen the next race follows the podium.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "support/game_run_test.h"
#include "tests/game/data/data_test_support.h"

namespace
{
namespace fs = std::filesystem;

/// The shipped content, copied without one file, or with that file's text replaced.
class ContentWithout
{
public:
    explicit ContentWithout(const std::string& file, const char* replacement = nullptr)
    {
        fs::copy(LR_SOURCE_ASSETS, root_.Path() + "/assets", fs::copy_options::recursive);
        const std::string path = root_.Path() + "/assets/" + file;
        fs::remove(path);
        if (replacement) std::ofstream(path, std::ios::binary) << replacement;
    }
    std::string Path() const { return root_.Path() + "/assets"; }

private:
    TempDataDir root_;
};

class MissingScreens : public GameRunTest
{
protected:
    void TearDown() override
    {
        engine::Resources::ClearCache(); // nothing of the damaged copy outlives the case
        GameRunTest::TearDown();
    }
    bool Logged(const std::string& event) const { return Logged(data, event); }
    static bool Logged(const TempDataDir& dir, const std::string& event)
    {
        std::ifstream in(dir.File("events.jsonl"));
        std::stringstream all;
        all << in.rdbuf();
        return all.str().find("\"" + event + "\"") != std::string::npos;
    }
    TempDataDir data;
};
} // namespace

TEST_F(MissingScreens, WithoutTheHomeScreenTheRaceStartsByItself)
{
    const ContentWithout content("scenes/Home.json");
    engine::LogCapture log;
    EXPECT_EQ(Run({"--headless", "--autoplay", "--races", "1", "--seed", "1", "--assets", content.Path(), "--data-dir",
                   data.Path()}),
              0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "scenes/Home"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no home screen"));
    EXPECT_TRUE(Logged("level_1_start"));
    EXPECT_TRUE(Logged("level_1_finish"));
}

TEST_F(MissingScreens, WithoutTheResultScreenTheNextRaceFollowsThePodium)
{
    // Gone, damaged or empty: the same. With no result screen the autopilot has nothing to tap,
    // but the races go on, and the run counts them at the finish: it ends after the third (the
    // frame limit is only a backstop).
    struct Case
    {
        const char* what;
        const char* text; ///< null: the file is gone
    };
    for (const Case& c :
         {Case{"gone", nullptr}, Case{"damaged", R"({"name": "Result", "children": [{"nope")"}, Case{"empty", ""}}) {
        SCOPED_TRACE(c.what);
        const ContentWithout content("scenes/Result.json", c.text);
        TempDataDir runData;
        engine::LogCapture log;
        EXPECT_EQ(Run({"--headless", "--autoplay", "--races", "3", "--frames", "20000", "--seed", "1", "--assets",
                       content.Path(), "--data-dir", runData.Path()}),
                  0);
        engine::Resources::ClearCache(); // the next case's copy is read afresh
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "scenes/Result"));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no result screen"));
        const auto logged = [&](const std::string& event) { return Logged(runData, event); };
        EXPECT_TRUE(logged("level_1_complete"));
        EXPECT_TRUE(logged("level_2_start"));
        EXPECT_TRUE(logged("level_3_start")) << "the missing screen costs its wait once, not every race";
        EXPECT_TRUE(logged("level_3_complete"));
        EXPECT_FALSE(logged("level_4_start")) << "three races, then the run ends";
    }
}
