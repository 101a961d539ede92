#pragma once
// The moments of the game whose files are worth handing to a slow, lasting storage (a web page's
// IndexedDB, which the data folder reaches only when asked): a race's end, once its last event
// (level_L_complete, at the end of the finish sequence) is written, and the next race's start,
// which carries the result screen's, the ads' and the home screen's events. Asked before every
// frame, it says yes once for each of those moments and no on every other frame.
//
//   StorageMoments moments;
//   ... before each frame:  if (moments.Due()) SyncTheDataFolder();
#include <cstdint>

class StorageMoments
{
public:
    /// True when the frames stepped so far have reached a moment not reported yet.
    bool Due();

private:
    int64_t ended_ = 0;   ///< the race (its controller's instance id) whose end was reported last
    int64_t started_ = 0; ///< the race whose start was reported last
};
