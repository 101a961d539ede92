#include "game/services/desktop_attribution.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/prefs/data_file.h"
#include "game/data/security.h"

namespace
{
bool IsDeviceId(const std::string& s)
{
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
} // namespace

DesktopAttribution::DesktopAttribution(std::string idPath) : idPath_(std::move(idPath)) {}

void DesktopAttribution::Start(const AttributionConfig& config)
{
    config_ = config;
    started_ = true;
    engine::Log::Infof("attribution: started (device {})", GetDeviceId());
    if (config_.attributionChanged) config_.attributionChanged(AttributionRecord{"Organic", ""});
}

void DesktopAttribution::GetAdvertisingId(std::function<void(const std::string&)> done)
{
    if (done) done(GetDeviceId());
}

std::string DesktopAttribution::GetDeviceId()
{
    if (!deviceId_.empty()) return deviceId_;
    if (auto text = engine::ReadWholeFile(idPath_)) {
        std::string id = *text;
        while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
        if (IsDeviceId(id)) return deviceId_ = id;
        engine::Log::Warningf("attribution: {} does not hold a device id; making a new one", idPath_);
    }
    static const char* hex = "0123456789abcdef";
    for (uint8_t b : Security::Generate256BitsOfRandomEntropy()) {
        if (deviceId_.size() == 32) break;
        deviceId_ += hex[b >> 4];
        deviceId_ += hex[b & 15];
    }
    std::string error;
    if (!engine::WriteFileAtomically(idPath_, deviceId_ + "\n", &error))
        engine::Log::Warningf("attribution: cannot keep the device id: {}", error);
    return deviceId_;
}
