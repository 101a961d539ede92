#pragma once
// The player's coins. The balance is the profile's CoinAmount (the save file's nCoins); every
// change goes through here so that it is reported on the analytics channel:
//   "coins_earned" {amount, source, balance}   "coins_spent" {amount, item, balance}
#include <string>

class Wallet
{
public:
    /// Coins the player has (0 without a profile).
    static int Balance();
    /// Adds amount (> 0) earned by source ("race", "rewarded_video"); the balance stops at the
    /// largest a save file holds. False when nothing was added.
    static bool Earn(int amount, const std::string& source);
    /// Takes amount for item when the balance covers it; false, and nothing taken, otherwise.
    static bool Spend(int amount, const std::string& item);
};
