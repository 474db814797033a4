/*
 * Helpers for chance, smoothing, text formatting and lookups, which keep no state apart from one
 * random generator. The random functions share that generator, so a call to one shifts what the
 * others return next. Vector smoothing applies the scalar step to each axis, and both Log
 * overloads pass through the same DEBUG check.
 */
#include "game/core/Utils.h"

#include "game/core/Config.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

namespace {

// Starts from a fixed seed, so a run that never calls SetRandomSeed still draws a repeatable
// sequence.
std::mt19937& rng() {
    static std::mt19937 r(0x5eed1u);
    return r;
}

// Two digits with the sign in front, the way the clock has always been written.
std::string twoDigits(long long v) {
    if (v < 0) return fmt::format("-{:02}", -v);
    return fmt::format("{:02}", v);
}

// Zero counts as positive; SmoothFollow depends on this when it crosses zero.
float signOf(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

int Utils::nbRandom(int max) {
    if (max < 1) return 0;
    // The distribution includes both ends, hence max - 1.
    return std::uniform_int_distribution<int>(0, max - 1)(rng());
}

int Utils::nbRandomSens() { return nbRandom(2) == 0 ? -1 : 1; }

int Utils::nbRandomSens3() {
    switch (nbRandom(3)) {
        case 0: return -1;
        case 1: return 1;
        default: return 0;
    }
}

void Utils::SetRandomSeed(std::uint32_t seed) { rng().seed(seed); }

float Utils::QualityToV3(const glm::vec3& v) {
    if (Config.Quality == -1) return v.x;
    if (Config.Quality == 0) return v.y;
    return v.z;
}

// Corrects by one turn at most: 190 becomes -170, but 900 becomes 540. The input must lie within
// -540..540 for the result to land in -180..180.
float Utils::Angle180(float angle) {
    if (angle > 180.0f) return angle - 360.0f;
    if (angle < -180.0f) return angle + 360.0f;
    return angle;
}

// The step must not be negative, or the value moves away from the target. With step 2, -3 towards
// 5 goes 0, 2, 4, 5. Going down, 3 towards -5 lands on -0.0001 rather than 0: zero has the
// positive sign, so a plain 0 would count as still across and never leave.
float Utils::SmoothFollow(float current, float target, float smoothIncrease) {
    if (signOf(current) == signOf(target)) {
        if (target > current) return std::min(current + smoothIncrease, target);
        if (target < current) return std::max(current - smoothIncrease, target);
        return current;
    }
    // The target is across zero: land on zero (or just below it) first.
    return current < 0.0f ? 0.0f : -0.0001f;
}

// Returns the increment to add, not the new value. A gap of 10 with InverseSpeed 5 gives 2, and
// the next call, with 8 left, gives 1.6. Gaps under 0.001 give 0, so the value may rest just short
// of the target.
float Utils::DividedFollowStep(float current, float target, float InverseSpeed) {
    const float gap = target - current;
    if (std::fabs(gap) < 0.001f) return 0.0f;
    if (InverseSpeed == 0.0f) return gap;  // no divisor: close the gap in one call
    return gap / InverseSpeed;
}

glm::vec3 Utils::SmoothVector(const glm::vec3& current, const glm::vec3& target, float InverseSpeed) {
    return {current.x + DividedFollowStep(current.x, target.x, InverseSpeed),
            current.y + DividedFollowStep(current.y, target.y, InverseSpeed),
            current.z + DividedFollowStep(current.z, target.z, InverseSpeed)};
}

std::string Utils::NbToPos(int nb) {
    switch (nb) {
        case 0: return "0";
        case 1: return "1st";
        case 2: return "2nd";
        case 3: return "3rd";
        default: return std::to_string(nb) + "th";
    }
}

float Utils::DistanceFast(const glm::vec3& v1, const glm::vec3& v2) {
    return std::fabs(v2.x - v1.x) + std::fabs(v2.z - v1.z);
}

// A result of 0 means either the first entry or no match, and an empty list has no entry there, so
// check before indexing.
int Utils::MissionGetPosFromId(int id) {
    const auto& all = Config.AllMissions;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].Id == id) return static_cast<int>(i);
    }
    return 0;
}

std::string Utils::FormatSeconds(float elapsed) {
    double hundredths = std::trunc(static_cast<double>(elapsed) * 100.0);
    if (!std::isfinite(hundredths)) hundredths = 0.0;
    // Clamped before the cast, because converting an out-of-range double to an integer is
    // undefined.
    hundredths = std::clamp(hundredths, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    const long long t = static_cast<long long>(hundredths);
    // 6000 hundredths make a minute: 80.5 s is 8050, giving 1 minute and 2050 / 100 = 20 seconds,
    // "01:20".
    return twoDigits(t / 6000) + ":" + twoDigits((t % 6000) / 100);
}

std::string Utils::FormatSpaceNumber(double number) {
    if (!std::isfinite(number)) return "0";
    // Halves away from zero, as the number format does.
    double r = std::round(number);
    // Keeps the value inside long long, so that both the cast and the negation below are defined.
    r = std::clamp(r, -9.0e18, 9.0e18);
    long long v = static_cast<long long>(r);
    const bool negative = v < 0;
    std::string digits = std::to_string(negative ? -v : v);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: in 12400 that is before the
        // 4. The sign is added afterwards so that it does not count as a digit.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

// Draws nothing at random; it only passes on both ends of the range.
Utils::ColorRange Utils::RandomFrom2Color(const glm::vec4& c1, const glm::vec4& c2) {
    return ColorRange{c1, c2, true};
}

glm::vec4 Utils::DarkFromColor(const glm::vec4& c1, float coef) {
    auto dark = [coef](float c) { return std::clamp(c * coef, 0.0f, 1.0f); };
    return {dark(c1.x), dark(c1.y), dark(c1.z), 1.0f};
}

std::string Utils::LogLine(double gameTimeS, std::string_view message) {
    return fmt::format("{:.3f} : {}", gameTimeS, message);
}

void Utils::Log(double gameTimeS, std::string_view message) {
    if (!Config.DEBUG) return;
    engine::log(engine::LogLevel::Info, LogLine(gameTimeS, message));
}

void Utils::Log(engine::Engine& eng, std::string_view message) { Log(eng.time().time(), message); }
