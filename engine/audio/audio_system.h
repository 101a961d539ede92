#pragma once
// The world's audio service: at the end of every frame it brings the device up to date with
// the enabled sources and the listener, then lets the device advance by the frame's real time.
#include <vector>

#include "engine/core/world_system.h"

namespace engine
{
class World;
class AudioListener;
class AudioSource;

class AudioSystem : public WorldSystem
{
public:
    explicit AudioSystem(World&) {}
    ~AudioSystem() override;
    static AudioSystem& Of(World& world);

    void EndOfFrame() override;
    /// One audio step of realSeconds (EndOfFrame with the frame's unscaled time).
    void Step(float realSeconds);

    const std::vector<AudioSource*>& Sources() const { return sources_; }
    /// The listener in use: the first enabled one, or none.
    AudioListener* Listener() const { return listeners_.empty() ? nullptr : listeners_.front(); }

    void Add(AudioSource& s);
    void Remove(AudioSource& s);
    void Add(AudioListener& l);
    void Remove(AudioListener& l);

private:
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};
} // namespace engine
