// The race controller's frame: the states, the start of a race, the per-frame loop (jump
// tutorial, track, runners, near obstacles, finish, progress), the standings with their text,
// and the replay.
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/camera.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/text.h"
#include "game/data/profile.h"
#include "game/presentation/feedback.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"
#include "game/race/obstacle.h"
#include "game/race/platform.h"
#include "game/race/top_bar.h"
#include "game/services/analytics.h"
#include "game/ui/scene_manager.h"

namespace
{
constexpr float kSleepAhead = 100;        ///< units ahead of the camera at which a runner is parked
constexpr float kTutorialBefore = 15;     ///< units before the first obstacle at which the tutorial freezes
constexpr float kTutorialAngle = 60;      ///< degrees the tutorial's jump is aimed at
constexpr float kTutorialStartAngle = 20; ///< degrees
} // namespace

void Gameplay::Start()
{
    // InitState::Enter runs inside this call and sets the race up, before the debug controls below
    // are wired.
    stateManager.ChangeState(&initState);
    if (engine::Dropdown* themes = themeDropdown.Get()) {
        themes->SetValueWithoutNotify(engine::PreferenceStore::Default().GetInt("themeIndex", 0));
        themes->onValueChanged.AddListener([this](int) { ChangeTheme(); });
    }
    if (engine::Dropdown* pets = playerPetDropdown.Get()) {
        if (pets->options.empty()) pets->AddOptions(characterPrefabs);
        pets->onValueChanged.AddListener([this](int) { ChangePetPlayer(); });
    }
    if (engine::Button* b = randomBotButton.Get()) b->onClick.AddListener([this] { RandomBot(); });
}

// The state may change during Execute: when DoFrame calls Win, WinState::Enter runs inside that
// frame, the rest of DoFrame still follows, and WinState::Execute first runs in the next Update.
void Gameplay::Update()
{
    if (GameState* s = stateManager.CurrentState()) s->Execute();
}

void Gameplay::Play()
{
    // A second tap, or one after InitState has started the race by itself, must not start the
    // runners or the clock again.
    if (stateManager.CurrentState() != &initState) {
        engine::Log::Warning("[Gameplay] Play outside the set-up state is ignored");
        return;
    }
    stateManager.ChangeState(&playState);
    ShowStanding(true);
    if (Character* pl = player.Get()) pl->StartRacing();
    for (const engine::Ref<Character>& ref : characters)
        if (Character* c = ref.Get()) c->StartRacing();
    if (engine::Camera* cam = subCamera.Get()) {
        // Ends a zoom still running on this camera; otherwise two tweens would write the same
        // field of view.
        engine::Tweens::Kill(cam);
        TweenFieldOfView(80, 1);
    }
    SetStartRaceTime(static_cast<float>(engine::Time::RealtimeSinceStartup()));
}

void Gameplay::Win() { stateManager.ChangeState(&winState); }

void Gameplay::Replay()
{
    Analytics::LogEvent("level_" + std::to_string(Profile::CurrentLevel()) + "_replay");
    if (Ravo::SceneManager* sm = Ravo::SceneManager::Instance()) {
        sm->ReloadScene(Ravo::SceneID::Gameplay);
        sm->CloseScene(Ravo::SceneID::Result);
        sm->CloseScene(Ravo::SceneID::Home);
    }
}

// Teaches the jump in steps: the race runs until the player nears the first obstacle, the field
// freezes, a held press raises the angle from 20 to 60 degrees, and letting go at 60 makes the
// jump. frameDone tells DoFrame to leave out the rest of the frame, so track, runners and
// standings wait meanwhile.
void Gameplay::JumpTutorialFrame(bool& frameDone)
{
    frameDone = false;
    Character* pl = player.Get();
    if (!pl) return;
    const Obstacle* first = ::Platform::FirstObstacle();
    // With the first obstacle at x 50, the freeze comes once the player is past 35; freezeAll
    // keeps it from being repeated.
    if (first && !freezeAll && pl->transform().Position().x > first->transform().Position().x - kTutorialBefore) {
        if (engine::SceneObject* g = holdGuide.Get()) g->SetActive(true);
        for (const engine::Ref<Character>& ref : characters)
            if (Character* c = ref.Get()) c->Freeze();
        pl->SetAngle(kTutorialStartAngle);
        freezeAll = true;
    }
    if (!freezeAll) return;
    frameDone = true;
    // A pause stands the lesson where it is; a press it cut off is undone, and the lesson
    // asks for the press again.
    if (engine::Input::WorldInputHeld()) return;
    if (engine::Input::GetWorldPointerCanceled()) {
        pl->SetAngle(kTutorialStartAngle);
        pl->ShowLine(false);
    }
    if (engine::Input::GetWorldPointer()) {
        if (engine::SceneObject* g = holdGuide.Get()) g->SetActive(false);
        // An early release keeps the angle, so a press let go at 45 goes on from 45. The last step
        // can pass 60, say from 59.5 to 60.5, but the jump is given the constant 60.
        if (pl->Angle() < kTutorialAngle) {
            pl->SetAngle(pl->Angle() + GameConst::LineSpeed * engine::Time::DeltaTime());
            pl->DrawJumpLine(pl->Angle());
        } else if (engine::SceneObject* g = releaseGuide.Get()) {
            g->SetActive(true);
        }
    } else if (pl->Angle() >= kTutorialAngle) {
        // The flag is static, so later races skip the lesson too. frameDone is already true, so
        // the freed runners get their next RunnerFrame in the following frame.
        SetJumpTutorial(false);
        freezeAll = false;
        if (engine::SceneObject* g = holdGuide.Get()) g->SetActive(false);
        if (engine::SceneObject* g = releaseGuide.Get()) g->SetActive(false);
        for (const engine::Ref<Character>& ref : characters)
            if (Character* c = ref.Get()) c->UnFreeze();
        pl->ShowLine(false);
        pl->BotJump(kTutorialAngle);
    } else {
        if (engine::SceneObject* g = holdGuide.Get()) g->SetActive(true);
        if (engine::SceneObject* g = releaseGuide.Get()) g->SetActive(false);
    }
}

void Gameplay::DoFrame()
{
    if (JumpTutorial()) {
        bool frameDone = false;
        JumpTutorialFrame(frameDone);
        if (frameDone) return;
    }
    if (::Platform* track = platform.Get()) track->DoFrame();
    for (std::size_t i = 0; i < characters.size(); ++i)
        if (Character* c = characters[i].Get()) RunnerFrame(i, *c);
    // Comes after the runners have moved, so that places compare positions of the same frame.
    UpdateStandings();
}

void Gameplay::RunnerFrame(std::size_t index, Character& c)
{
    // Judged by the position before this frame's step: with the camera at 40, a runner at 140 or
    // beyond is parked.
    c.SetIsSleep(c.transform().Position().x >= CameraX() + kSleepAhead);
    c.DoFrame();
    const float x = c.transform().Position().x;
    const ::Platform* track = platform.Get();
    Obstacle* ahead = track ? track->GetAheadObstacle(x) : nullptr;
    aheadObstacle = ahead;
    // The instance id lets a runner meet an obstacle once. During the tutorial nothing is
    // recorded, so the meeting can still happen afterwards.
    if (ahead && !c.CheckNearHit(ahead->InstanceId()) &&
        ahead->transform().Position().x - x < GameConst::SeeObstacleDistance && !JumpTutorial()) {
        c.AddNearHit(ahead->InstanceId());
        ahead->NearHit(c);
        c.OnNearObstacle(ahead);
    }
    const float finishX = FinishX();
    // Win enters WinState at once, ahead of this frame's UpdateStandings, so the place it logs and
    // rewards is the one last computed.
    if (!c.Enemy() && x > finishX) Win();
    if (TopBar* bar = topBar.Get()) bar->SetPosition(static_cast<int>(index), finishX != 0 ? x / finishX : 0.f);
}

void Gameplay::UpdateStandings()
{
    const std::size_t n = characterLinkedList.size();
    TopBar* bar = topBar.Get();
    // One pass of neighbour swaps: {30, 20, 10} becomes {20, 10, 30}, and {10, 20, 30} in the next
    // frame. The front runner reaches the end within one pass, while others may need several
    // frames. Equal positions are not swapped, so a tie keeps its order.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        Character* a = characterLinkedList[k].Get();
        Character* b = characterLinkedList[k + 1].Get();
        if (!a || !b || !(a->transform().Position().x > b->transform().Position().x)) continue;
        std::swap(characterLinkedList[k], characterLinkedList[k + 1]);
        if (bar)
            if (const Character* leader = characterLinkedList[n - 1].Get()) bar->SetCrown(leader->Index());
    }
    p = 0;
    for (const engine::Ref<Character>& ref : characterLinkedList) {
        const Character* c = ref.Get();
        if (!c) continue;
        if (c->Enemy()) {
            ++p;
            continue;
        }
        // With five runners and two bots behind the player, 5 - 2 gives place 3. If no player is
        // found, the former place stays.
        _playerPosition = static_cast<int>(n) - p;
        break;
    }
    if (_playerPosition != PlayerPosition()) {
        Feedback::StandingChanged(PlayerPosition(), _playerPosition);
        SetPlayerPosition(_playerPosition);
        SetPlayerPositionText(PlayerPosition());
    }
}

std::string Gameplay::PositionString(int place)
{
    switch (place) {
    case 1: return "1st";
    case 2: return "2nd";
    case 3: return "3rd";
    default: return std::to_string(place) + "th";
    }
}

void Gameplay::ShowStanding(bool show)
{
    if (engine::Text* t = levelText.Get()) t->gameObject().SetActive(show);
    if (engine::Text* t = positionText.Get()) t->gameObject().SetActive(show);
}

void Gameplay::SetPlayerPositionText(int place)
{
    // Kept even without a text object, since PlayerPositionString hands it out.
    playerPositionString = PositionString(place);
    if (engine::Text* t = positionText.Get()) t->text = playerPositionString;
}
