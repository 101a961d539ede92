// remote_config.json from anywhere: the parser must never crash, and every value it accepts
// has its default's type.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/services/remote_config_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const RemoteDefaults defaults{
        {"ironsource_id", std::string("7f3ace92")},
        {"interstitial_capping_time", 60.0},
        {"interstitial_reward_capping_time", 20.0},
        {"first_interstitial_capping_time", 30.0},
        {"interstitial_as_rewarded_video", false},
        {"games_for_interstitial", int64_t(10)},
        {"games_for_rating", int64_t(100)},
        {"reward_multiplier", int64_t(5)},
        {"banner_enabled", false},
    };
    const auto r = ParseRemoteConfig(std::string_view(reinterpret_cast<const char*>(data), size), defaults);
    for (const auto& [key, value] : r.values) {
        bool found = false;
        for (const auto& [k, d] : defaults)
            if (k == key) {
                found = true;
                if (d.index() != value.index()) std::abort();
            }
        if (!found) std::abort();
    }
    return 0;
}
