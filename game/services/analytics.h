#pragma once
// The one way the game reports an event. Each event goes to the analytics service, the
// social SDK's app events and the game analytics service's design events; the first two
// queue events until they are ready and then send the queue in order.
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/services/analytics_services.h"
#include "game/util/singleton.h"

class Analytics : public Singleton<Analytics>
{
public:
    struct AnalyticsEvent
    {
        std::string name;
        std::optional<std::vector<AnalyticsParameter>> parameters;
    };
    struct SocialEvent
    {
        std::string name;
        std::optional<std::map<std::string, std::string>> parameters;
    };

    /// Initialises the game analytics service.
    Analytics();

    /// Reports an event without parameters (nothing once the game is shutting down).
    static void LogEvent(const std::string& name);
    /// Reports an event with one text parameter.
    static void LogEvent(const std::string& name, const std::string& paramName, const std::string& paramValue);
    /// Reports an event with several text parameters; each service receives them as it
    /// receives the single one.
    static void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters);

    std::size_t QueuedAnalyticsEvents() const { return analyticsEvents.size(); }
    std::size_t QueuedSocialEvents() const { return socialEvents.size(); }

protected:
    /// Drains the queues of the services that are ready.
    void Update() override;
    /// Hands the frame's events on to the backends.
    void LateUpdate() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Log(const std::string& name);
    void Log(const std::string& name, std::vector<AnalyticsParameter> parameters);
    static void SendToAnalytics(const std::string& name, const std::vector<AnalyticsParameter>* parameters);

    std::deque<AnalyticsEvent> analyticsEvents;
    std::deque<SocialEvent> socialEvents;
};
