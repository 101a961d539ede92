#include "game/app/storage_moments.h"

#include "game/race/gameplay.h"

bool StorageMoments::Due()
{
    const Gameplay* gp = Gameplay::Instance();
    if (!gp) return false;
    const int64_t race = gp->InstanceId();
    bool due = false;
    if (gp->IsPlaying() && race != started_) {
        started_ = race;
        due = true;
    }
    if (gp->FinishSequenceDone() && race != ended_) {
        ended_ = race;
        due = true;
    }
    return due;
}
