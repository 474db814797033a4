/*
 * Keeps a driver's settings as plain floats and reaches them by walking one constant table, where
 * a row ties a text name to a pointer to the member it sets. A new object starts from the table's
 * general values; override() then parses text, looks names up through find() and writes the
 * members. Layers are made by calling override() again: a later value replaces an earlier one, and
 * settings not mentioned keep what they had. describe() writes the same text form, so its output
 * can be fed back in. A new setting needs both a float in the class and a row here, or the size
 * check stops the build.
 */
#include "game/autopilot/PilotTuning.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// Names for the table's true/false column, so that a row says which it is. The column is
// information for readers of settings(): override() does not look at it, so a fixed setting can be
// changed by name just like a searched one.
constexpr bool searched = true, fixed = false;

using T = PilotTuning;

// Units: "share" is a fraction of full travel (of the pedal, or of the wheel's lock), "x" a factor,
// "rad/rad" wheel angle per angle of error; a duty's slope is share per unit of what it follows.
constexpr PilotSetting kSettings[] = {
    // name, field, general, unit, low, high, searched, meaning
    {"lookaheadBase", &T::lookaheadBaseM, 5.0f, "m", 2.0f, 10.0f, fixed, "how far ahead on the line the wheel aims at rest"},
    {"lookaheadPer", &T::lookaheadPerMps, 0.35f, "s", 0.15f, 0.6f, searched, "and that much farther per m/s"},
    {"lookaheadMax", &T::lookaheadMaxM, 18.0f, "m", 10.0f, 30.0f, searched, "the farthest it aims"},
    {"grip", &T::gripLateralMps2, 5.0f, "m/s2", 3.5f, 8.0f, searched, "sideways grip trusted in grip, for the pace aimed at in a bend"},
    {"top", &T::topSpeedMps, 25.0f, "m/s", 18.0f, 40.0f, searched, "the fastest pace aimed at"},
    {"driftRadius", &T::driftRadiusM, 250.0f, "m", 80.0f, 400.0f, searched, "bends tighter than this are drifted"},
    {"driftMin", &T::driftMinSpeedMps, 10.0f, "m/s", 6.0f, 16.0f, searched, "no flick below this pace"},
    {"slip", &T::slipTargetDeg, 15.0f, "deg", 8.0f, 35.0f, searched, "body slip held through a slide in an open bend"},
    {"flick", &T::flickS, 0.35f, "s", 0.15f, 0.6f, searched, "handbrake pull that starts a slide"},
    {"counter", &T::counterSteerShare, 0.5f, "share", 0.2f, 0.8f, searched, "of the body's slip steered back in grip (the car helps with the rest)"},
    {"holdCounter", &T::holdCounterShare, 0.5f, "share", 0.2f, 0.8f, searched, "the same while a slide is held"},
    {"slipGain", &T::holdSlipGain, 1.0f, "rad/rad", 0.3f, 2.5f, searched, "wheel per slip off the one held, in an open bend"},
    {"steadyR", &T::steadyRadiusM, 60.0f, "m", 35.0f, 160.0f, searched, "slides begun in bends tighter than this are steady slides"},
    {"steadySlip", &T::steadySlipDeg, 25.0f, "deg", 12.0f, 38.0f, searched, "body slip a steady slide holds"},
    {"steadySlipGain", &T::steadySlipGain, 1.2f, "rad/rad", 0.5f, 2.5f, searched, "wheel per slip off the one wanted"},
    {"steadySwing", &T::steadySwingRad, 0.3f, "rad", 0.1f, 1.0f, searched, "largest slip error steered at once, so an S swings over at a pace the tyres follow"},
    {"steadyDuty", &T::steadyDuty, 0.6f, "share", 0.2f, 1.0f, searched, "throttle at the slip wanted"},
    {"steadyDutySlope", &T::steadyDutySlope, 3.0f, "1/rad", 0.5f, 6.0f, searched, "more throttle per slip short of it"},
    {"steadyOffLine", &T::steadyOffLineM, 12.0f, "m", 5.0f, 25.0f, searched, "a steady slide is given up this far off the line"},
    {"steadyTop", &T::steadyTopMps, 20.0f, "m/s", 14.0f, 32.0f, searched, "the fastest a steady slide is driven"},
    {"steadyTightR", &T::steadyTightR, 45.0f, "m", 30.0f, 70.0f, searched, "from this radius up, the slip and pace move towards the open bends' ones"},
    {"steadyOpenR", &T::steadyOpenR, 100.0f, "m", 60.0f, 150.0f, searched, "and reach them at this radius"},
    {"steadySlipOpen", &T::steadySlipOpenDeg, 0.0f, "deg", 10.0f, 32.0f, searched, "slip of a steady slide in open bends (0: as in tight ones)"},
    {"steadyTopOpen", &T::steadyTopOpenMps, 0.0f, "m/s", 18.0f, 34.0f, searched, "top pace of a steady slide in open bends (0: as in tight ones)"},
    {"flow", &T::steadyFlow, 0.0f, "switch", 0.0f, 1.0f, fixed, "a steady slide flows on through S-bends and straights; it ends only slow, off the line or in a spin"},
    {"slipDamp", &T::steadySlipDamp, 0.0f, "rad*s/rad", 0.0f, 0.4f, searched, "wheel against the rate the slip changes (an S's change of hands overshoots into a spin)"},
    {"dampDuty", &T::steadyDampDuty, 0.0f, "s/rad", 0.0f, 2.0f, searched, "throttle off per rate the slip turns further in"},
    {"holdBase", &T::holdBaseRad, 0.05f, "rad", -0.05f, 0.4f, searched, "wheel into the bend off the path in a steady slide"},
    {"holdWide", &T::holdWideGain, 0.04f, "rad/m", 0.0f, 0.12f, searched, "pull back onto the line per metre wide of it"},
    {"holdHead", &T::holdHeadGain, 1.0f, "rad/rad", 0.2f, 2.0f, searched, "pull per angle the path heads out of the bend"},
    {"pullMax", &T::holdPullMaxRad, 0.1f, "rad", 0.03f, 0.4f, searched, "the most those pulls add just after a flick (met off the line they would spin it)"},
    {"pullRise", &T::holdPullRise, 0.5f, "rad/s", 0.1f, 2.0f, searched, "and how fast that limit grows while the slide is held"},
    {"holdLat", &T::holdLatAcc, 8.0f, "m/s2", 5.0f, 11.0f, searched, "sideways a steady slide is driven at, for its pace"},
    {"holdLatOpen", &T::holdLatOpenAcc, 10.0f, "m/s2", 6.0f, 13.0f, searched, "the same in bends at least holdLatOpenR wide (the slide carries more there)"},
    {"holdLatOpenR", &T::holdLatOpenR, 45.0f, "m", 30.0f, 90.0f, searched, "where that starts"},
    {"holdDutySpeed", &T::holdDutySpeed, 0.2f, "s/m", 0.02f, 0.6f, searched, "more throttle per m/s under the slide's pace"},
    {"flickShare", &T::flickSpeedShare, 0.85f, "x", 0.6f, 1.05f, searched, "of the slide's pace before a flick into a steady slide"},
    {"flickWheel", &T::flickWheelRad, 0.2f, "rad", 0.0f, 0.45f, searched, "wheel into the bend off the path during that flick"},
    {"holdTurnBack", &T::holdTurnBackM, 3.0f, "m", 0.0f, 10.0f, searched, "the hand of the line where the car is is read from this far back"},
    {"holdTurnAhead", &T::holdTurnAheadM, 15.0f, "m", 5.0f, 35.0f, searched, "to this far ahead"},
    {"smooth", &T::smoothStepM, 2.0f, "m", 1.0f, 5.0f, fixed, "step of the smoothed and the fitted line"},
    {"holdDuty", &T::holdDuty, 1.3f, "share", 0.6f, 2.0f, searched, "throttle at the slip held in an open bend (above 1: full until well past it)"},
    {"holdDutySlope", &T::holdDutySlope, 2.0f, "1/rad", 0.5f, 5.0f, searched, "throttle off per slip past it"},
    {"holdCut", &T::holdCutDeg, 40.0f, "deg", 25.0f, 60.0f, searched, "nose this far into the bend: power off until it comes back"},
    {"holdDutyMin", &T::holdDutyMin, 0.3f, "share", 0.0f, 0.8f, searched, "the least throttle in a held slide (a shut one scrubs it away)"},
    {"flickDuty", &T::flickDuty, 1.0f, "share", 0.5f, 1.0f, searched, "throttle during a flick"},
    {"widePerM", &T::holdWidePerM, 0.05f, "rad/m", 0.0f, 0.15f, searched, "slip error per metre wide of the line in an open bend"},
    {"wideSteer", &T::holdWideSteer, 0.3f, "rad", 0.0f, 0.8f, searched, "wheel per unit of being wide"},
    {"wideDuty", &T::holdWideDuty, 0.0f, "share", 0.0f, 1.0f, fixed, "throttle off per unit of being wide"},
    {"speedMargin", &T::holdSpeedMargin, 1.35f, "x", 1.0f, 2.0f, searched, "of the bend's grip pace before a held slide is slowed"},
    {"offLine", &T::offLineM, 5.0f, "m", 3.0f, 10.0f, searched, "farther off the line than this, slides are given up"},
    {"gripOn", &T::gripSlipOnDeg, 6.0f, "deg", 3.0f, 10.0f, searched, "in grip, full throttle below this body slip"},
    {"gripOff", &T::gripSlipOffDeg, 16.0f, "deg", 10.0f, 25.0f, searched, "and none above this"},
    {"spin", &T::spinDeg, 50.0f, "deg", 40.0f, 70.0f, searched, "beyond this body slip the car is spinning: catch it"},
    {"wideBrake", &T::wideBrakeM, 0.8f, "m", 0.5f, 20.0f, searched, "in grip, wider of the line than this in a bend: brake"},
    {"flickCooldown", &T::flickCooldownS, 1.0f, "s", 0.4f, 2.5f, searched, "between flicks into bends"},
    {"retapAfter", &T::retapAfterS, 0.2f, "s", 0.05f, 0.6f, searched, "tyres quiet this long in a held slide: tap the handbrake"},
    {"retap", &T::retapS, 0.15f, "s", 0.05f, 0.3f, searched, "that tap"},
    {"retapCooldown", &T::retapCooldownS, 0.6f, "s", 0.2f, 1.5f, searched, "between taps"},
    {"weakExit", &T::weakExitS, 0.6f, "s", 0.2f, 1.5f, searched, "nose this long barely into the bend: the slide is over"},
    {"bendScan", &T::bendScanM, 50.0f, "m", 20.0f, 80.0f, fixed, "the least line searched for the bend ahead (nodes stand up to 45 m apart on gentle arcs)"},
    {"turnScan", &T::turnScanM, 30.0f, "m", 10.0f, 60.0f, fixed, "the least line whose turn tells a bend's hand"},
    {"stuck", &T::stuckS, 1.5f, "s", 0.5f, 4.0f, fixed, "this long below 1 m/s: back out"},
    {"swing", &T::swingS, 1.5f, "s", 0.5f, 3.0f, searched, "after an S-bend's change of hands, a slide this long the wrong way round is swinging over"},
    {"noProgress", &T::noProgressS, 4.0f, "s", 2.0f, 8.0f, fixed, "this long without 3 m of progress along the line: back out"},
    {"back", &T::backS, 1.2f, "s", 0.5f, 3.0f, fixed, "how long it backs out"},
    {"wheelbase", &T::wheelbaseM, 2.6f, "m", 2.2f, 3.0f, fixed, "the car's, for the wheel angle that follows a curve"},
    {"fitLine", &T::fitLine, 0.0f, "switch", 0.0f, 1.0f, fixed, "drive a smooth curve fitted through the line's points instead of the polyline"},
};

// Every field has its row: a field left out would start uninitialised.
static_assert(sizeof(PilotTuning) == std::size(kSettings) * sizeof(float));

}  // namespace

// The members have no initialisers, so this loop is what gives them their values. It relies on the
// size check above: the class may hold nothing but floats, one per row. Since that check only
// compares totals, each row must also point at a different member.
PilotTuning::PilotTuning() {
    // The member pointer is applied to this object: for the row "grip" the statement amounts to
    // gripLateralMps2 = 5.0f.
    for (const PilotSetting& s : kSettings) this->*s.field = s.general;
}

// The span refers to the constant table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const PilotSetting> PilotTuning::settings() { return kSettings; }

// Walks the rows in order and returns the first whose name matches exactly, case included, or null
// when there is none. The pointer leads into the constant table, so callers may keep it, and must
// test it before use.
const PilotSetting* PilotTuning::find(std::string_view name) {
    for (const PilotSetting& s : kSettings) {
        // Compares the characters, not the addresses, because the left side is a string_view.
        if (name == s.name) return &s;
    }
    return nullptr;
}

// Works item by item and does not undo anything: in "grip=6,foo=1,top=30" the grip and top values
// are set and one problem is returned for foo. An empty result therefore means that everything
// given was read. When a name comes twice, the last value stays.
std::vector<std::string> PilotTuning::override(std::string_view settings) {
    // "name=value,name=value": a development knob for trying a driver's feel without a rebuild.
    std::vector<std::string> problems;
    size_t at = 0;
    while (at < settings.size()) {
        size_t end = settings.find(',', at);
        // The last item has no comma after it, so it runs to the end of the text. For
        // "grip=6,top=30" (13 characters) the first comma is at 6 and the next item starts at 7;
        // that one ends at 13, which moves the position to 14 and ends the loop.
        if (end == std::string_view::npos) end = settings.size();
        // Copied into a string because strtof below needs a terminating zero, which a piece of a
        // string_view does not have.
        const std::string item(settings.substr(at, end - at));
        at = end + 1;
        // Doubled or trailing commas are let through without a problem line.
        if (item.empty()) continue;
        // Splits at the first equals sign; a second one lands in the value and is refused there as
        // not a number.
        const size_t eq = item.find('=');
        if (eq == std::string::npos) {
            problems.push_back("'" + item + "' is not name=value");
            continue;
        }
        // The name is taken as written, without trimming: a space after a comma becomes part of
        // the name and the lookup fails.
        const PilotSetting* s = find(std::string_view(item).substr(0, eq));
        if (!s) {
            problems.push_back("no setting is called '" + item.substr(0, eq) + "'");
            continue;
        }
        char* stop = nullptr;
        const float v = std::strtof(item.c_str() + eq + 1, &stop);
        // Three ways to be refused: nothing was parsed ("grip="), something was left over after
        // the number ("grip=5m"), or the result is infinite or not a number. The last also catches
        // values too large for a float, such as "grip=1e99", which strtof returns as infinity. The
        // check comes before the write, so a refused item leaves the old value standing.
        if (stop == item.c_str() + eq + 1 || *stop != '\0' || !std::isfinite(v)) {
            problems.push_back("'" + item + "': the value is not a number");
            continue;
        }
        // The value is stored without holding it to the row's low and high. Clamping here would
        // break settings whose special value lies outside the span: steadySlipOpen uses 0 for "as
        // in tight ones", while its span is 10 to 32.
        this->*s->field = v;
    }
    return problems;
}

// Prints the current values, not the general ones, so overrides show up in it. The text begins
// "lookaheadBase=5,lookaheadPer=0.35" for an object nobody has changed.
std::string PilotTuning::describe() const {
    std::string out;
    char value[32];
    for (const PilotSetting& s : kSettings) {
        // Six significant digits hide the float's rounding, so 0.35f prints as 0.35 and not
        // 0.349999994. A value given with more digits comes back rounded to six. The longest
        // result of this format fits easily in the buffer.
        std::snprintf(value, sizeof value, "%.6g", static_cast<double>(this->*s.field));
        // The comma goes before an item, and only once there is text, so the list has none at
        // either end.
        out += (out.empty() ? "" : ",") + std::string(s.name) + "=" + value;
    }
    return out;
}
