// Which cars may be driven, the waiting-period countdown and the car-switch scales.
#include "game/garage/CarInfo.h"
#include "game/garage/GarageRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(GarageRules, AvailabilityByOwnershipPriceAndWaitingPeriod) {
    constexpr double kDay = GarageRules::kDayS;
    struct Case {
        const char* what;
        int price;
        bool waits;
        int days;
        bool owned;
        double elapsed;
        bool available;
    } cases[] = {
        {"free car", 0, false, 1, false, 0.0, true},
        {"priced, not owned", 2000, false, 1, false, 10 * kDay, false},
        {"priced, owned", 2000, false, 1, true, 0.0, true},
        {"waiting, 23 h of 1 day", 6000, true, 1, false, 23 * 3600.0, false},
        {"waiting, exactly the day", 6000, true, 1, false, kDay, false},
        {"waiting, day passed", 6000, true, 1, false, kDay + 1.0, true},
        {"waiting, 6 of 7 days", 20000, true, 7, false, 6 * kDay, false},
        {"waiting, 7 days passed", 20000, true, 7, false, 7 * kDay + 60.0, true},
        // Ownership does not shorten a wait: the waiting car only ever unlocks by time.
        {"waiting, owned flag set", 6000, true, 1, true, 0.0, false},
    };
    for (const Case& c : cases) {
        CarInfo car;
        car.StarToUnlock = c.price;
        car.TimeToUnlock = c.waits;
        car.TimeToUnlockDay = c.days;
        EXPECT_EQ(GarageRules::IsAvailable(car, c.owned, c.elapsed), c.available) << c.what;
    }
}

TEST(GarageRules, CountdownShowsWholeHoursAndTwoDigitMinutesAndSeconds) {
    struct Case {
        double left;
        const char* text;
    } cases[] = {
        {3599.6, "0h 59m 59s"},
        {3600.0, "1h 00m 00s"},
        {7 * 86400.0 - 1.0, "167h 59m 59s"},
        {65.0, "0h 01m 05s"},
        {0.4, "0h 00m 00s"},
        {-5.0, "0h 00m 00s"},
    };
    for (const Case& c : cases) EXPECT_EQ(GarageRules::Countdown(c.left), c.text) << c.left;
}

TEST(GarageRules, SwitchShrinksTheOldCarThenGrowsTheNewOne) {
    struct Case {
        float t, incoming, outgoing;
    } cases[] = {{0.0f, 0.0f, 1.0f}, {0.25f, 0.0f, 0.75f}, {0.5f, 0.0f, 0.5f}, {0.75f, 0.25f, 0.25f}, {1.0f, 0.5f, 0.0f}, {1.5f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        const auto s = GarageRules::Switch(c.t);
        EXPECT_FLOAT_EQ(s.incoming, c.incoming) << c.t;
        EXPECT_FLOAT_EQ(s.outgoing, c.outgoing) << c.t;
    }
}

TEST(GarageRules, ClockCountsFrom2010) {
    // Years, not the Unix epoch's forty-odd: a wrong epoch would shift every waiting period.
    const double years = GarageRules::SecondsNow() / (365.25 * 86400.0);
    EXPECT_GT(years, 10.0);
    EXPECT_LT(years, 40.0);
}

// The stored first opening reads the same whatever wrote it: a point or a comma before the
// fraction; anything that is no time reads as unset, so the garage writes a fresh one.
TEST(GarageRules, FirstOpeningIsReadWithItsFractionOrNotAtAll) {
    struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        {"504921600.250", 504921600.25},
        {"504921600,250", 504921600.25},
        {"504921600", 504921600.0},
        {"0", std::nullopt},
        {"", std::nullopt},
        {"-5.5", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
        {"12abc", std::nullopt},
        {" 12.5", std::nullopt},
        {"12.5.3", std::nullopt},
        {"12,5,3", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GarageRules::ParseFirstLaunch(c.text), c.seconds) << '"' << c.text << '"';
    const double now = GarageRules::SecondsNow();
    EXPECT_NEAR(GarageRules::ParseFirstLaunch(GarageRules::FormatFirstLaunch(now)).value_or(0.0), now, 5e-4);
}

}  // namespace
