#pragma once
// Start-up: fixes the frame rate, waits for the analytics service's dependency check, then
// starts the remote configuration, the attribution service and the race scene, once.
#include <atomic>

#include "game/util/singleton.h"

class GameManager : public Singleton<GameManager>
{
public:
    /// Set (from the service's thread) once the dependency check has reported success.
    static bool ServicesReady() { return servicesReady_.load(); }
    static void SetServicesReady(bool ready) { servicesReady_.store(ready); }

    void Awake() override;
    void Update() override;

    /// Whether the start (configuration, attribution, race scene) has run.
    bool Started() const { return started_; }

private:
    static inline std::atomic<bool> servicesReady_{false};
    bool started_ = false;
};
