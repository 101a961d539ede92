#pragma once
// Reads remote_config.json, a JSON object of key -> value, against the keys and types the
// game registered as defaults. Wrong types and unknown keys are reported and left out.
#include <string>
#include <string_view>
#include <vector>

#include "game/services/remote_config_service.h"

struct RemoteConfigParseResult
{
    bool ok = false;                   ///< the text was a JSON object
    RemoteDefaults values;             ///< accepted values by key, typed as their defaults
    std::vector<std::string> problems; ///< one line per value left out, or why the text was refused
};

/// Each value must match its default's type: a text for a text, any number for a double,
/// an integer (or a whole float) within 64 bits for an integer, true/false for a flag.
RemoteConfigParseResult ParseRemoteConfig(std::string_view text, const RemoteDefaults& defaults);
