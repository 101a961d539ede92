// When the web page hands the data folder to the browser's storage: once after each race's last
// event and once at the next race's start, and on no other frame. Two headless races played by
// the autopilot, watched from a probe that asks before each of its frames, as the page does, and
// reads events.jsonl one frame later (when the page's copy would have run).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/app/storage_moments.h"
#include "game/data/data_test_support.h"
#include "game/race/gameplay.h"
#include "support/game_run_test.h"

namespace
{
struct Moment
{
    int64_t frame = 0;
    std::string events; ///< events.jsonl as a copy made then would find it
};

struct MomentProbe : engine::Component
{
    std::string file;
    std::vector<Moment>* seen = nullptr;
    int64_t* frames = nullptr;
    StorageMoments moments;
    bool copyDue_ = false;

    void Update() override
    {
        ++*frames;
        if (copyDue_) seen->back().events = ReadText(file);
        copyDue_ = moments.Due();
        if (copyDue_) seen->push_back({*frames, {}});
    }
};

bool Has(const std::string& events, const std::string& name)
{
    return events.find("\"name\":\"" + name + "\"") != std::string::npos;
}
} // namespace

class StorageMomentsRun : public GameRunTest
{
protected:
    TempDataDir dir;
};

TEST_F(StorageMomentsRun, EachRaceIsHandedOverAtItsStartAndAfterItsLastEventAndNeverEachFrame)
{
    std::vector<Moment> seen;
    int64_t frames = 0;
    const std::string file = dir.File("events.jsonl");
    auto probe = [&](engine::World& w) {
        auto& obj = w.CreateObject("storage moments probe");
        auto& p = obj.AddComponent<MomentProbe>();
        p.file = file;
        p.seen = &seen;
        p.frames = &frames;
        w.DontDestroyOnLoad(obj);
    };
    ASSERT_EQ(Run({"--headless", "--autoplay", "--races", "2", "--seed", "1", "--data-dir", dir.Path()}, {probe}), 0);

    // Race 1's start and end, race 2's start; race 2's end too unless the run quit in its frame.
    ASSERT_GE(seen.size(), 3u);
    ASSERT_LE(seen.size(), 4u) << "a moment is reported once";
    EXPECT_GT(frames, 600) << "two races run for many frames, and no moment more";
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i].frame, seen[i - 1].frame + 60) << "moment " << i;

    EXPECT_TRUE(Has(seen[0].events, "level_1_start")) << seen[0].events;
    EXPECT_FALSE(Has(seen[0].events, "level_1_complete"));
    // The end: after the race's last event, and before the next race is on.
    EXPECT_TRUE(Has(seen[1].events, "level_1_complete")) << seen[1].events;
    EXPECT_FALSE(Has(seen[1].events, "level_2_home"));
    // The next start carries what came between the races.
    EXPECT_TRUE(Has(seen[2].events, "level_2_home")) << seen[2].events;
    EXPECT_TRUE(Has(seen[2].events, "level_2_start"));
    EXPECT_FALSE(Has(seen[2].events, "level_2_complete"));
}
