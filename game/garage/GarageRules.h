// The garage's rules that need no scene: the clock of waiting periods (seconds since
// 2010-01-01 00:00 UTC), which cars may be driven, the countdown text and the car-switch scales.
// Pure functions; CamGarage applies them to the shown car.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class CarInfo;

class GarageRules {
public:
    static constexpr double kDayS = 86400.0;

    // Seconds, with fraction, from 2010-01-01 00:00 UTC to now.
    static double SecondsNow();
    // The stored first opening ("secfirstlaunch"), read the same in every locale: a decimal point
    // or comma, nothing else around it. Nothing for text that is no such time (unset, "0", garbage,
    // negative, not finite).
    static std::optional<double> ParseFirstLaunch(std::string_view text);
    // The same time as it is stored: "%.3f" in the C locale.
    static std::string FormatFirstLaunch(double seconds);
    // A waiting car once its days have passed; otherwise an owned or a free one.
    static bool IsAvailable(const CarInfo& car, bool owned, double elapsedSinceFirstOpeningS);
    // Seconds still to wait (only meaningful for a waiting car).
    static double WaitLeft(const CarInfo& car, double elapsedSinceFirstOpeningS);
    // "12h 05m 09s": whole hours, then the minutes and seconds of the rest, two digits each.
    static std::string Countdown(double secondsLeft);

    struct SwitchScales {
        float incoming;
        float outgoing;
    };
    // The old car shrinks over the first two thirds of the switch, the new one grows over the last.
    static SwitchScales Switch(float progress);
};
