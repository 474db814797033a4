/*
 * Stores a drive as rows of 26 integers in a DeltaTrack and turns them back into frames. add
 * quantises each RunFrame and frame reverses it with the same scales, so both must follow the
 * channel constants below. Saving goes through toFile, which puts the header into text fields and
 * the encoded track into the payload; load reads the file and lets fromFile check it before
 * handing out a recording. The order of add calls matters, because rotation and wheel spin are
 * adjusted to the frame before.
 */
#include "game/car/RunRecording.h"

#include "engine/store/RecordFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

using Predict = engine::DeltaTrack::Predict;

// Steps per unit in the stored integers: 1.234 m becomes 1234 and reads back as 1.234. Changing a
// scale alters the meaning of files already written.
constexpr float kMm = 1000.0f;
constexpr float kQuat = 32767.0f;
constexpr float kTenthDeg = 10.0f;
constexpr float kSmoke = 100.0f;
constexpr float kProgress = 1000.0f;

// Channel layout of a frame.
constexpr int kPos = 0;     // 3: x, y, z in mm
constexpr int kRot = 3;     // 4: w, x, y, z
constexpr int kWheel0 = 7;  // 4 per wheel: compression mm, steer, spin (0.1 deg), smoke %
constexpr int kFlags = 23;  // bit 0 lights, bit 1 drifting
constexpr int kPoints = 24;
constexpr int kProgressCh = 25;
constexpr int kChannels = 26;

// Linear suits values that tend to move at a steady rate (position, rotation, spin, course
// position); the others are predicted from their previous value. fromFile compares this list with
// the file's, so a change here makes existing files unreadable.
std::vector<Predict> layout() {
    std::vector<Predict> p(kChannels, Predict::Previous);
    for (int i = 0; i < 7; ++i) p[static_cast<size_t>(kPos + i)] = Predict::Linear;
    for (int w = 0; w < 4; ++w) p[static_cast<size_t>(kWheel0 + w * 4 + 2)] = Predict::Linear;
    p[kProgressCh] = Predict::Linear;
    return p;
}

std::int32_t q(float v, float scale) {
    const double s = std::round(static_cast<double>(v) * scale);
    if (!(s == s)) return 0;  // NaN
    // Clamped while still a double, since casting an out-of-range value to int32 is undefined.
    return static_cast<std::int32_t>(std::clamp(s, -2147483647.0, 2147483647.0));
}

float dq(std::int32_t v, float scale) { return static_cast<float>(v) / scale; }

std::string smokeText(const glm::vec3& c) { return fmt::format("{:.3f},{:.3f},{:.3f}", c.x, c.y, c.z); }

bool parseInt(const std::string& s, int& out) {
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    // An empty string also leaves *end at zero, so it needs its own test; trailing text such as
    // "12x" is caught by *end.
    if (s.empty() || *end || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace

RunRecording::RunRecording() : m_track(layout()) {}

bool RunRecording::add(const RunFrame& f) {
    // Checked before anything is touched, so a refused frame leaves m_lastSpin and the track as
    // they were.
    if (frames() >= kMaxFrames) return false;
    std::array<std::int32_t, kChannels> v{};
    v[kPos + 0] = q(f.position.x, kMm);
    v[kPos + 1] = q(f.position.y, kMm);
    v[kPos + 2] = q(f.position.z, kMm);
    // q and -q are one rotation: keep the hemisphere of the last frame so the deltas stay small.
    engine::quat::Quat r = f.rotation;
    if (frames() > 0) {
        const auto last = m_track.frame(frames() - 1);
        const float dot = dq(last[kRot], kQuat) * r.w + dq(last[kRot + 1], kQuat) * r.x +
            dq(last[kRot + 2], kQuat) * r.y + dq(last[kRot + 3], kQuat) * r.z;
        if (dot < 0.0f) r = -r;
    }
    v[kRot + 0] = q(r.w, kQuat);
    v[kRot + 1] = q(r.x, kQuat);
    v[kRot + 2] = q(r.y, kQuat);
    v[kRot + 3] = q(r.z, kQuat);
    for (int w = 0; w < 4; ++w) {
        const RunWheel& wh = f.wheels[static_cast<size_t>(w)];
        // The controller wraps its spin at 360: count on through the wrap from the last frame.
        float spin = wh.spinDeg;
        if (frames() > 0) {
            const float last = m_lastSpin[static_cast<size_t>(w)];
            // The shorter way round is taken: from 350 to 10, d is -340, then 20, and spin becomes
            // 370; a next reading of 30 gives 390. A wheel turning more than 180 degrees in one
            // step would be counted the other way.
            float d = std::fmod(spin - last, 360.0f);
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            spin = last + d;
        }
        // Kept as the unrounded float, so quantising errors do not add up from frame to frame.
        m_lastSpin[static_cast<size_t>(w)] = spin;
        const int at = kWheel0 + w * 4;
        v[static_cast<size_t>(at)] = q(wh.compression, kMm);
        v[static_cast<size_t>(at + 1)] = q(wh.steerDeg, kTenthDeg);
        v[static_cast<size_t>(at + 2)] = q(spin, kTenthDeg);
        v[static_cast<size_t>(at + 3)] = q(std::clamp(wh.smoke, 0.0f, 1.0f), kSmoke);
    }
    // Both set gives 3; frame reads the bits back with the same masks.
    v[kFlags] = (f.lights ? 1 : 0) | (f.drifting ? 2 : 0);
    v[kPoints] = f.points;
    v[kProgressCh] = q(f.progress, kProgress);
    m_track.append(v);
    return true;
}

RunFrame RunRecording::frame(std::size_t i) const {
    RunFrame f;
    // Tested first because frames() - 1 would wrap round to a huge index on an empty recording.
    if (frames() == 0) return f;
    const auto v = m_track.frame(std::min(i, frames() - 1));
    f.position = {dq(v[kPos], kMm), dq(v[kPos + 1], kMm), dq(v[kPos + 2], kMm)};
    // Rounding leaves the four parts slightly off unit length, so they are normalised again.
    f.rotation = engine::quat::normalizedOrIdentity(
        engine::quat::Quat(dq(v[kRot], kQuat), dq(v[kRot + 1], kQuat), dq(v[kRot + 2], kQuat), dq(v[kRot + 3], kQuat)));
    for (int w = 0; w < 4; ++w) {
        const size_t at = static_cast<size_t>(kWheel0 + w * 4);
        RunWheel& wh = f.wheels[static_cast<size_t>(w)];
        wh.compression = dq(v[at], kMm);
        wh.steerDeg = dq(v[at + 1], kTenthDeg);
        wh.spinDeg = dq(v[at + 2], kTenthDeg);
        wh.smoke = dq(v[at + 3], kSmoke);
    }
    f.lights = (v[kFlags] & 1) != 0;
    f.drifting = (v[kFlags] & 2) != 0;
    f.points = v[kPoints];
    f.progress = dq(v[kProgressCh], kProgress);
    return f;
}

int RunRecording::pointsAtProgress(float progress) const {
    const std::size_t n = frames();
    if (n == 0) return 0;
    // Quantised like the stored channel, so the search compares whole thousandths: 2.5 looks for
    // 2500.
    const std::int32_t want = q(progress, kProgress);
    // Course position only grows along a run: the first frame at or past it, by halving.
    std::size_t lo = 0, hi = n;
    // Frames before lo are short of want, those from hi on have reached it. With 1000, 2000, 3000
    // stored and 2000 wanted, mid 1 sets hi to 1, mid 0 sets lo to 1, and frame 1 answers.
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (m_track.frame(mid)[kProgressCh] >= want) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    // lo equals n when no frame got that far; the last frame then answers.
    return m_track.frame(std::min(lo, n - 1))[kPoints];
}

bool RunRecording::betterThan(const RunRecording& best) const {
    if (!won) return false;
    if (!best.won) return true;
    // Time left only breaks a tie in points; a full tie is not better, so the kept run stays.
    if (points != best.points) return points > best.points;
    return timeLeft > best.timeLeft;
}

engine::RecordFile RunRecording::toFile() const {
    engine::RecordFile f;
    f.kind = kKind;
    f.version = kFormat;
    f.set("simulation", simulation);
    f.set("mission", std::to_string(mission));
    f.set("car", std::to_string(car));
    f.set("tire", std::to_string(tire));
    f.set("smoke", smokeText(smoke));
    // The bare {} format writes the shortest text that reads back as the same float, so the step
    // and the time left survive the file exactly.
    f.set("step", fmt::format("{}", stepS));
    f.set("won", won ? "1" : "0");
    f.set("points", std::to_string(points));
    f.set("time_left", fmt::format("{}", timeLeft));
    f.payload = m_track.encode();
    return f;
}

engine::Result<RunRecording> RunRecording::fromFile(const engine::RecordFile& file, const std::string& expected) {
    if (file.version != kFormat) return engine::Error{1, fmt::format("format {} (this build reads {})", file.version, kFormat)};
    RunRecording r;
    r.simulation = file.field("simulation");
    if (!expected.empty() && r.simulation != expected) {
        return engine::Error{2, fmt::format("simulation version {} (this build is {})", r.simulation, expected)};
    }
    // r is filled while it is being checked, but returned only when every check has passed, so no
    // half-read recording gets out.
    bool ok = parseInt(file.field("mission"), r.mission) && parseInt(file.field("car"), r.car) &&
        parseInt(file.field("tire"), r.tire) && parseInt(file.field("points"), r.points) &&
        parseFloat(file.field("step"), r.stepS) && parseFloat(file.field("time_left"), r.timeLeft);
    const std::string won = file.field("won");
    ok = ok && (won == "0" || won == "1") && r.stepS > 0.0f;
    float c[3];
    const std::string smoke = file.field("smoke");
    ok = ok && std::sscanf(smoke.c_str(), "%f,%f,%f", &c[0], &c[1], &c[2]) == 3;
    if (!ok) return engine::Error{3, "damaged header"};
    r.won = won == "1";
    r.smoke = {c[0], c[1], c[2]};
    auto track = engine::DeltaTrack::decode(file.payload, kMaxFrames);
    if (!track) return engine::Error{4, track.error().message};
    // r still carries this build's layout from its constructor; a track with other predictors
    // would not match the channel constants that frame reads by.
    if (track.value().predictors() != r.m_track.predictors()) return engine::Error{4, "unknown channel layout"};
    r.m_track = std::move(track.value());
    return r;
}

bool RunRecording::save(const std::string& path, const std::function<void()>& atStage) const {
    return engine::RecordFile::write(path, toFile(), atStage);
}

engine::Result<RunRecording> RunRecording::load(const std::string& path, const std::string& expected) {
    auto file = engine::RecordFile::read(path, kKind, kMaxBytes);
    if (!file) return file.error();
    return fromFile(file.value(), expected);
}
