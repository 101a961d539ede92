#include "game/app/headless_race.h"

#include "engine/assets/content_unit_loader.h"
#include "engine/assets/resources.h"
#include "engine/core/content_unit.h"
#include "engine/core/find_objects.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_layout.h"
#include "game/app/game_setup.h"
#include "game/data/profile.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/platform.h"
#include "game/race/race_state_hash.h"
#include "game/services/service_backends.h"
#include "game/ui/scene_manager.h"
#include "game/ui/screens.h"
#include "game/util/singleton.h"

namespace
{
class SilentAnalytics : public AnalyticsService
{
public:
    void CheckDependenciesAsync(std::function<void(DependencyStatus)>) override {}
    void SetAnalyticsCollectionEnabled(bool) override {}
    void SetUserId(const std::string&) override {}
    void SetUserProperty(const std::string&, const std::string&) override {}
    void LogEvent(const std::string&) override {}
    void LogEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
};

class SilentSocial : public SocialService
{
public:
    void Init() override {}
    bool IsInitialized() const override { return true; } // nothing is queued for it
    void LogAppEvent(const std::string&, std::optional<float>, const std::map<std::string, std::string>*) override {}
};

class SilentGameAnalytics : public GameAnalyticsService
{
public:
    void Initialize() override {}
    void NewDesignEvent(const std::string&) override {}
};

/// Screens the content does not have yet: a home screen without controls, a result screen with
/// just its next button.
void BuildStandInScreen(engine::World& w, const std::string& name)
{
    w.BeginBatch();
    auto& root = w.CreateObject(name);
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::RectLayout>().Stretch();
    if (name == "Home") {
        root.AddComponent<Ravo::UIHome>();
    } else {
        auto& next = w.CreateObject("Next", &root.transform());
        next.AddComponent<engine::RectLayout>().Place({0.5f, 0.f}, {600, 180}, {0, 300});
        next.AddComponent<engine::Image>();
        auto& button = next.AddComponent<engine::Button>();
        root.AddComponent<Ravo::UIResult>().nextButton = &button;
    }
    w.EndBatch();
}
} // namespace

HeadlessRace::HeadlessRace(HeadlessRaceOptions options) : options_(std::move(options)) {}

HeadlessRace::~HeadlessRace()
{
    world_.reset();
    if (options_.quietServices) ServiceBackends::Reset();
}

void HeadlessRace::Step(int frames)
{
    for (int i = 0; i < frames; ++i) {
        world_->Step(kFrame);
        ++frames_;
    }
}

bool HeadlessRace::SetUp()
{
    if (setUp_) return true;
    world_.reset();
    // A new world gets new services: the previous race's are gone with its world.
    ResetAllSingletonsForTests();
    if (options_.quietServices) {
        ServiceBackends::SetAnalytics(std::make_unique<SilentAnalytics>());
        ServiceBackends::SetSocial(std::make_unique<SilentSocial>());
        ServiceBackends::SetGameAnalytics(std::make_unique<SilentGameAnalytics>());
    }
    Gameplay::SetJumpTutorial(true);
    Platform::SetCustomThemeId(-1);
    Character::SetCurrentHole(nullptr);
    engine::Random::Seed(options_.seed);

    world_ = std::make_unique<engine::World>();
    engine::World& w = *world_;
    PrepareWorld(w);
    w.SetUnitLoader([](engine::World& wd, engine::ContentUnit& unit) {
        if (!engine::Resources::Exists("scenes/" + unit.Name()) && (unit.Name() == "Home" || unit.Name() == "Result")) {
            BuildStandInScreen(wd, unit.Name());
            return true;
        }
        return engine::LoadContentUnitFromAssets(wd, unit);
    });
    if (options_.autopilot) {
        Autopilot::Settings pilot;
        pilot.skill = options_.skill;
        pilot.seed = options_.seed;
        pilot.missIndices = options_.missIndices;
        pilot_ = &engine::InputSystem::Of(w).AddSource<Autopilot>(pilot);
    }

    if (Profile* profile = Profile::Instance()) profile->SetLevel(options_.level);
    if (Ravo::SceneManager* sm = Ravo::SceneManager::Instance()) sm->OpenScene(Ravo::SceneID::Gameplay);
    for (int i = 0; i < 600; ++i) {
        Step();
        const Gameplay* gp = Gameplay::Instance();
        if (gp && gp->LevelData()) {
            if (!options_.render)
                for (engine::Camera* cam : w.FindObjectsOfType<engine::Camera>()) cam->SetEnabled(false);
            setUp_ = true;
            return true;
        }
    }
    engine::Log::Error("[HeadlessRace] the race unit did not arrive");
    return false;
}

HeadlessRaceResult HeadlessRace::Run()
{
    HeadlessRaceResult r;
    if (!SetUp()) return r;
    const auto limit = static_cast<int64_t>(options_.maxSeconds / kFrame);
    int64_t raceFrames = 0;
    int place = 0;
    StateHasher digest;
    const auto hashFrame = [&] {
        if (!options_.hashFrames) return;
        const Gameplay* now = Gameplay::Instance();
        const uint64_t h = now ? RaceStateHash(*now) : 0;
        r.frameHashes.push_back(h);
        digest.Add(h);
    };
    for (;;) {
        Gameplay* gp = Gameplay::Instance();
        if (!gp) break;
        if (gp->IsWon()) break;
        if (gp->IsPlaying() && ++raceFrames > limit) {
            engine::Log::Errorf("[HeadlessRace] level {}: no finish after {} s", options_.level, options_.maxSeconds);
            break;
        }
        if (!gp->IsPlaying() && frames_ > limit) break; // the race never started
        place = gp->PlayerPosition();                   // the win reads the standing published in the frame before
        Step();
        hashFrame();
    }
    Gameplay* gp = Gameplay::Instance();
    if (gp && gp->IsWon()) {
        r.finished = true;
        r.place = place;
        r.finishTime = engine::Time::RealtimeSinceStartup() - static_cast<double>(gp->StartRaceTime());
        if (const Character* player = gp->Player()) r.fails = player->FailCount();
        r.failList = gp->FailList();
        if (const Platform* track = gp->Platform()) r.obstaclesLaid = static_cast<int>(track->AllObstacles().size());
        r.runners = static_cast<int>(gp->Characters().size());
        if (options_.finishSequence)
            for (int i = 0; i < static_cast<int>(2.2f / kFrame); ++i) {
                Step();
                hashFrame();
            }
    }
    r.frames = frames_;
    r.stateHash = digest.Value();
    return r;
}
