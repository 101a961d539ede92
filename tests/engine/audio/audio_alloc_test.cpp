// Sounds started during play allocate nothing: the null device has room for all its voices and
// a source for a few one-shots at once. A counting operator new over the whole test binary, read
// only inside the measured stretch.
#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/world.h"
#include "support/counting_new.h"

using namespace engine;

TEST(AudioAllocations, OneShotsEveryFewFramesAllocateNothing)
{
    if (!LR_COUNT_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the address sanitizer";
    auto device = std::make_shared<NullAudioDevice>();
    AudioDevice::SetCurrent(device);
    {
        World w;
        AudioSource& source = w.CreateObject("SoundManager").AddComponent<AudioSource>();
        const auto jump = std::make_shared<AudioClip>("jump", 2000, 1, 8000);   // 0.25 s
        const auto crash = std::make_shared<AudioClip>("crash", 6000, 1, 8000); // 0.75 s
        w.Step(1.f / 60);
        const long before = g_allocations.load();
        for (int frame = 0; frame < 600; ++frame) {
            if (frame % 7 == 0) source.PlayOneShot(jump);
            if (frame % 40 == 0) source.PlayOneShot(crash, 0.5f);
            w.Step(1.f / 60);
        }
        EXPECT_EQ(g_allocations.load() - before, 0) << "allocations in 600 frames of sounds";
        EXPECT_GT(device->PlaysStarted(), 90);
    }
    AudioDevice::SetCurrent(nullptr);
}
