#pragma once
// The attribution service: started once with the app's settings; device and advertising ids.
#include <functional>
#include <string>

enum class AttributionLogLevel
{
    Verbose,
    Debug,
    Info,
    Warn,
    Error,
    Assert,
    Suppress,
};

enum class AttributionEnvironment
{
    Sandbox,
    Production,
};

/// What the service knows about where the install came from.
struct AttributionRecord
{
    std::string network;
    std::string campaign;
};

struct AttributionConfig
{
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Production;
    AttributionLogLevel logLevel = AttributionLogLevel::Verbose;
    bool sendInBackground = false;
    bool eventBuffering = false;
    bool launchDeferredDeeplink = true;
    std::function<void(const AttributionRecord&)> attributionChanged;
};

class AttributionService
{
public:
    virtual ~AttributionService() = default;
    virtual void Start(const AttributionConfig& config) = 0;
    /// done(id) may run on another thread.
    virtual void GetAdvertisingId(std::function<void(const std::string&)> done) = 0;
    virtual std::string GetDeviceId() = 0;
};
