/*
 * Checks that coin changes keep Config.COINS, the returned Change and the saved store in
 * agreement. Wallet works on a real store in a temporary folder, and the results are read back
 * through a second store opened on that folder.
 */
#include "game/core/Wallet.h"

#include "game/core/SettingsKeys.h"
#include "tests/game/core/CoreTestSupport.h"

#include "engine/store/SettingsStore.h"

#include <climits>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class WalletTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = fs::temp_directory_path() / ("vantorra-wallet-" + std::to_string(getpid()));
        // Process ids are reused, so a folder left by an earlier run could otherwise supply old
        // coins.
        fs::remove_all(dir);
        fs::create_directories(dir);
        store = engine::SettingsStore::open(dir.string());
    }
    void TearDown() override {
        // Closes the store before its folder is deleted.
        store.reset();
        fs::remove_all(dir);
        CoreTest::TearDown();
    }
    // What a fresh start would read back.
    int storedCoins() {
        // Opened apart from the live store, so a change that was written but not saved would be
        // missed here.
        auto again = engine::SettingsStore::open(dir.string(), "settings.db");
        return SettingsKeys::coins.read(*again);
    }
    fs::path dir;
    std::unique_ptr<engine::SettingsStore> store;
};

TEST_F(WalletTest, EarningsSaturateAndSpendsNeverGoBelowZero) {
    struct Case {
        const char* name;
        int balance;
        bool earn;  // else spend
        int amount;
        bool applied;
        int after;
    };
    const Case cases[] = {
        {"plain earning", 100, true, 50, true, 150},
        {"earning at the top", INT_MAX - 10, true, 1000, true, INT_MAX},
        {"earning when full", INT_MAX, true, 1, true, INT_MAX},
        {"negative earning", 100, true, -5, false, 100},
        {"covered spend", 2000, false, 2000, true, 0},
        {"spend beyond the balance", 1999, false, 2000, false, 1999},
        {"negative spend", 10, false, -3, false, 10},
    };
    for (const Case& c : cases) {
        Config.COINS = c.balance;
        // Memory and store start out equal, so a refused change must leave both at the old
        // balance.
        SettingsKeys::coins.write(*store, c.balance);
        ASSERT_TRUE(store->save()) << c.name;
        const Wallet::Change ch = c.earn ? Wallet::Earn(*store, c.amount) : Wallet::Spend(*store, c.amount);
        EXPECT_EQ(ch.applied, c.applied) << c.name;
        EXPECT_EQ(Config.COINS, c.after) << c.name;
        EXPECT_EQ(ch.balance, c.after) << c.name;
        EXPECT_EQ(storedCoins(), c.after) << c.name;
        if (c.applied) {
            // An earning reports what was really added: from INT_MAX - 10, earning 1000 reports
            // 10, and a full wallet reports 0 though it counts as applied.
            EXPECT_EQ(ch.amount, c.earn ? c.after - c.balance : c.amount) << c.name;
        }
    }
}

TEST_F(WalletTest, TheChangeAndWhatItCarriesLandInOneSave) {
    Config.COINS = 5000;
    // The callback's write shares the coins' save, so a purchase and its price of 3000 reach the
    // disk together.
    const Wallet::Change ch = Wallet::Spend(*store, 3000, [](engine::SettingsStore& s) { SettingsKeys::iap("car3").write(s, 1); });
    EXPECT_TRUE(ch.saved);
    auto again = engine::SettingsStore::open(dir.string());
    EXPECT_EQ(SettingsKeys::coins.read(*again), 2000);
    EXPECT_EQ(SettingsKeys::iap("car3").read(*again), 1);

    // A refused spend writes nothing it carries.
    const Wallet::Change refused = Wallet::Spend(*store, 9000, [](engine::SettingsStore& s) { SettingsKeys::iap("car4").write(s, 1); });
    EXPECT_FALSE(refused.applied);
    // Read from the live store, where even an unsaved write would show.
    EXPECT_EQ(SettingsKeys::iap("car4").read(*store), 0);
}

// 729 / 10 is cut to 72, and negative points pay nothing instead of taking coins away.
TEST(WalletRule, FreeRidePaysATenthOfThePointsRoundedDown) {
    EXPECT_EQ(Wallet::FreeRideGain(0), 0);
    EXPECT_EQ(Wallet::FreeRideGain(9), 0);
    EXPECT_EQ(Wallet::FreeRideGain(729), 72);
    EXPECT_EQ(Wallet::FreeRideGain(-50), 0);
    EXPECT_EQ(Wallet::FreeRideGain(INT_MAX), INT_MAX / 10);
}

}  // namespace
