#include "game/garage/GarageRules.h"

#include "game/garage/CarInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

double GarageRules::SecondsNow() {
    using namespace std::chrono;
    // 2010-01-01 00:00 UTC on the system clock's Unix epoch.
    constexpr double kEpoch2010 = 1262304000.0;
    const double unix = duration<double>(system_clock::now().time_since_epoch()).count();
    return unix - kEpoch2010;
}

std::optional<double> GarageRules::ParseFirstLaunch(std::string_view text) {
    std::string t(text);
    // Written in a comma locale by an older build: the same number.
    if (const size_t comma = t.find(','); comma != std::string::npos && t.find('.') == std::string::npos) t[comma] = '.';
    double v = 0.0;
    const char* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v) || v <= 0.0) return std::nullopt;
    return v;
}

std::string GarageRules::FormatFirstLaunch(double seconds) { return fmt::format("{:.3f}", seconds); }

bool GarageRules::IsAvailable(const CarInfo& car, bool owned, double elapsed) {
    if (car.TimeToUnlock) return elapsed > car.TimeToUnlockDay * kDayS;
    return owned || car.StarToUnlock == 0;
}

double GarageRules::WaitLeft(const CarInfo& car, double elapsed) { return car.TimeToUnlockDay * kDayS - elapsed; }

std::string GarageRules::Countdown(double secondsLeft) {
    // A countdown left running past zero shows zero until the car is shown again.
    const long long s = static_cast<long long>(std::max(0.0, secondsLeft));
    return fmt::format("{}h {:02}m {:02}s", s / 3600, (s / 60) % 60, s % 60);
}

GarageRules::SwitchScales GarageRules::Switch(float progress) {
    return {std::clamp(progress - 0.5f, 0.0f, 1.0f), std::clamp(1.0f - progress, 0.0f, 1.0f)};
}
