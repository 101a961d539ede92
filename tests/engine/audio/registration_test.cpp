#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/prefab.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_registration.h"
#include "engine/audio/audio_source.h"
#include "engine/core/app_paths.h"
#include "engine/core/world.h"
#include "wav_builder.h"

using namespace engine;

TEST(AudioContent, SourceWithAClipFromAPrefab)
{
    const auto root =
        std::filesystem::temp_directory_path() / (std::string("lr_scene_audio_content_") + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Audio");
    const auto wav = wavtest::Mono16(8000, 800);
    std::ofstream(root / "Audio" / "music.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    const std::string saved = AppPaths::AssetsRoot();
    AppPaths::SetAssetsRoot(root.string());
    RegisterAudioComponents(ComponentRegistry::Instance());

    auto prefab = Prefab::Parse(nlohmann::json::parse(R"({"name": "SoundManager", "components": [
        {"type": "AudioSource", "clip": "Audio/music", "loop": true, "volume": 0.6, "playOnAwake": false},
        {"type": "AudioSource", "clip": "Audio/none"},
        {"type": "AudioListener"}]})"),
                                "GameManager.json");
    ASSERT_TRUE(prefab);
    ASSERT_EQ(prefab->Errors().size(), 1u);
    EXPECT_NE(prefab->Errors()[0].find("/components/1/clip"), std::string::npos);
    {
        World w;
        SceneObject& obj = Instantiate(*prefab);
        auto sources = obj.GetComponents<AudioSource>();
        ASSERT_EQ(sources.size(), 2u);
        ASSERT_NE(sources[0]->clip, nullptr);
        EXPECT_FLOAT_EQ(sources[0]->clip->Length(), 0.1f);
        EXPECT_TRUE(sources[0]->loop);
        EXPECT_FALSE(sources[0]->IsPlaying());
        EXPECT_EQ(ComponentRegistry::Instance().ToJson(*sources[0])["clip"], "Audio/music");
    }
    AppPaths::SetAssetsRoot(saved);
    std::filesystem::remove_all(root);
}
