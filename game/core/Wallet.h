// The one owner of the coin balance (Config.COINS). Every earning and every purchase goes through
// here so that one set of rules holds: an earning saturates at INT_MAX instead of wrapping, a spend
// that the balance does not cover changes nothing, and each change is written to the store with
// whatever the change carries (ownership, the paid mark, a star) in a single save.
#pragma once

#include <functional>

namespace engine {
class SettingsStore;
}

class Wallet {
public:
    // Writes the other keys of the same change, before the one save.
    using Alongside = std::function<void(engine::SettingsStore&)>;

    struct Change {
        bool applied = false;  // false: a spend the balance did not cover, or a negative amount
        int amount = 0;        // coins actually added or taken (an earning may be cut at the top)
        int balance = 0;       // Config.COINS after the change
        bool saved = false;    // the store's save returned true: the change is on disk
    };

    // Adds `amount` coins (>= 0), saturating at INT_MAX.
    static Change Earn(engine::SettingsStore& store, int amount, const Alongside& alongside = {});
    // Takes `price` coins (>= 0) when the balance covers it.
    static Change Spend(engine::SettingsStore& store, int price, const Alongside& alongside = {});
    static bool CanAfford(int price);

    // Free ride: a banked drift pays a tenth of its points, rounded down.
    static int FreeRideGain(int points);
    // The balance plus `amount`, saturating at INT_MAX (negative amounts add nothing).
    static int Plus(int balance, int amount);
};
