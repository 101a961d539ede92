#pragma once
// The player's settings (sound effects, music, vibration), read once from the preference
// store and written through on every change. A value above 0 means on.
#include "game/util/singleton.h"

class Preference : public Singleton<Preference>
{
public:
    static constexpr const char* OPTION_SFX = "OPTION_SFX";
    static constexpr const char* OPTION_MUSIC = "OPTION_MUSIC";
    static constexpr const char* OPTION_VIBRATION = "OPTION_VIBRATION";

    Preference();

    bool SfxOn() const { return sfxOn; }
    void SetSfxOn(bool on);
    /// Off until a value is stored.
    bool MusicOn() const { return musicOn; }
    void SetMusicOn(bool on);
    bool VibrationOn() const { return vibrationOn; }
    void SetVibrationOn(bool on);

private:
    bool sfxOn = true;
    bool musicOn = false;
    bool vibrationOn = true;
};
