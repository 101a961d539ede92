#include "game/app/screenshot_moment.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/screen.h"
#include "engine/render/line_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/texture_2d.h"
#include "engine/routine/routine_system.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"

namespace Log = engine::Log;

namespace
{
const char* MomentName(ShotMoment when)
{
    switch (when) {
    case ShotMoment::Aiming: return "aiming";
    case ShotMoment::Release: return "release";
    case ShotMoment::Nitro: return "nitro";
    case ShotMoment::Podium: return "podium";
    }
    return "?";
}

constexpr double kIntoNitro = 1.0;   ///< real seconds into the boost
constexpr double kCameraSwing = 1.2; ///< real seconds the camera takes to swing round to the podium
} // namespace

std::optional<ShotMoment> ParseShotMoment(std::string_view name)
{
    if (name == "aiming") return ShotMoment::Aiming;
    if (name == "release") return ShotMoment::Release;
    if (name == "nitro") return ShotMoment::Nitro;
    if (name == "podium") return ShotMoment::Podium;
    return std::nullopt;
}

bool PlayerAimsWithPreview()
{
    const Gameplay* gp = Gameplay::Instance();
    const Character* player = gp && gp->IsPlaying() ? gp->Player() : nullptr;
    if (!player || !player->IsAiming()) return false;
    const engine::LineRenderer* line = player->lineRenderer.Get();
    return line && line->IsActiveAndEnabled() && line->PositionCount() >= 2;
}

ScreenshotMoment& ScreenshotMoment::Add(engine::World& world, const ShotRequest& request)
{
    lastOutcome_ = Outcome::Pending;
    lastFrame_ = 0;
    auto& obj = world.CreateObject("ScreenshotMoment");
    auto& watcher = obj.AddComponent<ScreenshotMoment>();
    watcher.request = request;
    world.DontDestroyOnLoad(obj);
    Log::Infof("[Screenshot] {}: waiting from frame {} for the player's {} (at most {} frames)", request.path,
               request.fromFrame, MomentName(request.when), request.withinFrames);
    return watcher;
}

ScreenshotMoment::ScreenshotMoment() = default;
ScreenshotMoment::~ScreenshotMoment() = default;

void ScreenshotMoment::Start() { engine::StartRoutine(*this, Watch()); }

bool ScreenshotMoment::Grab()
{
    const int w = engine::Screen::Width(), h = engine::Screen::Height();
    if (!held_ || held_->Width() != w || held_->Height() != h) held_ = std::make_unique<engine::Texture2D>(w, h);
    if (engine::RenderSystem::Of(world()).CaptureScreen(*held_)) return true;
    Log::Errorf("[Screenshot] {}: the screen cannot be read", request.path);
    return false;
}

void ScreenshotMoment::Finish(Outcome outcome, int64_t frame)
{
    lastOutcome_ = outcome;
    lastFrame_ = outcome == Outcome::Taken ? frame : 0;
    world().RequestQuit();
}

engine::Routine ScreenshotMoment::Watch()
{
    const int64_t lastChance = request.fromFrame + request.withinFrames;
    for (;;) {
        // The frame is drawn by now: what the watcher sees is what is on the screen.
        co_await engine::WaitForEndOfFrame();
        const int64_t frame = engine::Time::FrameCount();
        if (frame < request.fromFrame) continue;

        if (request.when == ShotMoment::Nitro || request.when == ShotMoment::Podium) {
            const Gameplay* gp = Gameplay::Instance();
            const double now = engine::Time::RealtimeSinceStartup();
            const bool nitro = gp && gp->IsPlaying() && gp->PowerUps() == Gameplay::PowerUpsType::NitroBoost;
            nitroSince_ = nitro ? (nitroSince_ < 0 ? now : nitroSince_) : -1;
            const bool podium = gp && gp->IsWon() && gp->FinishSequenceDone();
            podiumSince_ = podium ? (podiumSince_ < 0 ? now : podiumSince_) : -1;
            const bool come = request.when == ShotMoment::Nitro
                                  ? nitroSince_ >= 0 && now - nitroSince_ >= kIntoNitro
                                  : podiumSince_ >= 0 && now - podiumSince_ >= kCameraSwing;
            if (come) {
                if (!Grab()) {
                    Finish(Outcome::GaveUp, frame);
                    co_return;
                }
                heldFrame_ = frame;
                std::error_code ec;
                const std::filesystem::path file(request.path);
                if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
                if (!held_->SaveToPNG(request.path)) {
                    Log::Errorf("[Screenshot] {}: the picture cannot be written", request.path);
                    Finish(Outcome::GaveUp, frame);
                    co_return;
                }
                Log::Infof("[Screenshot] {}: frame {}, the {}; saved ({}x{})", request.path, frame,
                           request.when == ShotMoment::Nitro ? "player's nitro" : "podium", held_->Width(),
                           held_->Height());
                Finish(Outcome::Taken, frame);
                co_return;
            }
            if (frame >= lastChance) {
                Log::Errorf("[Screenshot] {}: no {} between frames {} and {}; no picture taken", request.path,
                            MomentName(request.when), request.fromFrame, lastChance);
                Finish(Outcome::GaveUp, frame);
                co_return;
            }
            continue;
        }

        const bool aiming = PlayerAimsWithPreview();
        if (aiming) {
            if (!Grab()) {
                Finish(Outcome::GaveUp, frame);
                co_return;
            }
            heldFrame_ = frame;
            heldAngle_ = Gameplay::Instance()->Player()->Angle();
        }
        // Aiming: this frame is the picture. Release: the last aiming frame, once the aim is over.
        const bool ready = request.when == ShotMoment::Aiming ? aiming : !aiming && heldFrame_ > 0;
        if (ready) {
            std::error_code ec;
            const std::filesystem::path file(request.path);
            if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
            if (!held_->SaveToPNG(request.path)) {
                Log::Errorf("[Screenshot] {}: the picture cannot be written", request.path);
                Finish(Outcome::GaveUp, heldFrame_);
                co_return;
            }
            Log::Infof("[Screenshot] {}: frame {}, the player aiming at {:.0f} degrees{}; saved ({}x{})", request.path,
                       heldFrame_, heldAngle_, request.when == ShotMoment::Release ? " just before the release" : "",
                       held_->Width(), held_->Height());
            Finish(Outcome::Taken, heldFrame_);
            co_return;
        }
        if (frame >= lastChance) {
            Log::Errorf("[Screenshot] {}: the player did not {} between frames {} and {}; no picture taken",
                        request.path, request.when == ShotMoment::Release ? "aim and release" : "aim",
                        request.fromFrame, lastChance);
            Finish(Outcome::GaveUp, frame);
            co_return;
        }
    }
}
