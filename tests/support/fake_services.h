#pragma once
// Stand-ins for the outside services that record what the game asks of them and let a
// test decide when their asynchronous work completes.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "game/data/data_test_support.h"
#include "game/services/ads_mediation.h"
#include "game/services/analytics_services.h"
#include "game/services/remote_config_service.h"
#include "game/services/service_backends.h"
#include "game/services/service_hooks.h"
#include "game/util/singleton.h"

struct RecordedEvent
{
    std::string name;
    std::vector<AnalyticsParameter> params;
    std::optional<float> value;
    bool operator==(const RecordedEvent&) const = default;
};

class FakeAnalytics : public AnalyticsService
{
public:
    std::function<void(DependencyStatus)> pendingCheck;
    std::vector<RecordedEvent> events;
    std::string userId;
    std::map<std::string, std::string> properties;
    bool collection = false;
    std::string throwOn; ///< an event of this name throws

    void CheckDependenciesAsync(std::function<void(DependencyStatus)> done) override { pendingCheck = std::move(done); }
    void SetAnalyticsCollectionEnabled(bool enabled) override { collection = enabled; }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetUserProperty(const std::string& n, const std::string& v) override { properties[n] = v; }
    void LogEvent(const std::string& name) override { LogEvent(name, {}); }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& p) override
    {
        if (name == throwOn) throw std::runtime_error("service rejected " + name);
        events.push_back({name, p, std::nullopt});
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.name);
        return out;
    }
};

class FakeSocial : public SocialService
{
public:
    bool initialized = false;
    std::vector<RecordedEvent> events;
    void Init() override {}
    bool IsInitialized() const override { return initialized; }
    void LogAppEvent(const std::string& name, std::optional<float> value,
                     const std::map<std::string, std::string>* p) override
    {
        RecordedEvent e{name, {}, value};
        if (p)
            for (auto& kv : *p) e.params.push_back(kv);
        events.push_back(e);
    }
};

class FakeGameAnalytics : public GameAnalyticsService
{
public:
    bool initialized = false;
    std::vector<std::string> designEvents;
    void Initialize() override { initialized = true; }
    void NewDesignEvent(const std::string& id) override { designEvents.push_back(id); }
};

/// Remote configuration whose completions the test triggers.
class ManualRemoteConfig : public RemoteConfigService
{
public:
    RemoteDefaults defaults;
    std::map<std::string, RemoteValue> active;
    std::function<void()> defaultsDone;
    std::function<void(bool)> fetchDone;
    int setDefaultsCalls = 0;

    void SetDefaultsAsync(RemoteDefaults d, std::function<void()> done) override
    {
        ++setDefaultsCalls;
        defaults = std::move(d);
        defaultsDone = std::move(done);
    }
    void FetchAndActivateAsync(std::function<void(bool)> done) override { fetchDone = std::move(done); }
    const RemoteValue* Find(const std::string& key)
    {
        if (auto it = active.find(key); it != active.end()) return &it->second;
        for (auto& [k, v] : defaults)
            if (k == key) return &v;
        return nullptr;
    }
    std::string GetString(const std::string& k) override
    {
        auto* v = Find(k);
        return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : "";
    }
    double GetDouble(const std::string& k) override
    {
        auto* v = Find(k);
        return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : 0;
    }
    bool GetBool(const std::string& k) override
    {
        auto* v = Find(k);
        return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
    }
    int64_t GetLong(const std::string& k) override
    {
        auto* v = Find(k);
        return v && std::holds_alternative<int64_t>(*v) ? std::get<int64_t>(*v) : 0;
    }
};

/// An ads SDK whose events the test sends.
class ManualAds : public AdsMediation
{
public:
    AdsMediationListener* listener = nullptr;
    bool interstitialReady = false, rewardedAvailable = false;
    int initCalls = 0, loadInterstitialCalls = 0, loadBannerCalls = 0, displayBannerCalls = 0;
    std::vector<std::string> shownInterstitials; ///< placements
    int rewardedShows = 0;
    std::string userId, appKey;
    bool throwOnShow = false;

    void SetListener(AdsMediationListener* l) override { listener = l; }
    std::string GetAdvertiserId() override { return "adv-123"; }
    void SetUserId(const std::string& id) override { userId = id; }
    void Init(const std::string& key) override
    {
        ++initCalls;
        appKey = key;
    }
    void OnApplicationPause(bool) override {}
    void LoadInterstitial() override { ++loadInterstitialCalls; }
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowInterstitial(const std::string& placement) override
    {
        if (throwOnShow) throw std::runtime_error("sdk broke");
        shownInterstitials.push_back(placement);
        interstitialReady = false;
    }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    void ShowRewardedVideo() override { ++rewardedShows; }
    void LoadBanner() override { ++loadBannerCalls; }
    void DisplayBanner() override { ++displayBannerCalls; }
    void HideBanner() override {}
};

/// A test's services: fakes installed, singletons and hooks fresh, a temporary data folder.
struct ServicesFixture
{
    ServicesFixture()
    {
        ServiceBackends::Reset();
        ServiceHooks::Reset();
        world.reset();
        ResetAllSingletonsForTests();
        auto a = std::make_unique<FakeAnalytics>();
        auto s = std::make_unique<FakeSocial>();
        auto g = std::make_unique<FakeGameAnalytics>();
        auto r = std::make_unique<ManualRemoteConfig>();
        auto ads = std::make_unique<ManualAds>();
        analytics = a.get(), social = s.get(), game = g.get(), remote = r.get(), sdk = ads.get();
        ServiceBackends::SetAnalytics(std::move(a));
        ServiceBackends::SetSocial(std::move(s));
        ServiceBackends::SetGameAnalytics(std::move(g));
        ServiceBackends::SetRemoteConfig(std::move(r));
        ServiceBackends::SetAds(std::move(ads));
        ServiceHooks::Get().openRaceScene = [this] { ++raceSceneOpens; };
        ServiceHooks::Get().showToast = [this](const std::string& t) { toasts.push_back(t); };
        ServiceHooks::Get().showLoading = [this](bool, float opacity) { loadingOpacity = opacity; };
        ServiceHooks::Get().hideLoading = [this] { loadingOpacity = 0; };
        world = std::make_unique<engine::World>();
    }
    ~ServicesFixture()
    {
        world.reset();
        ServiceBackends::Reset();
        ServiceHooks::Reset();
    }
    void Frame(float dt = 1.f / 60) { world->Step(dt); }
    /// Frames of a quarter second (below the engine's cap on one frame's scaled step) until
    /// seconds of real time have passed.
    void Wait(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += 0.25f) Frame(std::min(0.25f, seconds - t));
    }

    TempDataDir dir;
    std::unique_ptr<engine::World> world;
    FakeAnalytics* analytics;
    FakeSocial* social;
    FakeGameAnalytics* game;
    ManualRemoteConfig* remote;
    ManualAds* sdk;
    int raceSceneOpens = 0;
    std::vector<std::string> toasts;
    float loadingOpacity = 0;
};
