#pragma once
// The store on screen: once a frame it hands the store's outcomes to the game (Pump), and
// while the desktop stand-in waits for the player it shows its confirmation sheet, over
// everything, with the product, its price, and "CANCEL" and "BUY".
#include "engine/core/component.h"

namespace engine
{
class Button;
class Text;
} // namespace engine

class DesktopStore;

class StoreOverlay : public engine::Component
{
public:
    void Awake() override;
    void Update() override;

    /// The desktop stand-in it shows; none when the game runs on another store.
    static DesktopStore* Store();

    // Built in Awake, readable by tests.
    engine::Ref<engine::SceneObject> sheet;
    engine::Ref<engine::Text> title, price;
    engine::Ref<engine::Button> buyButton, cancelButton;
};
