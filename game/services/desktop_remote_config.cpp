#include "game/services/desktop_remote_config.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/prefs/data_file.h"
#include "game/services/remote_config_parser.h"

DesktopRemoteConfig::DesktopRemoteConfig(std::string sourcePath, std::string activePath)
    : sourcePath_(std::move(sourcePath)), activePath_(std::move(activePath))
{
    if (auto text = engine::ReadWholeFile(activePath_)) activatedText_ = std::move(*text);
}

void DesktopRemoteConfig::SetDefaultsAsync(RemoteDefaults defaults, std::function<void()> done)
{
    worker_.Post([this, defaults = std::move(defaults), done = std::move(done)]() mutable {
        {
            std::lock_guard lock(mutex_);
            defaults_ = std::move(defaults);
        }
        LoadActivated();
        if (done) done();
    });
}

void DesktopRemoteConfig::FetchAndActivateAsync(std::function<void(bool)> done)
{
    worker_.Post([this, done = std::move(done)] {
        const bool ok = FetchNow();
        if (done) done(ok);
    });
}

void DesktopRemoteConfig::LoadActivated()
{
    std::lock_guard lock(mutex_);
    if (activatedText_.empty()) return;
    // Values kept by an earlier run; a default whose type has changed since then wins.
    const RemoteConfigParseResult r = ParseRemoteConfig(activatedText_, defaults_);
    if (!r.ok)
        engine::Log::Warningf("remote config: {} is damaged ({}); using the defaults", activePath_, r.problems.front());
    for (const auto& [k, v] : r.values) active_[k] = v;
    activatedText_.clear();
}

bool DesktopRemoteConfig::FetchNow()
{
    std::string error;
    auto text = engine::ReadWholeFile(sourcePath_, &error);
    if (!text) {
        engine::Log::Infof("remote config: no values fetched ({}); keeping the active values", error);
        return false;
    }
    RemoteDefaults defaults;
    {
        std::lock_guard lock(mutex_);
        defaults = defaults_;
    }
    const RemoteConfigParseResult r = ParseRemoteConfig(*text, defaults);
    for (const std::string& p : r.problems) engine::Log::Warningf("remote config {}: {}", sourcePath_, p);
    if (!r.ok) return false;
    {
        std::lock_guard lock(mutex_);
        active_.clear();
        for (const auto& [k, v] : r.values) active_[k] = v;
    }
    SaveActivated();
    engine::Log::Infof("remote config: {} values activated from {}", r.values.size(), sourcePath_);
    return true;
}

void DesktopRemoteConfig::SaveActivated()
{
    nlohmann::json doc = nlohmann::json::object();
    {
        std::lock_guard lock(mutex_);
        for (const auto& entry : active_) std::visit([&](const auto& x) { doc[entry.first] = x; }, entry.second);
    }
    std::string error;
    if (!engine::WriteFileAtomically(activePath_,
                                     doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace) + "\n", &error))
        engine::Log::Warningf("remote config: cannot keep the activated values: {}", error);
}

std::optional<RemoteValue> DesktopRemoteConfig::Lookup(const std::string& key)
{
    std::lock_guard lock(mutex_);
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    for (const auto& [k, v] : defaults_)
        if (k == key) return v;
    return std::nullopt;
}

std::string DesktopRemoteConfig::GetString(const std::string& key)
{
    auto v = Lookup(key);
    if (!v) return {};
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
    if (auto* d = std::get_if<double>(&*v)) return nlohmann::json(*d).dump();
    if (auto* b = std::get_if<bool>(&*v)) return *b ? "true" : "false";
    return std::to_string(std::get<int64_t>(*v));
}

double DesktopRemoteConfig::GetDouble(const std::string& key)
{
    auto v = Lookup(key);
    if (!v) return 0;
    if (auto* d = std::get_if<double>(&*v)) return *d;
    if (auto* i = std::get_if<int64_t>(&*v)) return double(*i);
    return 0;
}

bool DesktopRemoteConfig::GetBool(const std::string& key)
{
    auto v = Lookup(key);
    if (!v) return false;
    if (auto* b = std::get_if<bool>(&*v)) return *b;
    return false;
}

int64_t DesktopRemoteConfig::GetLong(const std::string& key)
{
    auto v = Lookup(key);
    if (!v) return 0;
    if (auto* i = std::get_if<int64_t>(&*v)) return *i;
    if (auto* d = std::get_if<double>(&*v)) {
        // Outside int64 the conversion is undefined: clamp.
        if (!std::isfinite(*d)) return 0;
        if (*d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
        if (*d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
        return int64_t(*d);
    }
    return 0;
}
