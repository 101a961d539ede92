#pragma once
// A player made of code: an input source that presses, holds and releases the real pointer.
// It taps the home screen to start, aims at each obstacle ahead of the player's runner
// (holding the press until the sweep reaches its chosen angle, so it leaves the ground at the
// obstacle's take-off point), holds through the jump tutorial, and can tap the result screen's
// next button. Off the race it deals with what covers the game as a player does: it taps an
// advert's X once it shows, and closes a dialog with its X (the rating dialog's "later"). With
// shop, it buys the cheapest pet it can afford and rides it. Skill 1 aims at the middle of
// each obstacle's good range and times the take-off exactly; over a gate, a spinner or a roller
// it reads the obstacle's phase and times the clearest leap (leap_planner.h). Skill 0 picks any
// angle and a loose timing; values between blend the two.
//
//   auto& pilot = InputSystem::Of(world).AddSource<Autopilot>(Autopilot::Settings{.skill = 0.8f, .seed = 7});
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input_source.h"

class Character;
class LeapPlanner;
class Obstacle;

class Autopilot : public engine::InputSource
{
public:
    struct Settings
    {
        float skill = 0.8f;           ///< 0 (random) .. 1 (middle of the good range, exact timing)
        uint64_t seed = 1;            ///< its own draws; the game's random source is left alone
        std::vector<int> missIndices; ///< obstacle indices it runs into once, on purpose (tests)
        bool tapHome = true;          ///< taps the home screen to start the race
        bool tapResult = false;       ///< taps the result screen's next button
        float screenDelay = 0.5f;     ///< seconds the home screen is shown before it is tapped
        float resultDelay = 2.5f;     ///< seconds the result is shown (the podium swing ends) before next
        float closeDelay = 0.6f;      ///< seconds an advert's X or a dialog is shown before it is tapped
        bool shop = false; ///< at home, buys the cheapest pet not owned in the shop once it can, and equips it
    };

    explicit Autopilot(Settings settings);
    ~Autopilot() override;

    void Poll(const engine::InputFrame& frame, std::vector<engine::RawInputEvent>& out) override;

    const Settings& GetSettings() const { return settings_; }
    int Jumps() const { return jumps_; }
    int Taps() const { return taps_; }
    /// Pets it bought in the shop, in order.
    const std::vector<std::string>& Bought() const { return bought_; }

private:
    enum class Hold
    {
        None,
        Tap,    ///< a tap: up on the next poll
        Aim,    ///< aiming at an obstacle: up when the angle is reached
        Lesson, ///< the jump tutorial: up at its angle
    };

    void Down(std::vector<engine::RawInputEvent>& out, engine::Vector2 at, Hold hold);
    void Up(std::vector<engine::RawInputEvent>& out);
    bool ScreenWaited(int64_t screenId, double now, float delay);
    /// An advert or a dialog is over the game: the race waits until it has gone.
    static bool Covered();
    /// Off the race: adverts, dialogs, the home and result screens (autopilot_screens.cpp).
    void Screens(const engine::InputFrame& frame, std::vector<engine::RawInputEvent>& out);
    void Race(std::vector<engine::RawInputEvent>& out);
    /// At home: goes to the shop when the cheapest pet not owned is affordable (one trip a race).
    bool GoShopping(const engine::InputFrame& frame, std::vector<engine::RawInputEvent>& out);
    /// In the shop: buys the pet it came for, equips it, then taps back.
    void Shop(const engine::InputFrame& frame, std::vector<engine::RawInputEvent>& out);
    /// A gate, spinner or roller: reads its phase and times the leap (autopilot_leap.cpp).
    void TimedLeap(std::vector<engine::RawInputEvent>& out, Character& player, Obstacle& o, float lo, float hi);
    float Uniform(float lo, float hi);
    /// Where taps on the game itself go: low in the middle, away from the HUD.
    static engine::Vector2 PlayPoint();

    Settings settings_;
    std::mt19937_64 rng_;
    Hold hold_ = Hold::None;
    engine::Vector2 at_{0, 0};
    float target_ = 45;   ///< degrees the current aim releases at
    float slack_ = 0;     ///< units of early (negative) or late take-off of the current aim
    int64_t planned_ = 0; ///< instance id of the obstacle the angle and timing were chosen for
    int plannedFails_ = 0;
    int64_t handled_ = 0;     ///< instance id of the obstacle aimed at (or passed on purpose)
    int handledFails_ = 0;    ///< the player's failures when it was handled
    std::vector<int> missed_; ///< indices already run into on purpose
    int64_t screen_ = 0;
    double screenSince_ = 0;
    int jumps_ = 0, taps_ = 0;
    std::string shopFor_;     ///< the pet it went to the shop for
    int shoppedAtPlays_ = -1; ///< the races played at its last trip to the shop
    std::vector<std::string> bought_;
    // The timed leap (autopilot_leap.cpp).
    std::unique_ptr<LeapPlanner> planner_;
    int64_t racePolls_ = 0;    ///< polls during races: the frame clock of a timed leap
    int64_t plannedPoll_ = -1; ///< when the current timed leap was last planned; -1: not yet
    int64_t pressPoll_ = 0;    ///< the poll it presses at
    float angleDraw_ = 45;     ///< degrees: the angle error's draw for the current approach
    float timingDraw_ = 0;     ///< s: the take-off error's draw (early negative)
};
