/*
 * Earn and Spend work out the new balance and hand it to commit, which updates Config and the
 * coins key, runs the alongside writer and saves once. Refusals return before commit, so they
 * change nothing.
 */
#include "game/core/Wallet.h"

#include "game/core/Config.h"
#include "game/core/SettingsKeys.h"

#include "engine/base/Log.h"
#include "engine/store/SettingsStore.h"

#include <climits>
#include <cmath>

namespace {
Wallet::Change commit(engine::SettingsStore& store, int amount, int balance, const Wallet::Alongside& alongside) {
    Config.COINS = balance;
    SettingsKeys::coins.write(store, balance);
    if (alongside) alongside(store);
    Wallet::Change c{true, amount, balance, store.save()};
    // A failed save is not rolled back: Config keeps the new balance, and the change reports
    // applied true with saved false.
    if (!c.saved) engine::logf(engine::LogLevel::Warning, "wallet: {} coins could not be saved yet", balance);
    return c;
}
}  // namespace

int Wallet::Plus(int balance, int amount) {
    if (amount <= 0) return balance;
    // Compares by subtraction because balance + amount could itself overflow.
    return balance > INT_MAX - amount ? INT_MAX : balance + amount;
}

int Wallet::FreeRideGain(int points) {
    if (points <= 0) return 0;
    return static_cast<int>(std::floor(static_cast<double>(points) * 0.1));
}

// Refusing negative prices stops Spend from raising the balance.
bool Wallet::CanAfford(int price) { return price >= 0 && Config.COINS >= price; }

Wallet::Change Wallet::Earn(engine::SettingsStore& store, int amount, const Alongside& alongside) {
    if (amount < 0) {
        engine::logf(engine::LogLevel::Warning, "wallet: refused an earning of {} coins", amount);
        return {false, 0, Config.COINS, false};
    }
    const int balance = Plus(Config.COINS, amount);
    // Reports what was really added: 10 coins on INT_MAX - 5 gives 5.
    return commit(store, balance - Config.COINS, balance, alongside);
}

Wallet::Change Wallet::Spend(engine::SettingsStore& store, int price, const Alongside& alongside) {
    if (!CanAfford(price)) return {false, 0, Config.COINS, false};
    return commit(store, price, Config.COINS - price, alongside);
}
