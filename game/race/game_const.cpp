#include "game/race/game_const.h"

#include <algorithm>

#include "engine/core/log.h"

engine::Color GameConst::BotSkinColor(int i) { return BotSkinColorList[static_cast<std::size_t>(std::clamp(i, 0, 7))]; }

const BotInfo& GameConst::GetBotInfo(int iqLevel, const std::string& source)
{
    const int last = static_cast<int>(BotInfoList.size()) - 1;
    if (iqLevel < 0 || iqLevel > last) {
        const int used = std::clamp(iqLevel, 0, last);
        engine::Log::Errorf("[GameConst] {}iqLevel {} is outside 0..{}; using {}", source.empty() ? "" : source + ": ",
                            iqLevel, last, used);
        iqLevel = used;
    }
    return BotInfoList[static_cast<std::size_t>(iqLevel)];
}
