// The settings of the autopilot's hands, and the one table that names them: for each its name in
// trials, notes and verdicts, unit, general value, the span a search moves it in, and its meaning.
// The table fills the general settings; trials and course notes override them by name. Pure data;
// owned by a DriftPilot.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

class PilotTuning;

struct PilotSetting {
    const char* name;  // as written in trials, course notes and the verdict's "tuning"
    float PilotTuning::*field;
    float general;     // the value when no course note or trial says otherwise
    const char* unit;  // "share": a fraction of full travel; "switch": 0 off, 1 on
    float low, high;   // the span scripts/tune-pilot moves it in; notes may go past it
    bool searched;     // scripts/tune-pilot moves it
    const char* meaning;
};

class PilotTuning {
public:
    // The general settings.
    PilotTuning();

    static std::span<const PilotSetting> settings();
    static const PilotSetting* find(std::string_view name);

    // Sets settings from "name=value,..." (the form describe() writes). Returns what it could not
    // read, one line each; the rest are set.
    std::vector<std::string> override(std::string_view settings);
    // Every setting as "name=value,...", in the table's order.
    std::string describe() const;

    // Their meanings and units are the table's (PilotTuning.cpp; vantorra --pilot-settings).
    // Where the line is aimed at, and the pace.
    float lookaheadBaseM, lookaheadPerMps, lookaheadMaxM, gripLateralMps2, topSpeedMps;
    // When a slide starts, and the counter-steer.
    float driftRadiusM, driftMinSpeedMps, slipTargetDeg, flickS, counterSteerShare, holdCounterShare, holdSlipGain;
    // The steady slide of tight bends.
    float steadyRadiusM, steadySlipDeg, steadySlipGain, steadySwingRad, steadyDuty, steadyDutySlope, steadyOffLineM;
    float steadyTopMps, steadyTightR, steadyOpenR, steadySlipOpenDeg, steadyTopOpenMps, steadyFlow, steadySlipDamp;
    float steadyDampDuty, holdBaseRad, holdWideGain, holdHeadGain, holdPullMaxRad, holdPullRise, holdLatAcc;
    float holdLatOpenAcc, holdLatOpenR, holdDutySpeed, flickSpeedShare, flickWheelRad, holdTurnBackM, holdTurnAheadM;
    float smoothStepM;
    // The held slide of open bends.
    float holdDuty, holdDutySlope, holdCutDeg, holdDutyMin, flickDuty, holdWidePerM, holdWideSteer, holdWideDuty;
    float holdSpeedMargin, offLineM;
    // Grip, spins, re-taps and the slide's end.
    float gripSlipOnDeg, gripSlipOffDeg, spinDeg, wideBrakeM, flickCooldownS, retapAfterS, retapS, retapCooldownS;
    float weakExitS;
    // Reading the line, and getting unstuck.
    float bendScanM, turnScanM, stuckS, swingS, noProgressS, backS, wheelbaseM, fitLine;
};
