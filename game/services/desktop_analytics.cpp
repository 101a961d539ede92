#include "game/services/desktop_analytics.h"

#include "engine/core/log.h"

DesktopAnalytics::DesktopAnalytics(std::shared_ptr<DesktopEventLog> log, DependencyStatus status)
    : log_(std::move(log)), status_(status)
{}

void DesktopAnalytics::CheckDependenciesAsync(std::function<void(DependencyStatus)> done)
{
    worker_.Post([this, done = std::move(done)] {
        if (done) done(status_);
    });
}

void DesktopAnalytics::SetAnalyticsCollectionEnabled(bool enabled) { collection_ = enabled; }

void DesktopAnalytics::SetUserId(const std::string& userId)
{
    std::lock_guard lock(mutex_);
    userId_ = userId;
    engine::Log::Infof("analytics: user id {}", userId);
}

void DesktopAnalytics::SetUserProperty(const std::string& name, const std::string& value)
{
    std::lock_guard lock(mutex_);
    properties_[name] = value;
    engine::Log::Infof("analytics: user property {} = {}", name, value);
}

void DesktopAnalytics::LogEvent(const std::string& name)
{
    if (!collection_) return;
    log_->Append("analytics", name);
}

void DesktopAnalytics::LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters)
{
    if (!collection_) return;
    log_->Append("analytics", name, &parameters, std::nullopt);
}

std::string DesktopAnalytics::UserId() const
{
    std::lock_guard lock(mutex_);
    return userId_;
}

std::string DesktopAnalytics::UserProperty(const std::string& name) const
{
    std::lock_guard lock(mutex_);
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}
