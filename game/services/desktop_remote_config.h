#pragma once
// Desktop remote configuration: fetch-and-activate reads a JSON file of key -> value
// (remote_config.json, path settable) on a worker thread. Values of the wrong type and
// unknown keys are logged and ignored. Activated values are kept in the data folder
// (remote_config_active.json) and are the active values of the next run until it fetches.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "game/services/remote_config_service.h"
#include "game/services/worker_thread.h"

class DesktopRemoteConfig : public RemoteConfigService
{
public:
    /// sourcePath: the file a fetch reads; activePath: where activated values are kept.
    DesktopRemoteConfig(std::string sourcePath, std::string activePath);

    void SetDefaultsAsync(RemoteDefaults defaults, std::function<void()> done) override;
    void FetchAndActivateAsync(std::function<void(bool)> done) override;
    std::string GetString(const std::string& key) override;
    double GetDouble(const std::string& key) override;
    bool GetBool(const std::string& key) override;
    int64_t GetLong(const std::string& key) override;

    void WaitForPendingWork() override { worker_.Drain(); }

    static constexpr const char* SourceFileName = "remote_config.json";
    static constexpr const char* ActiveFileName = "remote_config_active.json";

private:
    /// The active value of key, else its default.
    std::optional<RemoteValue> Lookup(const std::string& key);
    bool FetchNow();
    void LoadActivated();
    void SaveActivated();

    std::string sourcePath_, activePath_;
    std::mutex mutex_;
    RemoteDefaults defaults_;
    std::map<std::string, RemoteValue> active_;
    std::string activatedText_;            ///< the kept file's text, checked against the defaults once they are known
    WorkerThread worker_{"remote config"}; ///< last: joined before the rest goes
};
