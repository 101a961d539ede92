#pragma once
// The three outside services that receive the game's events: the analytics service (whose
// dependency check gates start-up), the social SDK's app events and the game analytics
// service's design events. Narrow interfaces; the desktop backends write events.jsonl.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

/// Result of the analytics service's check of its platform dependencies.
enum class DependencyStatus
{
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableUpdating,
    UnavailableOther,
};

/// One named text parameter of an analytics event.
using AnalyticsParameter = std::pair<std::string, std::string>;

class AnalyticsService
{
public:
    virtual ~AnalyticsService() = default;
    /// Starts the check; done may run on another thread.
    virtual void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    /// Thread-safe: the check's completion handler calls it.
    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    /// Hands buffered events on (called once a frame and at exit).
    virtual void Flush() {}
    /// Blocks until the asynchronous work started so far has completed (see ServiceBackends::Settle).
    virtual void WaitForPendingWork() {}
};

class SocialService
{
public:
    virtual ~SocialService() = default;
    virtual void Init() = 0;
    virtual bool IsInitialized() const = 0;
    /// valueToSum and parameters are optional.
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                             const std::map<std::string, std::string>* parameters) = 0;
    virtual void Flush() {}
};

class GameAnalyticsService
{
public:
    virtual ~GameAnalyticsService() = default;
    virtual void Initialize() = 0;
    virtual void NewDesignEvent(const std::string& eventId) = 0;
    virtual void Flush() {}
};
