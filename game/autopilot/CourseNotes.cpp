#include "game/autopilot/CourseNotes.h"

namespace {

// Index: mission spot - 1.
constexpr const char* kNotes[8] = {
    "",  // 1 docks
    // 2 speed
    "lookaheadMax=12.45,grip=5.55,driftRadius=325.7,gripOn=6.278,steadySlipGain=1.415,"
    "steadySwing=0.3611,holdBase=0.02455,pullRise=0.7332,flickShare=0.8507,"
    "steadyTightR=43.02",
    // 3 mountain
    "lookaheadMax=16.28,grip=6.351,top=20.08,driftRadius=288.8,gripOn=5.957,"
    "wideBrake=2.739,retapAfter=0.2006,flickCooldown=1.044,steadyR=65.89,"
    "steadySlip=29.05,steadyDutySlope=0.9683,steadyOffLine=5,holdBase=-0.05,"
    "holdWide=0.03899,holdHead=1.093,pullMax=0.1423,holdDutySpeed=0.2548,"
    "flickWheel=0.05244,holdTurnAhead=14.16,steadyTop=20.19,holdLatOpen=12.49",
    "",  // 4 car park
    // 5 church
    "lookaheadPer=0.1588,lookaheadMax=17.9,top=29.63,flick=0.4624,retapAfter=0.2608,"
    "flickCooldown=2.5,steadyR=75.15,steadySlipGain=1.296,steadySwing=0.2417,"
    "steadyDuty=0.7052,steadyDutySlope=1.648,steadyOffLine=17.17,holdBase=0.07427,"
    "holdWide=0,pullMax=0.2286,pullRise=0.3959,holdLat=8.147,holdDutySpeed=0.2298,"
    "flickShare=0.884,flickWheel=0.3628,holdTurnAhead=12.43,holdLatOpen=9.004,"
    "holdLatOpenR=30",
    // 6 home
    "lookaheadMax=11.72,driftRadius=94.45,retapAfter=0.05,flickCooldown=0.6888,"
    "steadySlip=23.13,steadySlipGain=1.752,steadySwing=0.1246,steadyDutySlope=1.091,"
    "steadyOffLine=7.226,holdBase=-0.02603,holdWide=0.01651,holdHead=0.6927,"
    "pullMax=0.3242,pullRise=0.1,holdLat=7.066,holdDutySpeed=0.3233,flickShare=0.8431,"
    "holdTurnAhead=20.2,holdLatOpen=10.15",
    // 7 forest
    "lookaheadPer=0.6,lookaheadMax=15.28,grip=6.052,top=18.81,driftRadius=400,"
    "flick=0.3586,wideBrake=0.5,retapAfter=0.09814,swing=1.704,steadyR=69.73,"
    "steadySlip=29.73,steadySlipGain=1.934,steadyDuty=0.5757,steadyDutySlope=4.434,"
    "steadyOffLine=15.59,holdBase=0.1364,holdWide=0.02253,holdHead=0.7329,pullRise=0.1,"
    "holdLat=9.327,holdDutySpeed=0.334,flickShare=0.6434,holdTurnAhead=14.38,"
    "holdLatOpen=10.83,holdLatOpenR=34.2",
    // 8 bridge
    "lookaheadPer=0.2404,lookaheadMax=15.22,grip=4.419,top=18,driftRadius=154.1,"
    "flick=0.4987,wideBrake=1.245,retapAfter=0.3173,flickCooldown=0.4596,"
    "steadySlip=23.39,steadySlipGain=1.19,steadyDuty=0.4635,steadyDutySlope=0.5,"
    "steadyOffLine=14.43,holdBase=0.07319,holdWide=0.04579,pullMax=0.03,holdLat=8.329,"
    "holdDutySpeed=0.3357,flickShare=0.6,steadyTop=22.8",
};

}  // namespace

const char* CourseNotes::forSpot(int spot) {
    return spot >= 1 && spot <= 8 ? kNotes[spot - 1] : "";
}
