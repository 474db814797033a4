// Small stateless helpers shared by every subsystem: random signs, the cheap planar distance,
// smoothing steps, number and time formatting, ordinals, quality-dependent values, colours, the
// catalogue lookup and the timestamped diagnostic log. Reads Config (Quality, DEBUG, AllMissions).
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

class Utils {
public:
    // A particle colour range in its two-colour mode: each particle picks a colour between the two.
    struct ColorRange {
        glm::vec4 colorMin{1.0f};
        glm::vec4 colorMax{1.0f};
        bool twoColors = true;
    };

    // Uniform integer 0..max-1 (0 when max < 1).
    static int nbRandom(int max);
    // -1 or +1.
    static int nbRandomSens();
    // -1, +1 or 0.
    static int nbRandomSens3();
    // The same sequence on every run from the same seed (tests, autopilot).
    static void SetRandomSeed(std::uint32_t seed);

    // v.x at low quality (-1), v.y at normal (0), v.z otherwise.
    static float QualityToV3(const glm::vec3& v);
    static float Angle180(float angle);
    // A step of current towards target by inc; a value that must cross zero stops there first.
    static float SmoothFollow(float current, float target, float smoothIncrease);
    static float DividedFollowStep(float current, float target, float InverseSpeed);
    static glm::vec3 SmoothVector(const glm::vec3& current, const glm::vec3& target, float InverseSpeed);

    // "1st", "2nd", "3rd", "11th", "21th"; 0 is "0".
    static std::string NbToPos(int nb);
    // |dx| + |dz|: planar, cheap, height ignored. Thresholds elsewhere are in this unit.
    static float DistanceFast(const glm::vec3& v1, const glm::vec3& v2);
    // Position of the first mission with that Id in Config.AllMissions; 0 when none has it.
    static int MissionGetPosFromId(int id);

    // "mm:ss" from seconds: 80 -> "01:20", 3600 -> "60:00".
    static std::string FormatSeconds(float elapsed);
    // Rounded to an integer, groups of three digits split by a space: 12400 -> "12 400".
    static std::string FormatSpaceNumber(double number);

    static ColorRange RandomFrom2Color(const glm::vec4& c1, const glm::vec4& c2);
    // Each of r, g, b times coef, clamped to 0..1; alpha 1.
    static glm::vec4 DarkFromColor(const glm::vec4& c1, float coef);

    // A diagnostic line "<game time> : <message>", written only when Config.DEBUG is set.
    static void Log(double gameTimeS, std::string_view message);
    static void Log(engine::Engine& eng, std::string_view message);
    static std::string LogLine(double gameTimeS, std::string_view message);
};
