#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"

namespace engine
{
AudioSystem& AudioSystem::Of(World& world) { return world.System<AudioSystem>(); }

AudioSystem::~AudioSystem()
{
    for (AudioSource* s : sources_) s->slot_ = -1;
    for (AudioListener* l : listeners_) l->slot_ = -1;
}

void AudioSystem::Add(AudioSource& s)
{
    if (s.slot_ >= 0) return;
    s.slot_ = static_cast<int>(sources_.size());
    sources_.push_back(&s);
}

void AudioSystem::Remove(AudioSource& s)
{
    const int i = s.slot_;
    s.slot_ = -1;
    if (i < 0 || static_cast<std::size_t>(i) >= sources_.size() || sources_[static_cast<std::size_t>(i)] != &s) return;
    sources_[static_cast<std::size_t>(i)] = sources_.back();
    sources_.pop_back();
    if (static_cast<std::size_t>(i) < sources_.size()) sources_[static_cast<std::size_t>(i)]->slot_ = i;
}

void AudioSystem::Add(AudioListener& l)
{
    if (l.slot_ >= 0) return;
    l.slot_ = 1;
    listeners_.push_back(&l);
}

void AudioSystem::Remove(AudioListener& l)
{
    l.slot_ = -1;
    std::erase(listeners_, &l); // keeps the order: the first enabled listener is the one heard
}

void AudioSystem::EndOfFrame() { Step(Time::UnscaledDeltaTime()); }

void AudioSystem::Step(float realSeconds)
{
    AudioDevice& d = AudioDevice::Current();
    for (std::size_t i = 0; i < sources_.size(); ++i) sources_[i]->Tick(realSeconds);
    if (AudioListener* l = Listener()) d.SetListener(l->transform().Position(), l->transform().Rotation());
    d.Update(realSeconds);
}
} // namespace engine
