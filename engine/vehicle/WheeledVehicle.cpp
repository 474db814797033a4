#include "engine/vehicle/WheeledVehicle.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/vehicle/VehicleListener.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::vehicle {
namespace {

constexpr float kTwoPi = 6.28318530718f;
// Below this contact speed a wheel reports no slip: parked and creeping cars must not smoke or drift.
constexpr float kSlipGuardSpeed = 1.0f;  // m/s
// Bump stop beyond the suspension travel, as a multiple of the spring, so a hard landing never
// reaches the body.
constexpr float kBumpStopFactor = 12.0f;
constexpr float kKmhPerMs = 3.6f;
constexpr float kBodySlipMinSpeed = 2.0f;  // m/s; slower, the body's slip angle reads 0
constexpr float kPedalDeadband = 0.02f;    // pedal travel that counts as released
// An airborne wheel keeps this share of its spin each step; a driven one under power spins up.
constexpr float kAirborneSpinKeep = 0.99f;
constexpr float kAirborneDriveMin = 0.05f;    // pedal
constexpr float kAirborneSpinUp = 40.0f;      // rad/s²
constexpr float kSpinSlipBase = 0.15f;        // slip ratio where wheelspin starts
constexpr float kBrakeLimitSlip = 0.1f;       // slip ratio of a tyre braked at its limit
constexpr float kSlipAngleMinSpeed = 0.5f;    // m/s; floor of the forward speed in the slip angle
constexpr float kSlidingMinSpeed = 3.0f;      // m/s; slower, a tyre past its peak slip is not sliding
constexpr float kSpinSurfaceMinSpeed = 3.0f;  // m/s; a spinning tyre's surface runs at least this fast
constexpr float kSlideDragMinSpeed = 1.0f;    // m/s; slower, the slide keeps its full scrub
// Smoke and skid marks: sideways slip past the car's smoke angle, over this span, plus wheelspin
// past its slip ratio, gives the intensity; nothing below the speed or the intensity.
constexpr float kSmokeSlipSpanRad = 0.35f;
constexpr float kSmokeSpinSlip = 0.3f;
constexpr float kSmokeMinSpeed = 2.0f;  // m/s
constexpr float kSkidMinIntensity = 0.05f;
constexpr float kAeroMinSpeed = 0.1f;   // m/s
constexpr float kGuardMinSpeed = 3.0f;  // m/s; slower, the spin-out guard rests

float clean(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }
float signOf(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

}  // namespace

WheeledVehicle::WheeledVehicle(VehicleDef d) : def(std::move(d)) {}

WheeledVehicle::~WheeledVehicle() {
    if (m_world) m_world->removeStepListener(*this);
}

void WheeledVehicle::setThrottle(float t) { m_throttle = clean(t, 0.0f, 1.0f); }
void WheeledVehicle::setBrake(float b) { m_brake = clean(b, 0.0f, 1.0f); }
void WheeledVehicle::setSteer(float s) { m_steer = clean(s, -1.0f, 1.0f); }
void WheeledVehicle::setHandbrake(float h) { m_handbrake = clean(h, 0.0f, 1.0f); }

void WheeledVehicle::setMotorInput(float force) {
    float f = std::isfinite(force) ? force : 0.0f;
    setThrottle(f);
    setBrake(-f);
}

void WheeledVehicle::setMaxSpeedKmh(float kmh) {
    if (!std::isfinite(kmh) || kmh < 0.0f) {
        logf(LogLevel::Warning, "vehicle '{}': speed cap {} km/h refused", object().name(), kmh);
        return;
    }
    m_capKmh = kmh;
}

float WheeledVehicle::topSpeedKmh() const {
    float radius = 0.34f;
    for (const WheelDef& w : def.wheels) {
        if (w.driven) {
            radius = w.radius;
            break;
        }
    }
    float top = def.gears.empty() ? 1.0f : def.gears.back();
    float wheelRadPerS = def.redlineRpm / (top * def.finalDrive) * kTwoPi / 60.0f;
    return wheelRadPerS * radius * 3.6f;
}

void WheeledVehicle::setTopSpeedKmh(float kmh) {
    if (!std::isfinite(kmh) || kmh <= 1.0f) {
        logf(LogLevel::Warning, "vehicle '{}': top speed {} km/h refused", object().name(), kmh);
        return;
    }
    def.finalDrive *= topSpeedKmh() / kmh;
}

void WheeledVehicle::setAntiRoll(float front, float rear) {
    if (std::isfinite(front)) def.antiRollFront = std::max(0.0f, front);
    if (std::isfinite(rear)) def.antiRollRear = std::max(0.0f, rear);
}

void WheeledVehicle::setSmokeColour(int slot, const glm::vec4& colour) {
    if (slot < 0 || slot > 63) {
        logf(LogLevel::Warning, "vehicle: smoke slot {} refused", slot);
        return;
    }
    auto s = static_cast<size_t>(slot);
    if (def.smokeColours.size() <= s) def.smokeColours.resize(s + 1, def.smokeColours.empty() ? colour : def.smokeColours[0]);
    def.smokeColours[s] = colour;
    for (WheelState& w : m_wheels) {
        if (w.smoke.size() <= s) w.smoke.resize(s + 1);
        w.smoke[s].startColour = colour;
    }
}

void WheeledVehicle::setWheelSet(std::string_view assetName) {
    if (!engine().assets().has(assetName)) {
        logf(LogLevel::Warning, "vehicle '{}': no wheel asset '{}'", object().name(), assetName);
        return;
    }
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        Object* model = m_wheels[i].model.get();
        if (!model) continue;
        if (!model->children().empty()) model->children().front()->destroy();
        Object* copy = engine().assets().instantiate(scene(), assetName);
        if (!copy) continue;
        copy->setParent(model, false);
        copy->transform().setLocalPosition(glm::vec3(0.0f));
        copy->transform().setLocalRotation(quat::identity());
        for (render::MeshRenderer* r : copy->getComponentsInChildren<render::MeshRenderer>(true)) {
            if (r->drawFrom <= 0.0f) {
                r->drawTo = wheelModelsDrawTo;
            } else if (wheelModelsDrawTo > 0.0f) {
                r->drawFrom = wheelModelsDrawTo;
            } else {
                r->setEnabled(false);  // the near form is drawn at every distance
            }
        }
        if (def.wheels[i].attach.x > 0.0f) {
            glm::vec3 s = copy->transform().localScale();
            copy->transform().setLocalScale({-s.x, s.y, s.z});
        }
    }
}

void WheeledVehicle::setupWheels() {
    m_wheels.assign(def.wheels.size(), WheelState{});
    m_driftWheel = -1;
    float bestX = -mathf::kInfinity;
    for (size_t i = 0; i < def.wheels.size(); ++i) {
        const WheelDef& w = def.wheels[i];
        WheelState& s = m_wheels[i];
        s.smoke.resize(std::max<size_t>(1, def.smokeColours.size()));
        for (size_t k = 0; k < def.smokeColours.size(); ++k) s.smoke[k].startColour = def.smokeColours[k];
        if (Object* m = object().findDescendant(w.name)) s.model = m->handle();
        // The drift report follows the rear-right wheel: the right-most of the rear axle.
        if (!w.front && w.attach.x > bestX) {
            bestX = w.attach.x;
            m_driftWheel = static_cast<int>(i);
        }
    }
    if (m_driftWheel < 0 && !m_wheels.empty()) m_driftWheel = static_cast<int>(m_wheels.size()) - 1;
}

void WheeledVehicle::onCreate() {
    m_body = object().getComponent<physics::RigidBody>();
    if (!m_body)
        logf(LogLevel::Warning, "vehicle '{}': no RigidBody on the object; the car will not move", object().name());
    else
        m_body->canSleep = false;
    for (const auto& c : object().components()) {
        if (auto* l = dynamic_cast<VehicleListener*>(c.get())) {
            m_listener = l;
            break;
        }
    }
    setupWheels();
    m_capKmh = topSpeedKmh();
    m_rpm = def.idleRpm;
    m_pitch = m_pitchBelowCap = def.enginePitchIdle;
}

void WheeledVehicle::onEnable() {
    m_world = scene().system<physics::PhysicsWorld>();
    if (m_world) m_world->addStepListener(*this);
}

void WheeledVehicle::onDisable() {
    if (m_world) m_world->removeStepListener(*this);
    m_world = nullptr;
}

float WheeledVehicle::engineTorque(float rpm) const {
    const auto& c = def.torqueCurve;
    if (c.empty()) return 0.0f;
    if (rpm <= c.front().rpm) return c.front().torqueNm;
    for (size_t i = 1; i < c.size(); ++i) {
        if (rpm <= c[i].rpm) {
            float t = (rpm - c[i - 1].rpm) / std::max(1.0f, c[i].rpm - c[i - 1].rpm);
            return c[i - 1].torqueNm + (c[i].torqueNm - c[i - 1].torqueNm) * t;
        }
    }
    return c.back().torqueNm;
}

float WheeledVehicle::gearRatio() const {
    if (m_gear < 0) return -def.reverseGear;
    if (def.gears.empty()) return 1.0f;
    return def.gears[static_cast<size_t>(std::clamp(m_gear, 1, static_cast<int>(def.gears.size())) - 1)];
}

int WheeledVehicle::groundRow(const physics::Collider* collider, const glm::vec3& point) const {
    if (def.ground.empty()) return 0;
    int row = 0;
    if (collider) {
        if (def.groundByTerrainLayer && collider->def.kind == physics::ShapeKind::HeightField && m_probe) {
            row = m_probe(point);
        } else {
            row = collider->def.material.surface;
        }
    }
    return std::clamp(row, 0, static_cast<int>(def.ground.size()) - 1);
}

void WheeledVehicle::updateSteering(float dt) {
    float lock = mathf::lerp(def.steerLockLowDeg, def.steerLockHighDeg, m_speedKmh / std::max(1.0f, def.steerLockSpeedKmh));
    float target = m_steer * lock;
    if (def.counterSteer && m_forwardSpeed > 3.0f) {
        // Wheels follow the slide: the player steers the drift, the help catches the rear.
        target += def.counterSteerGain * m_bodySlip * mathf::kRad2Deg;
    }
    target = std::clamp(target, -def.steerLockLowDeg, def.steerLockLowDeg);
    m_steerAngleDeg = mathf::moveTowards(m_steerAngleDeg, target, def.steerSpeedDegPerS * dt);
}

void WheeledVehicle::updateDrivetrain(float dt, float drivenSurfaceSpeed) {
    // Direction: brake held at a stop engages reverse; throttle brings first back.
    if (def.brakeSelectsReverse && m_gear > 0 && m_brake > 0.1f && m_throttle < 0.05f && m_forwardSpeed < 0.5f) m_gear = -1;
    if (m_gear < 0 && m_throttle > 0.05f && m_forwardSpeed > -0.5f) m_gear = 1;
    float drive = m_gear < 0 ? m_brake : m_throttle;
    float ratio = std::abs(gearRatio());
    float radius = 0.34f;
    for (const WheelDef& w : def.wheels) {
        if (w.driven) {
            radius = w.radius;
            break;
        }
    }
    float wheelRpm = std::abs(drivenSurfaceSpeed) / radius * 60.0f / kTwoPi;
    float rpm = wheelRpm * ratio * def.finalDrive;
    // The clutch slips in first and reverse, and in second too: an upshift on wheelspin would
    // otherwise find second below the downshift point once the spin stops, and the box would hunt
    // between the two without ever getting the car past 35 km/h.
    if (m_gear >= -1 && m_gear <= 2) rpm = std::max(rpm, def.idleRpm + drive * (def.launchRpm - def.idleRpm));
    m_rpm = std::clamp(rpm, def.idleRpm, def.redlineRpm * 1.02f);

    if (m_shiftTimer > 0.0f) {
        m_shiftTimer = std::max(0.0f, m_shiftTimer - dt);
    } else if (m_gear > 0) {
        int top = static_cast<int>(def.gears.size());
        if (m_rpm > def.shiftUpRpm && m_gear < top && drive > 0.05f) {
            ++m_gear;
            m_shiftTimer = def.shiftTime;
            m_flameTimer = 0.15f;
        } else if (m_rpm < def.shiftDownRpm && m_gear > 1) {
            --m_gear;
            m_shiftTimer = def.shiftTime * 0.5f;
        }
    }
}

// --- The physics step, stage by stage ---

struct WheeledVehicle::StepFrame {
    float dt = 0.0f;
    glm::vec3 up{0.0f}, fwd{0.0f}, right{0.0f};
    glm::vec3 v{0.0f};  // m/s, after the speed cap
    float prevSlip = 0.0f;
    float mass = 0.0f;  // kg
    glm::vec3 com{0.0f};
    glm::vec3 gravity{0.0f};  // m/s²
};

struct WheeledVehicle::Suspension {
    std::vector<std::optional<physics::RaycastHit>> hits;
    std::vector<float> loads;  // N on each tyre
    int grounded = 0;
};

struct WheeledVehicle::DriveForces {
    float drive = 0.0f;       // the pedal that pushes in the current direction, 0..1
    float brakePedal = 0.0f;  // the one that brakes, 0..1
    float axleTorque = 0.0f;  // N·m at the driven axle
    float axleBrakeTorque = 0.0f;
    int drivenCount = 0;
    int lockedGrounded = 0, brakedGrounded = 0;
    int frontCount = 0, rearCount = 0;
    bool handbrakeOn = false;
};

// One grounded wheel's contact: its axes on the ground, the contact's speed along them, and what
// the surface and the load allow.
struct WheeledVehicle::ContactFrame {
    const physics::RaycastHit* hit = nullptr;
    float fz = 0.0f;  // N
    glm::vec3 wf{0.0f}, ws{0.0f};
    float vLong = 0.0f, vLat = 0.0f, contactSpeed = 0.0f;  // m/s
    int row = 0;
    const GroundMaterial* ground = nullptr;
    float grip = 1.0f;
    float gLong = 0.0f, gLat = 0.0f;  // gravity along the wheel's axes, m/s²
    float share = 0.0f;               // kg of the car this wheel holds
    bool slow = false;
    float longPeak = 0.0f, latPeak = 0.0f;  // N
};

struct WheeledVehicle::TyreForce {
    float fx = 0.0f, fy = 0.0f;  // N along the wheel's forward and sideways axes
    float forwardSlip = 0.0f;
    bool sliding = false;
};

void WheeledVehicle::prePhysicsStep(float dt) {
    if (!m_body || !m_body->hasBody() || !m_body->isActiveAndEnabled() || !m_world || m_wheels.size() != def.wheels.size()) {
        return;
    }
    const StepFrame f = readBody(dt);
    const Suspension sus = castSuspension(f);
    const DriveForces d = driveForces(f, sus);
    float squealStep = 0.0f;
    for (size_t i = 0; i < def.wheels.size(); ++i) squealStep = std::max(squealStep, stepWheel(i, f, sus, d));
    applyAero(f);
    guardSpinOut(f, sus.grounded);
    reportDrift(squealStep);
}

WheeledVehicle::StepFrame WheeledVehicle::readBody(float dt) {
    StepFrame f;
    f.dt = dt;
    Transform& t = transform();
    f.up = t.up();
    f.fwd = t.forward();
    f.right = t.right();
    glm::vec3 v = m_body->velocity();
    m_speedKmh = glm::length(v) * kKmhPerMs;
    if (m_speedKmh > m_capKmh) {
        v *= m_capKmh / m_speedKmh;
        m_body->setVelocity(v);
        m_speedKmh = m_capKmh;
    }
    f.v = v;
    m_forwardSpeed = glm::dot(v, f.fwd);
    float lateralSpeed = glm::dot(v, f.right);
    f.prevSlip = m_bodySlip;
    m_bodySlip = (m_forwardSpeed > kBodySlipMinSpeed) ? std::atan2(lateralSpeed, m_forwardSpeed) : 0.0f;
    updateSteering(dt);
    f.mass = m_body->mass;
    f.com = m_body->worldCenterOfMass();
    f.gravity = m_world->gravity();
    return f;
}

// A ray down each strut; spring, bump stop and damper give the tyre's load, and the anti-roll bars
// move load across each axle.
WheeledVehicle::Suspension WheeledVehicle::castSuspension(const StepFrame& f) {
    const size_t n = def.wheels.size();
    const Transform& t = transform();
    Suspension sus;
    sus.hits.resize(n);
    sus.loads.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        const WheelDef& w = def.wheels[i];
        WheelState& s = m_wheels[i];
        physics::CastQuery q;
        q.origin = t.transformPoint(w.attach);
        q.direction = -f.up;
        q.maxDistance = w.restLength + w.radius;
        q.ignore = &object();
        sus.hits[i] = m_world->raycast(q);
        if (!sus.hits[i]) {
            s.compression = 0.0f;
            continue;
        }
        ++sus.grounded;
        s.compression = q.maxDistance - sus.hits[i]->distance;
        float springPart = w.spring * std::min(s.compression, w.travel);
        if (s.compression > w.travel) springPart += w.spring * kBumpStopFactor * (s.compression - w.travel);
        // The mount's own speed along the strut: no spike on the step a wheel touches down.
        float closing = -glm::dot(m_body->pointVelocity(q.origin), f.up);
        float damperPart = w.damper * closing;
        sus.loads[i] = std::max(0.0f, springPart + damperPart);
    }
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const WheelDef& a = def.wheels[i];
            const WheelDef& b = def.wheels[j];
            if (a.front != b.front || (a.attach.x < 0.0f) == (b.attach.x < 0.0f)) continue;
            float k = a.front ? def.antiRollFront : def.antiRollRear;
            float force = k * (m_wheels[i].compression - m_wheels[j].compression);
            if (sus.hits[i]) sus.loads[i] = std::max(0.0f, sus.loads[i] + force);
            if (sus.hits[j]) sus.loads[j] = std::max(0.0f, sus.loads[j] - force);
        }
    }
    return sus;
}

// Gear and revs from the driven wheels' surface speed of the last step, then the torque the
// engine puts on the axle (or, throttle shut, the drag it holds against it).
WheeledVehicle::DriveForces WheeledVehicle::driveForces(const StepFrame& f, const Suspension& sus) {
    const size_t n = def.wheels.size();
    DriveForces d;
    float drivenSpeed = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        if (!def.wheels[i].driven) continue;
        drivenSpeed += m_wheels[i].angularSpeed * def.wheels[i].radius;
        ++d.drivenCount;
    }
    if (d.drivenCount > 0) drivenSpeed /= static_cast<float>(d.drivenCount);
    updateDrivetrain(f.dt, drivenSpeed);
    d.drive = m_gear < 0 ? m_brake : m_throttle;
    d.brakePedal = m_gear < 0 ? m_throttle : m_brake;
    float engineNm = 0.0f;
    float engineBrakeNm = 0.0f;  // drag of a shut throttle; it only ever slows the wheels
    if (m_shiftTimer <= 0.0f) {
        if (d.drive > kPedalDeadband && m_rpm < def.redlineRpm)
            engineNm = engineTorque(m_rpm) * d.drive;
        else if (d.drive <= kPedalDeadband)
            engineBrakeNm = def.engineBrakeNm * (m_rpm / def.redlineRpm);
    }
    d.axleTorque = engineNm * gearRatio() * def.finalDrive * def.drivetrainEfficiency;
    d.axleBrakeTorque = engineBrakeNm * std::abs(gearRatio()) * def.finalDrive;

    d.handbrakeOn = m_handbrake > 0.5f;
    for (size_t i = 0; i < n; ++i) {
        if (!sus.hits[i]) continue;
        if (d.handbrakeOn && def.wheels[i].handbrake)
            ++d.lockedGrounded;
        else if (d.brakePedal > kPedalDeadband)
            ++d.brakedGrounded;
    }
    for (const WheelDef& w : def.wheels) (w.front ? d.frontCount : d.rearCount)++;
    return d;
}

// One wheel's step: its tyre forces on the body and its contact, skid and smoke report. Returns
// how hard the tyre slides (0..1), for the squeal.
float WheeledVehicle::stepWheel(size_t i, const StepFrame& f, const Suspension& sus, const DriveForces& d) {
    const WheelDef& w = def.wheels[i];
    WheelState& s = m_wheels[i];
    s.steerDeg = w.steered ? m_steerAngleDeg : 0.0f;
    s.skidding = false;
    s.skidIntensity = 0.0f;
    for (SmokeEmitter& e : s.smoke) {
        e.emitting = false;
        e.intensity = 0.0f;
    }
    if (!sus.hits[i]) {
        s.contact = WheelContact{};
        // Free wheels slowly stop; a driven one is spun by the engine.
        s.angularSpeed *= kAirborneSpinKeep;
        if (w.driven && d.drive > kAirborneDriveMin) s.angularSpeed += signOf(gearRatio()) * kAirborneSpinUp * f.dt;
        return 0.0f;
    }
    const ContactFrame c = contactFrame(w, s, *sus.hits[i], sus.loads[i], f, sus.grounded);
    const TyreForce tf = w.handbrake && d.handbrakeOn ? lockedTyre(w, s, c, f, d) : rollingTyre(w, s, c, f, d);
    applyTyreForce(c, tf, f, d);
    return reportContact(s, c, tf);
}

WheeledVehicle::ContactFrame WheeledVehicle::contactFrame(const WheelDef& w, const WheelState& s,
                                                          const physics::RaycastHit& h, float load, const StepFrame& f,
                                                          int grounded) const {
    ContactFrame c;
    c.hit = &h;
    c.fz = load;
    const glm::vec3 nrm = h.normal;
    float steerRad = s.steerDeg * mathf::kDeg2Rad;
    glm::vec3 wf = f.fwd * std::cos(steerRad) + f.right * std::sin(steerRad);
    wf -= nrm * glm::dot(wf, nrm);
    float wfLen = glm::length(wf);
    c.wf = wfLen > 1e-4f ? wf / wfLen : f.fwd;
    c.ws = glm::cross(nrm, c.wf);
    glm::vec3 vc = m_body->pointVelocity(h.point);
    c.vLong = glm::dot(vc, c.wf);
    c.vLat = glm::dot(vc, c.ws);
    c.contactSpeed = std::sqrt(c.vLong * c.vLong + c.vLat * c.vLat);
    c.row = groundRow(h.collider, h.point);
    c.ground = def.ground.empty() ? nullptr : &def.ground[static_cast<size_t>(c.row)];
    c.grip = c.ground ? std::max(0.0f, c.ground->grip) : 1.0f;
    c.gLong = glm::dot(f.gravity, c.wf);
    c.gLat = glm::dot(f.gravity, c.ws);
    c.share = f.mass / static_cast<float>(std::max(1, grounded));
    c.slow = c.contactSpeed < kSlipGuardSpeed;
    c.longPeak = w.longitudinal.peak * c.grip * c.fz;
    c.latPeak = w.lateral.peak * c.grip * c.fz;
    return c;
}

// A locked tyre: static friction holds the car (slopes included); past it, it slides against its
// own motion at the sliding coefficient.
WheeledVehicle::TyreForce WheeledVehicle::lockedTyre(const WheelDef& w, WheelState& s, const ContactFrame& c,
                                                     const StepFrame& f, const DriveForces& d) const {
    TyreForce tf;
    float holdShare = f.mass / static_cast<float>(std::max(1, d.lockedGrounded));
    float hx = -holdShare * (c.vLong / f.dt + c.gLong);
    float hy = -c.share * (c.vLat / f.dt + c.gLat);
    if (std::sqrt(hx * hx + hy * hy) <= std::max(c.longPeak, c.latPeak)) {
        tf.fx = hx;
        tf.fy = hy;
    } else {
        float mu = w.lateral.slide * c.grip * c.fz;
        glm::vec2 dir = c.contactSpeed > 1e-3f ? glm::vec2(c.vLong, c.vLat) / c.contactSpeed : glm::vec2(signOf(hx), 0.0f);
        tf.fx = -dir.x * mu;
        tf.fy = -dir.y * mu;
    }
    s.angularSpeed = 0.0f;
    tf.forwardSlip = c.slow ? 0.0f : -1.0f;
    return tf;
}

// A rolling tyre: drive, brake and rolling resistance along it up to its peak (beyond: wheelspin,
// or the pedal brake at the limit), then the side force its slip angle gives with what grip the
// forward force leaves.
WheeledVehicle::TyreForce WheeledVehicle::rollingTyre(const WheelDef& w, WheelState& s, const ContactFrame& c,
                                                      const StepFrame& f, const DriveForces& d) const {
    TyreForce tf;
    const float fz = c.fz, grip = c.grip, longPeak = c.longPeak, vLong = c.vLong, vLat = c.vLat, dt = f.dt;
    const int drivenCount = d.drivenCount;
    float fdrive = w.driven && drivenCount > 0 ? d.axleTorque / static_cast<float>(drivenCount) / w.radius : 0.0f;
    float axleShare = w.front ? def.brakeFront / std::max(1, d.frontCount) : (1.0f - def.brakeFront) / std::max(1, d.rearCount);
    float fbrake = d.brakePedal * def.brakeForce * axleShare;
    float resist = w.rollingResistance * fz;
    if (w.driven && drivenCount > 0) resist += d.axleBrakeTorque / static_cast<float>(drivenCount) / w.radius;
    float fresist;
    if (fbrake > 0.0f && std::abs(vLong) < kSlipGuardSpeed) {
        float holdShare = f.mass / static_cast<float>(std::max(1, d.brakedGrounded));
        fresist = std::clamp(-holdShare * (vLong / dt + c.gLong), -fbrake, fbrake);
    } else {
        fresist = -signOf(vLong) * std::min(fbrake + resist, c.share * std::abs(vLong) / dt);
    }
    float req = fdrive + fresist;
    bool spinning = false;
    if (std::abs(req) > longPeak) {
        if (std::abs(fdrive) > std::abs(fresist)) {
            spinning = true;
            tf.fx = signOf(req) * w.longitudinal.slide * grip * fz;
            tf.forwardSlip = signOf(req) * std::min(1.0f, kSpinSlipBase + (std::abs(req) - longPeak) / std::max(1.0f, longPeak));
        } else {
            tf.fx = signOf(req) * longPeak;  // the pedal brakes at the limit, never locks
            tf.forwardSlip = -kBrakeLimitSlip * signOf(vLong);
        }
    } else {
        tf.fx = req;
        tf.forwardSlip = fz > 1.0f ? tf.fx / (w.longitudinal.stiffness * grip * fz) : 0.0f;
    }
    float usage = longPeak > 1.0f ? std::min(1.0f, std::abs(tf.fx) / longPeak) : 1.0f;
    float alphaForForce = std::atan2(vLat, std::max(std::abs(vLong), kSlipAngleMinSpeed));
    float fyCurve = -signOf(vLat) * w.lateral.evaluate(alphaForForce) * grip * fz * std::sqrt(1.0f - usage * usage);
    float fyHold = -c.share * (vLat / dt + (c.slow ? c.gLat : 0.0f));
    tf.fy = std::abs(fyHold) < std::abs(fyCurve) ? fyHold : fyCurve;
    tf.sliding = std::abs(alphaForForce) > w.lateral.peakSlip() && c.contactSpeed > kSlidingMinSpeed;
    float surface = vLong;
    if (spinning) surface += tf.forwardSlip * std::max(kSpinSurfaceMinSpeed, std::abs(vLong));
    s.angularSpeed = surface / w.radius;
    if (c.slow && !spinning) tf.forwardSlip = 0.0f;
    return tf;
}

void WheeledVehicle::applyTyreForce(const ContactFrame& c, const TyreForce& tf, const StepFrame& f, const DriveForces& d) {
    const physics::RaycastHit& h = *c.hit;
    // Side forces act part-way up towards the centre of mass: less roll, no roll-over.
    glm::vec3 at = h.point + f.up * (glm::dot(f.com - h.point, f.up) * (1.0f - def.rollInfluence));
    glm::vec3 tyre = c.wf * tf.fx + c.ws * tf.fy;
    if (tf.sliding && def.slideDragScale < 1.0f) {
        // Keep the part of the side force that turns the car; trim the part that brakes it.
        glm::vec3 planar = f.v - f.up * glm::dot(f.v, f.up);
        float len = glm::length(planar);
        if (len > kSlideDragMinSpeed) {
            glm::vec3 dir = planar / len;
            glm::vec3 side = c.ws * tf.fy;
            float along = glm::dot(side, dir);
            // Only under power: lifting off gives the full scrub back and the car recovers.
            float keep = mathf::lerp(1.0f, std::clamp(def.slideDragScale, 0.0f, 1.0f), d.drive);
            if (along < 0.0f) tyre -= dir * along * (1.0f - keep);
        }
    }
    m_body->addForceAtPosition(tyre, at);
    m_body->addForceAtPosition(f.up * c.fz, h.point);
}

float WheeledVehicle::reportContact(WheelState& s, const ContactFrame& c, const TyreForce& tf) {
    const physics::RaycastHit& h = *c.hit;
    WheelContact& wc = s.contact;
    wc.grounded = true;
    wc.point = h.point;
    wc.normal = h.normal;
    wc.object = h.object;
    wc.load = c.fz;
    wc.groundMaterial = c.row;
    wc.forwardSlip = tf.forwardSlip;
    wc.sidewaysSlip = c.slow ? 0.0f : std::atan2(c.vLat, std::abs(c.vLong));
    wc.speed = c.contactSpeed;

    float slideAmount = std::max(0.0f, (std::abs(wc.sidewaysSlip) - def.smokeSlipRad) / kSmokeSlipSpanRad) +
        std::max(0.0f, std::abs(tf.forwardSlip) - kSmokeSpinSlip);
    float intensity = c.contactSpeed > kSmokeMinSpeed ? mathf::clamp01(slideAmount) : 0.0f;
    s.skidding = intensity > kSkidMinIntensity;
    s.skidIntensity = intensity;
    int slot = c.ground ? c.ground->smokeSlot : 0;
    if (slot >= 0 && static_cast<size_t>(slot) < s.smoke.size()) {
        SmokeEmitter& e = s.smoke[static_cast<size_t>(slot)];
        e.intensity = intensity;
        e.emitting = e.enabled && (!c.ground || c.ground->smoke) && intensity > kSkidMinIntensity;
    }
    return intensity;
}

void WheeledVehicle::applyAero(const StepFrame& f) {
    const glm::vec3& v = f.v;
    float speed = glm::length(v);
    if (speed > kAeroMinSpeed) {
        m_body->addForce(-v * speed * def.airDrag);
        m_body->addForce(-f.up * def.downforce * speed * speed);
    }
}

// Spin-out guard: beyond the largest slide the body is turned back into its path, and a growing
// slide is damped. Positive yaw turns the nose towards +x, which shrinks a positive slip angle.
void WheeledVehicle::guardSpinOut(const StepFrame& f, int grounded) {
    if (m_forwardSpeed > kGuardMinSpeed && grounded > 0) {
        float yaw = 0.0f;
        float excess = std::abs(m_bodySlip) - def.maxBodySlipRad;
        if (excess > 0.0f) yaw += signOf(m_bodySlip) * def.slipRecoveryTorque * excess;
        float growth = (m_bodySlip - f.prevSlip) / f.dt;
        if (growth * m_bodySlip > 0.0f) yaw += def.yawDamping * growth;  // never slows a recovery
        if (yaw != 0.0f) m_body->addTorque(f.up * yaw);
    }
}

void WheeledVehicle::reportDrift(float squeal) {
    m_squeal = squeal;
    bool sliding = false;
    if (m_driftWheel >= 0) {
        const WheelContact& c = m_wheels[static_cast<size_t>(m_driftWheel)].contact;
        sliding = c.grounded && c.speed >= def.driftMinSpeed && std::abs(c.sidewaysSlip) > def.driftSlipRad;
    }
    m_drifting = sliding;
    if (m_listener) m_listener->onDriftStatus(sliding);
}

void WheeledVehicle::onUpdate() {
    float dt = engine().time().deltaTime();
    float span = std::max(1.0f, def.redlineRpm - def.idleRpm);
    float pitch = mathf::lerp(def.enginePitchIdle, def.enginePitchRedline, (m_rpm - def.idleRpm) / span);
    if (m_capKmh > 0.0f && m_speedKmh >= 0.97f * m_capKmh) {
        // At the cap the note stops following the engine and wavers around its last value.
        m_pitchPhase += dt;
        if (m_pitchPhase >= kTwoPi) m_pitchPhase -= kTwoPi;
        m_pitch = m_pitchBelowCap + 0.07f * std::sin(m_pitchPhase);
    } else {
        m_pitch = pitch;
        m_pitchBelowCap = pitch;
    }
    m_flameTimer = std::max(0.0f, m_flameTimer - dt);
    m_flameActive = m_flameEnabled && (m_flameTimer > 0.0f || (m_throttle > 0.9f && m_rpm > 0.9f * def.redlineRpm));

    for (size_t i = 0; i < m_wheels.size() && i < def.wheels.size(); ++i) {
        WheelState& s = m_wheels[i];
        const WheelDef& w = def.wheels[i];
        s.spinDeg = std::fmod(s.spinDeg + s.angularSpeed * dt * mathf::kRad2Deg, 360.0f);
        if (s.spinDeg < 0.0f) s.spinDeg += 360.0f;
        if (Object* m = s.model.get()) {
            m->transform().setLocalPosition(w.attach - glm::vec3(0.0f, w.restLength - s.compression, 0.0f));
            m->transform().setLocalRotation(quat::euler(s.spinDeg, s.steerDeg, 0.0f));
        }
    }
}

void WheeledVehicle::onCollisionEnter(const Collision& collision) {
    if (!(collision.relativeSpeed >= def.minCollisionSpeed)) return;
    ++m_crashes;
    if (m_listener) m_listener->onCrash(collision.relativeSpeed);
    if (onCrashSound) onCrashSound(collision.relativeSpeed);
}

}  // namespace engine::vehicle
