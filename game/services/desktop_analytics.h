#pragma once
// Desktop backends of the analytics service, the social SDK and the game analytics
// service: each writes its events to the shared events.jsonl of the data folder.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "game/services/analytics_services.h"
#include "game/services/desktop_event_log.h"
#include "game/services/worker_thread.h"

class DesktopAnalytics : public AnalyticsService
{
public:
    /// The dependency check reports status on a worker thread.
    explicit DesktopAnalytics(std::shared_ptr<DesktopEventLog> log,
                              DependencyStatus status = DependencyStatus::Available);

    void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    void SetUserId(const std::string& userId) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void Flush() override { log_->Flush(); }
    void WaitForPendingWork() override { worker_.Drain(); }

    bool CollectionEnabled() const { return collection_; }
    std::string UserId() const;
    std::string UserProperty(const std::string& name) const;

private:
    std::shared_ptr<DesktopEventLog> log_;
    DependencyStatus status_;
    std::atomic<bool> collection_{false};
    mutable std::mutex mutex_;
    std::string userId_;
    std::map<std::string, std::string> properties_;
    WorkerThread worker_{"analytics"}; ///< last: joined before the rest goes
};

class DesktopSocial : public SocialService
{
public:
    explicit DesktopSocial(std::shared_ptr<DesktopEventLog> log) : log_(std::move(log)) {}
    void Init() override { initialized_ = true; }
    bool IsInitialized() const override { return initialized_; }
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const std::map<std::string, std::string>* parameters) override
    {
        log_->Append("social", name, parameters, valueToSum);
    }
    void Flush() override { log_->Flush(); }

private:
    std::shared_ptr<DesktopEventLog> log_;
    std::atomic<bool> initialized_{false};
};

class DesktopGameAnalytics : public GameAnalyticsService
{
public:
    explicit DesktopGameAnalytics(std::shared_ptr<DesktopEventLog> log) : log_(std::move(log)) {}
    void Initialize() override { initialized_ = true; }
    void NewDesignEvent(const std::string& eventId) override { log_->Append("design", eventId); }
    void Flush() override { log_->Flush(); }
    bool Initialized() const { return initialized_; }

private:
    std::shared_ptr<DesktopEventLog> log_;
    bool initialized_ = false;
};
