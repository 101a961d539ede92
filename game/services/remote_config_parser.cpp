#include "game/services/remote_config_parser.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace
{
const RemoteValue* FindDefault(const RemoteDefaults& defaults, const std::string& key)
{
    for (const auto& [k, v] : defaults)
        if (k == key) return &v;
    return nullptr;
}

const char* TypeName(const RemoteValue& v)
{
    switch (v.index()) {
    case 0: return "a text";
    case 1: return "a number";
    case 2: return "true or false";
    default: return "an integer";
    }
}

std::string ValueKind(const nlohmann::json& j)
{
    if (j.is_number_float()) return "the number " + std::to_string(j.get<double>());
    if (j.is_number()) return "the integer " + j.dump();
    return std::string("a JSON ") + j.type_name();
}

/// The JSON value as the default's type, or none.
std::optional<RemoteValue> Convert(const nlohmann::json& j, const RemoteValue& like)
{
    if (std::holds_alternative<std::string>(like)) {
        if (j.is_string()) return RemoteValue(j.get<std::string>());
    } else if (std::holds_alternative<double>(like)) {
        if (j.is_number()) {
            const double d = j.get<double>();
            if (std::isfinite(d)) return RemoteValue(d);
        }
    } else if (std::holds_alternative<bool>(like)) {
        if (j.is_boolean()) return RemoteValue(j.get<bool>());
    } else {
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u <= uint64_t(std::numeric_limits<int64_t>::max())) return RemoteValue(int64_t(u));
        } else if (j.is_number_integer()) {
            return RemoteValue(j.get<int64_t>());
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            // Whole floats inside the range of int64 ([-2^63, 2^63)).
            if (std::isfinite(d) && d == std::floor(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
                return RemoteValue(int64_t(d));
        }
    }
    return std::nullopt;
}
} // namespace

RemoteConfigParseResult ParseRemoteConfig(std::string_view text, const RemoteDefaults& defaults)
{
    RemoteConfigParseResult r;
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        r.problems.push_back("not valid JSON");
        return r;
    }
    if (!doc.is_object()) {
        r.problems.push_back("not a JSON object of key -> value");
        return r;
    }
    r.ok = true;
    for (const auto& [key, value] : doc.items()) {
        const RemoteValue* like = FindDefault(defaults, key);
        if (!like) {
            r.problems.push_back("unknown key '" + key + "' ignored");
            continue;
        }
        if (auto v = Convert(value, *like))
            r.values.emplace_back(key, std::move(*v));
        else
            r.problems.push_back("'" + key + "' must be " + TypeName(*like) + ", not " + ValueKind(value) +
                                 "; ignored");
    }
    return r;
}
