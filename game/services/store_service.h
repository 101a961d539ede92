#pragma once
// The app store's in-app purchases, behind a narrow interface: a purchase that the player
// confirms in the store's own sheet, and the restore of what was bought before (on a new
// device, or at every start). Outcomes reach the game on the main thread, from Pump().
#include <functional>
#include <string>
#include <vector>

enum class PurchaseResult
{
    Purchased, ///< paid (or owned already): the product is the player's
    Cancelled, ///< the player said no in the store's sheet
    Failed,    ///< the store could not sell it (busy, unknown product, no connection)
};

class StoreService
{
public:
    virtual ~StoreService() = default;
    /// Starts buying a product; done gets the outcome, later, from Pump.
    virtual void Purchase(const std::string& productId, std::function<void(PurchaseResult)> done) = 0;
    /// Asks for every product bought before; done gets their ids, later, from Pump.
    virtual void Restore(std::function<void(std::vector<std::string>)> done) = 0;
    /// Delivers due outcomes; called once a frame on the main thread.
    virtual void Pump() {}
};
