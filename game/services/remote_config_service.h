#pragma once
// The remote configuration service: defaults, fetch-and-activate, typed active values.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

/// A boxed configuration value: text, number, flag or whole number.
using RemoteValue = std::variant<std::string, double, bool, int64_t>;
using RemoteDefaults = std::vector<std::pair<std::string, RemoteValue>>;

class RemoteConfigService
{
public:
    virtual ~RemoteConfigService() = default;
    /// Registers the defaults; done runs when that has finished, possibly on another thread.
    virtual void SetDefaultsAsync(RemoteDefaults defaults, std::function<void()> done) = 0;
    /// Fetches the remote values and makes them active; done(success) may run on another thread.
    virtual void FetchAndActivateAsync(std::function<void(bool)> done) = 0;
    // The active value of a key (activated, else the default), converted; thread-safe.
    virtual std::string GetString(const std::string& key) = 0;
    virtual double GetDouble(const std::string& key) = 0;
    virtual bool GetBool(const std::string& key) = 0;
    virtual int64_t GetLong(const std::string& key) = 0;
    /// Blocks until the asynchronous work started so far has completed (see ServiceBackends::Settle).
    virtual void WaitForPendingWork() {}
};
