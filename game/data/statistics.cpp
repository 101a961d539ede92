#include "game/data/statistics.h"

#include "engine/prefs/preference_store.h"

Statistics::Statistics()
{
    ratingRequestShown = engine::PreferenceStore::Default().GetInt(RATING_REQUEST_SHOWN, 0) > 0;
}

void Statistics::SetRatingRequestShown(bool shown)
{
    ratingRequestShown = shown;
    engine::PreferenceStore::Default().SetInt(RATING_REQUEST_SHOWN, shown ? 1 : 0);
}
