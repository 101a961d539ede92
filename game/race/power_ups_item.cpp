/*
 * Draws a box's power, shows the matching look and applies the power when something on the player
 * layer enters the trigger. RandomType has to run before the box is met, because the pickup uses
 * whatever power was last set.
 */
#include "game/race/power_ups_item.h"

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "game/data/profile.h"
#include "game/presentation/feedback.h"
#include "game/race/game_const.h"

void PowerUpsItem::RandomType()
{
    // Only two kinds can come from this draw, though the pickup also handles Freeze and Boulder.
    power = engine::Random::Range(0, 2) == 0 ? Gameplay::PowerUpsType::NitroBoost : Gameplay::PowerUpsType::HighJump;
    const Profile* profile = Profile::Instance();
    // At profile level 2 the draw is overruled and the box is NitroBoost.
    if (profile && profile->Level() == 2) power = Gameplay::PowerUpsType::NitroBoost;
    ShowLook();
}

void PowerUpsItem::ShowLook()
{
    const bool high = power == Gameplay::PowerUpsType::HighJump;
    // Any power other than HighJump shows the nitro look.
    if (engine::SceneObject* o = nitroLook.Get()) o->SetActive(!high);
    if (engine::SceneObject* o = highJumpLook.Get()) o->SetActive(high);
}

void PowerUpsItem::OnTriggerEnter(engine::Collider& other)
{
    if (other.gameObject().Layer() != GameConst::PlayerLayer) return;
    // Hidden first, so the box disappears even when there is no race controller to apply its
    // power.
    gameObject().SetActive(false);
    Feedback::BoxTaken();
    Gameplay* gp = Gameplay::Instance();
    if (!gp) return;
    gp->HideBoxHint();
    switch (power) {
    case Gameplay::PowerUpsType::NitroBoost: gp->NitroBoost(); break;
    case Gameplay::PowerUpsType::Freeze: gp->Freeze(); break;
    case Gameplay::PowerUpsType::HighJump: gp->HighJump(); break;
    case Gameplay::PowerUpsType::Boulder: gp->Boulder(); break;
    case Gameplay::PowerUpsType::None: break;
    }
}
