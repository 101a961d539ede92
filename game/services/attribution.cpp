#include "game/services/attribution.h"

#include "engine/core/log.h"
#include "game/services/service_backends.h"

void Attribution::Init()
{
    AttributionService& service = ServiceBackends::Attribution();
    AttributionConfig config;
    config.appToken = appToken;
    config.environment = environment;
    config.logLevel = logLevel;
    config.sendInBackground = false;
    config.eventBuffering = false;
    config.launchDeferredDeeplink = true;
    engine::Ref<Attribution> self(this);
    config.attributionChanged = [self](const AttributionRecord& r) {
        if (Attribution* a = self.Get()) a->OnAttributionChanged(&r);
    };
    service.Start(config);
    initialized_ = true;
    // The id may come on the service's thread: it is applied by the next frame.
    std::shared_ptr<Pending> pending = pending_;
    service.GetAdvertisingId([pending](const std::string& id) {
        std::lock_guard lock(pending->mutex);
        pending->advertisingId = id;
        pending->arrived = true;
    });
    ServiceBackends::Analytics().SetUserProperty("adjust_id", service.GetDeviceId());
}

void Attribution::SetUserId(const std::string& userId)
{
    if (userId.empty()) return;
    ServiceBackends::Analytics().SetUserId(userId);
}

void Attribution::OnAttributionChanged(const AttributionRecord* attribution)
{
    if (!attribution) return;
    ServiceBackends::Analytics().SetUserProperty("network", attribution->network);
}

void Attribution::Update()
{
    if (!pending_->arrived.exchange(false)) return;
    std::string id;
    {
        std::lock_guard lock(pending_->mutex);
        id = std::move(pending_->advertisingId);
    }
    SetUserId(id);
}
