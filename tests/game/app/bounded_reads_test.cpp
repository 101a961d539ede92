// Every reader of an input file stops at the limit for its kind: an endless device or a huge
// file gives an error naming the file, never an allocation failure or a hang.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <unistd.h>

#include "engine/anim/animator_controller.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/app_paths.h"
#include "engine/core/log.h"
#include "engine/physics/physics_settings.h"
#include "engine/render/texture_2d.h"
#include "support/cli_support.h"

namespace fs = std::filesystem;

TEST(BoundedReads, EveryReaderOfAnEndlessDeviceGivesAnErrorNamingIt)
{
    struct Case
    {
        const char* what;
        // Each case adapts one reader to the same question, so the loop below can treat readers
        // that return a pointer, a flag or plain settings alike.
        std::function<bool(const std::string&)> fails; ///< reads path; true when it gave up
    };
    const Case cases[] = {
        {"a sound clip", [](const std::string& p) { return !engine::AudioClip::LoadFile(p); }},
        {"a WAV file",
         [](const std::string& p) {
             // This reader hands its message back through a string, so the case logs it itself;
             // otherwise the log checks in the loop would find nothing.
             std::string error;
             const bool failed = !engine::ReadWavFile(p, error);
             engine::Log::Error(error);
             return failed;
         }},
        {"an Ogg file", [](const std::string& p) { return !engine::AudioClip::LoadFile(p + ".ogg"); }},
        {"an image", [](const std::string& p) { return !engine::Texture2D::Load(p); }},
        {"an animator file", [](const std::string& p) { return !engine::AnimatorController::Load(p + ".json"); }},
        {"a clip library", [](const std::string& p) { return !engine::ClipLibrary::Load(p + ".json"); }},
        {"the physics settings (defaults on failure)",
         [](const std::string& p) {
             // Settings are returned even when the file is refused, so there is no failure value
             // to test, and this case rests on the two log checks alone.
             engine::PhysicsSettings::Load(p);
             return true;
         }},
    };
    // The call below overwrites the six X characters in place, so it needs a writable string, and
    // the folder's real name is known only afterwards.
    std::string tmpl = (fs::temp_directory_path() / "lr_bounded_XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    const std::string dir = tmpl;
    // The links give the endless device ordinary names with the extensions some readers expect.
    // The device reports no useful size, so a reader has to stop by counting what it has read.
    fs::create_symlink("/dev/zero", dir + "/zero");
    fs::create_symlink("/dev/zero", dir + "/zero.ogg");
    fs::create_symlink("/dev/zero", dir + "/zero.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A capture made anew for each case keeps the message of one reader from satisfying the
        // checks of the next.
        engine::LogCapture log;
        EXPECT_TRUE(c.fails(dir + "/zero"));
        EXPECT_TRUE(log.Contains("larger than")) << "says why";
        // The plain path is also the beginning of the two names with an extension, so one check
        // serves all the cases.
        EXPECT_TRUE(log.Contains(dir + "/zero")) << "names the file";
    }
    // Removing the folder deletes the links themselves and does not follow them to the device.
    fs::remove_all(dir);
}

TEST(BoundedReads, ContentLargerThanItsLimitIsRefusedUnread)
{
    std::string tmpl = (fs::temp_directory_path() / "lr_bounded_XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    const std::string dir = tmpl, old = engine::AppPaths::AssetsRoot();
    // The assets root is shared by the whole process, so the old one is kept and put back at the
    // end. The cache is cleared on both sides of the change, so that neither root is answered with
    // content of the other.
    engine::AppPaths::SetAssetsRoot(dir);
    engine::Resources::ClearCache();
    // Sparse: 9 MB of nothing on the disk.
    for (const char* name : {"/Huge.json", "/Level.json"}) {
        // The unnamed stream creates an empty file and closes it at the end of the statement; the
        // resize then gives it 9 x 1048576 = 9437184 bytes, which is above both the 8 MB and the 4
        // MB limit.
        std::ofstream(dir + name);
        fs::resize_file(dir + name, 9u << 20);
    }
    engine::LogCapture log;
    // A refusal looks like missing content to the caller: null JSON, no prefab or an empty text,
    // according to the loader. The reason is found in the log.
    EXPECT_TRUE(engine::Resources::LoadJson("Huge").is_null());
    EXPECT_EQ(engine::Resources::LoadPrefab("Huge"), nullptr);
    EXPECT_EQ(engine::Resources::LoadText("Level", engine::FileLimits::kLevelFile), "");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, dir + "/Huge.json: larger than 8 MB"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, dir + "/Level.json: larger than 4 MB"));
    engine::AppPaths::SetAssetsRoot(old);
    engine::Resources::ClearCache();
    fs::remove_all(dir);
}

TEST(BoundedReads, CheckLevelsOfAnEndlessDeviceIsAnError)
{
    std::ostringstream err;
    // The error stream is pointed at a local buffer for the length of the call. It must be pointed
    // back before that buffer goes out of scope, or later output would be written to a destroyed
    // object.
    std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
    std::string out;
    const int rc = RunCliCapturing({"check-levels", "/dev/zero"}, out);
    std::cerr.rdbuf(old);
    EXPECT_EQ(rc, 1);
    EXPECT_NE(err.str().find("/dev/zero: larger than 4 MB"), std::string::npos) << err.str();
}
