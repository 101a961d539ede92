#pragma once
// Wraps the attribution service: starts it and hands its identifiers to the analytics service.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "game/services/attribution_service.h"
#include "game/util/singleton.h"

#ifndef LR_ATTRIBUTION_APP_TOKEN
#error "LR_ATTRIBUTION_APP_TOKEN must be set by the build"
#endif

class Attribution : public Singleton<Attribution>
{
public:
    std::string appToken = LR_ATTRIBUTION_APP_TOKEN; ///< the app's token with the service, a build setting
    AttributionLogLevel logLevel = AttributionLogLevel::Verbose;
    AttributionEnvironment environment = AttributionEnvironment::Production;

    bool Initialized() const { return initialized_; }
    /// Starts the service, asks for the advertising id, sets "adjust_id".
    void Init();
    /// Sets the analytics user id unless userId is empty.
    static void SetUserId(const std::string& userId);
    /// Sets the analytics user property "network" to the record's network.
    void OnAttributionChanged(const AttributionRecord* attribution);

protected:
    /// Applies an advertising id that arrived on another thread.
    void Update() override;

private:
    struct Pending
    {
        std::mutex mutex;
        std::string advertisingId;
        std::atomic<bool> arrived{false};
    };
    bool initialized_ = false;
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};
