#pragma once
// A device backend for tests that records the addresses the game asks to open.
#include <string>
#include <vector>

#include "engine/device/device_backend.h"

struct UrlRecorder : engine::DeviceBackend
{
    std::vector<std::string> opened;
    const char* Name() const override { return "recorder"; }
    void Vibrate(int, int) override {}
    void VibrateDefault() override {}
    void ShowToast(const std::string&) override {}
    bool OpenURL(const std::string& url) override
    {
        opened.push_back(url);
        return true;
    }
    bool IsAppInstalled(const std::string&) override { return false; }
};
