#include "game/data/preference.h"

#include "engine/prefs/preference_store.h"

Preference::Preference()
{
    auto& store = engine::PreferenceStore::Default();
    sfxOn = store.GetInt(OPTION_SFX, 1) > 0;
    musicOn = store.GetInt(OPTION_MUSIC, 0) > 0;
    vibrationOn = store.GetInt(OPTION_VIBRATION, 1) > 0;
}

void Preference::SetSfxOn(bool on)
{
    sfxOn = on;
    engine::PreferenceStore::Default().SetInt(OPTION_SFX, on ? 1 : 0);
}

void Preference::SetMusicOn(bool on)
{
    musicOn = on;
    engine::PreferenceStore::Default().SetInt(OPTION_MUSIC, on ? 1 : 0);
}

void Preference::SetVibrationOn(bool on)
{
    vibrationOn = on;
    engine::PreferenceStore::Default().SetInt(OPTION_VIBRATION, on ? 1 : 0);
}
