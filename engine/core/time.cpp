#include "engine/core/time.h"

#include <algorithm>

namespace engine
{
void Time::Reset() { s = State{}; }

void Time::BeginFrame(float realDelta)
{
    realDelta = std::max(realDelta, 0.f);
    s.realtime += realDelta;
    s.unscaledDeltaTime = std::min(realDelta, s.maximumDeltaTime);
    s.unscaledTime += s.unscaledDeltaTime;
    s.deltaTime = s.unscaledDeltaTime * s.timeScale;
    s.time += s.deltaTime;
    s.smoothDeltaTime = s.frameCount == 0 ? s.deltaTime : s.smoothDeltaTime * 0.8f + s.deltaTime * 0.2f;
    s.smoothUnscaledDeltaTime =
        s.frameCount == 0 ? s.unscaledDeltaTime : s.smoothUnscaledDeltaTime * 0.8f + s.unscaledDeltaTime * 0.2f;
    ++s.frameCount;
}
} // namespace engine
