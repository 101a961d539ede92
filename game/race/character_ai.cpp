// The bots' own decisions: random jumps while in view, and rubber banding to the player.
#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/race/character.h"
#include "game/race/gameplay.h"

void Character::UpdateAI()
{
    if (!enemy) return;
    const Gameplay* gp = Gameplay::Instance();
    if (!gp) return;
    const float x = transform().Position().x;
    const float now = engine::Time::TimeSinceLevelLoad();
    // Past the finish line a bot makes no more jumps: it brakes to its stand before the podium.
    if (gp->CameraX() - x < 8 && state == State::Running && now - t >= 1 && !gp->PastFinish(x)) {
        if (state == State::Running) {
            const float rate = botInfo_ ? botInfo_->doSomethingDumpRate : ::BotInfo().doSomethingDumpRate;
            if (engine::Random::Value() <= rate)
                BotJump(engine::Random::Range(GameConst::MinAngle, GameConst::MaxAngle));
        }
        t = now;
    }

    const Character* player = gp->Player();
    if (!player) return;
    const float d = player->transform().Position().x - x;
    if (d > 0) {
        if (d > GameConst::FarPlayerDistance)
            baseSpeed = GameConst::VeryFastSpeed;
        else if (d > GameConst::NearPlayerDistance)
            baseSpeed = GameConst::FastSpeed;
    } else {
        // Level with or ahead of the player, the catch-up is over at once: a bot never runs
        // away from the player on the speed it was given to close a gap.
        baseSpeed = std::min(baseSpeed, static_cast<float>(GameConst::NormalSpeed));
        speed = std::min(speed, static_cast<float>(GameConst::NormalSpeed));
        const float ahead = std::fabs(d);
        if (ahead > GameConst::FarPlayerDistance)
            baseSpeed = GameConst::VerySlowSpeed;
        else if (ahead > GameConst::NearPlayerDistance)
            baseSpeed = GameConst::SlowSpeed;
    }
}
