#pragma once
// Desktop attribution: a device id made once and kept in the data folder (device_id), which
// also serves as the advertising id; every install is organic.
#include <string>

#include "game/services/attribution_service.h"

class DesktopAttribution : public AttributionService
{
public:
    /// idPath: the file that keeps the device id.
    explicit DesktopAttribution(std::string idPath);

    void Start(const AttributionConfig& config) override;
    void GetAdvertisingId(std::function<void(const std::string&)> done) override;
    std::string GetDeviceId() override;

    bool Started() const { return started_; }
    const AttributionConfig& Config() const { return config_; }

    static constexpr const char* FileName = "device_id";

private:
    std::string idPath_;
    std::string deviceId_;
    AttributionConfig config_;
    bool started_ = false;
};
