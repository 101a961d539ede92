#pragma once
// The slot a new voice takes in a device's voice list: the first one no longer alive, else a
// new one at the end while the list is under its cap; none (with a log line) when all are busy.
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine
{
template <class Voice>
std::optional<std::size_t> FreeVoiceSlot(const std::vector<Voice>& voices, int maxVoices, std::string_view clipName)
{
    for (std::size_t i = 0; i < voices.size(); ++i)
        if (!voices[i].alive) return i;
    if (static_cast<int>(voices.size()) >= maxVoices) {
        Log::Warningf("audio: all {} voices are busy; '{}' not played", maxVoices, clipName);
        return std::nullopt;
    }
    return voices.size();
}
} // namespace engine
