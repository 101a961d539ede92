#include "game/services/wallet.h"

#include <limits>

#include "game/data/profile.h"
#include "game/services/analytics.h"

int Wallet::Balance()
{
    const Profile* p = Profile::Instance();
    return p ? p->CoinAmount() : 0;
}

bool Wallet::Earn(int amount, const std::string& source)
{
    Profile* p = Profile::Instance();
    if (!p || !p->HasData() || amount <= 0) return false;
    const int before = p->CoinAmount();
    const int room = std::numeric_limits<int>::max() - before;
    const int added = amount > room ? room : amount;
    p->SetCoinAmount(before + added);
    Analytics::LogEvent(
        "coins_earned",
        {{"amount", std::to_string(added)}, {"source", source}, {"balance", std::to_string(p->CoinAmount())}});
    return added > 0;
}

bool Wallet::Spend(int amount, const std::string& item)
{
    Profile* p = Profile::Instance();
    if (!p || !p->HasData() || amount < 0 || p->CoinAmount() < amount) return false;
    if (amount == 0) return true;
    p->SetCoinAmount(p->CoinAmount() - amount);
    Analytics::LogEvent(
        "coins_spent",
        {{"amount", std::to_string(amount)}, {"item", item}, {"balance", std::to_string(p->CoinAmount())}});
    return true;
}
