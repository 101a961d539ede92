#pragma once
// The three states of a race scene: init (set-up, the home screen waits), play (the frame
// loop runs) and win (the player's runner has crossed the line), and the small machine that
// switches between them. The states do the bookkeeping around a race: screens, analytics
// events, the interstitial gate, the player's level and play count.
class GameState
{
public:
    virtual ~GameState() = default;
    virtual void Enter() {}
    virtual void Exit() {}
    virtual void Execute() {}
};

/// Hides the splash and loading shield, queues the home screen, sets the race up, logs
/// "level_{L}_home".
class InitState : public GameState
{
public:
    void Enter() override;
    /// Without a home screen to tap (its file could not be loaded), the race starts by itself.
    void Execute() override;
    void Exit() override {}
};

/// Logs "level_{L}_start" and holds interstitials back while the race runs.
class PlayState : public GameState
{
public:
    void Enter() override;
    void Execute() override;
    void Exit() override;
};

/// The finish: the race's analytics events, the finish sequence, the level raised, the result.
class WinState : public GameState
{
public:
    void Enter() override;
    /// Without a result screen to go on from (its file could not be loaded), the next race
    /// follows once the finish sequence has played.
    void Execute() override;

private:
    double enteredAt_ = 0;
    bool movedOn_ = false;
};

class GameStateManager
{
public:
    GameState* CurrentState() const { return currentState_; }
    void SetCurrentState(GameState* s) { currentState_ = s; }
    /// Exit of the current state, then Enter of nextState; nothing when it is current already.
    void ChangeState(GameState* nextState);

private:
    GameState* currentState_ = nullptr;
};
