#pragma once
// Facts of the player's history that steer prompts, kept in the preference store.
#include "game/util/singleton.h"

class Statistics : public Singleton<Statistics>
{
public:
    static constexpr const char* RATING_REQUEST_SHOWN = "RatingRequestShown";

    Statistics();

    /// Whether the automatic rating request was ever shown.
    bool RatingRequestShown() const { return ratingRequestShown; }
    void SetRatingRequestShown(bool shown);

private:
    bool ratingRequestShown = false;
};
