#include "game/services/analytics.h"

#include <exception>

#include "engine/core/log.h"
#include "game/services/game_manager.h"
#include "game/services/service_backends.h"

Analytics::Analytics() { ServiceBackends::GameAnalytics().Initialize(); }

void Analytics::LogEvent(const std::string& name)
{
    if (Analytics* a = Instance()) a->Log(name);
}

void Analytics::LogEvent(const std::string& name, const std::string& paramName, const std::string& paramValue)
{
    if (Analytics* a = Instance()) a->Log(name, {{paramName, paramValue}});
}

void Analytics::LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters)
{
    if (Analytics* a = Instance()) a->Log(name, std::move(parameters));
}

void Analytics::SendToAnalytics(const std::string& name, const std::vector<AnalyticsParameter>* parameters)
{
    try {
        if (parameters)
            ServiceBackends::Analytics().LogEvent(name, *parameters);
        else
            ServiceBackends::Analytics().LogEvent(name);
    } catch (const std::exception& e) {
        engine::Log::Errorf("[Analytics] analytics exception: {}", e.what());
    } catch (...) {
        engine::Log::Error("[Analytics] analytics exception: unknown error");
    }
}

void Analytics::Log(const std::string& name)
{
    if (GameManager::ServicesReady())
        SendToAnalytics(name, nullptr);
    else
        analyticsEvents.push_back({name, std::nullopt});
    SocialService& social = ServiceBackends::Social();
    if (social.IsInitialized())
        social.LogAppEvent(name, std::nullopt, nullptr);
    else
        socialEvents.push_back({name, std::nullopt});
    ServiceBackends::GameAnalytics().NewDesignEvent(name);
}

void Analytics::Log(const std::string& name, std::vector<AnalyticsParameter> parameters)
{
    std::map<std::string, std::string> map(parameters.begin(), parameters.end());
    if (GameManager::ServicesReady())
        SendToAnalytics(name, &parameters);
    else
        analyticsEvents.push_back({name, std::move(parameters)});
    SocialService& social = ServiceBackends::Social();
    if (social.IsInitialized())
        social.LogAppEvent(name, 1.f, &map);
    else
        socialEvents.push_back({name, std::move(map)});
    ServiceBackends::GameAnalytics().NewDesignEvent(name);
}

void Analytics::Update()
{
    if (GameManager::ServicesReady()) {
        while (!analyticsEvents.empty()) {
            AnalyticsEvent e = std::move(analyticsEvents.front());
            analyticsEvents.pop_front();
            SendToAnalytics(e.name, e.parameters ? &*e.parameters : nullptr);
        }
    }
    SocialService& social = ServiceBackends::Social();
    if (social.IsInitialized()) {
        while (!socialEvents.empty()) {
            SocialEvent e = std::move(socialEvents.front());
            socialEvents.pop_front();
            social.LogAppEvent(e.name, 1.f, e.parameters ? &*e.parameters : nullptr);
        }
    }
}

void Analytics::LateUpdate() { ServiceBackends::FlushAnalytics(); }

void Analytics::OnApplicationQuit()
{
    ServiceBackends::FlushAnalytics();
    Singleton<Analytics>::OnApplicationQuit();
}

void Analytics::OnDestroy()
{
    ServiceBackends::FlushAnalytics();
    Singleton<Analytics>::OnDestroy();
}
