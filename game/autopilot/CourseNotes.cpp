#include "game/autopilot/CourseNotes.h"

namespace {

// Index: mission spot - 1.
constexpr const char* kNotes[8] = {
    "",  // 1 docks
    // 2 speed
    "lookaheadPer=0.4704,lookaheadMax=13.55,grip=7.006,top=22.18,driftRadius=400,"
    "driftMin=8.173,slip=8.498,flick=0.317,counter=0.481,holdDutyMin=0,offLine=5.219,"
    "gripOn=5.681,gripOff=18.45,spin=41.08,wideBrake=0.5,retapAfter=0.4827,retap=0.1155,"
    "retapCooldown=0.2,flickCooldown=1.008,holdCounter=0.5477,weakExit=1.499,swing=2.948,"
    "steadyR=160,steadySlip=19.8,steadySlipGain=3.32,steadySwing=0.7778,"
    "steadyDuty=0.9837,steadyDutySlope=4.678,steadyOffLine=21.65,holdBase=0.3042,"
    "holdWide=0,holdHead=2,pullMax=0.2185,pullRise=1.897,holdLat=8.684,"
    "holdDutySpeed=0.33,flickShare=0.879,flickWheel=0.2289,holdTurnBack=2.167,"
    "holdTurnAhead=14.52,steadyTop=25.93,holdLatOpen=10.37,holdLatOpenR=55.83,"
    "steadyTightR=44.9,steadyOpenR=109.1,fitLine=1,flow=1",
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
    "lookaheadPer=0.4498,lookaheadMax=12.68,top=31.73,driftRadius=225.6,flick=0.3298,"
    "offLine=5.088,gripOn=5.867,gripOff=12.26,spin=60.94,wideBrake=0.5,retap=0.1557,"
    "flickCooldown=0.4906,holdCounter=0.3151,weakExit=0.6311,swing=2.508,steadyR=183.9,"
    "steadySlip=19.8,steadySlipGain=2.5,steadySwing=0.98,steadyDuty=0.84,"
    "steadyDutySlope=5.58,holdBase=0.3,holdWide=0.04477,holdHead=2.79,pullMax=1,"
    "pullRise=5,holdLat=8.151,holdDutySpeed=0.4854,flickWheel=0.06577,holdTurnBack=5.183,"
    "holdTurnAhead=15.18,steadyTop=34,holdLatOpen=6.372,holdLatOpenR=52.97,"
    "steadyTightR=46.59,steadyOpenR=98.48",
};

}  // namespace

const char* CourseNotes::forSpot(int spot) {
    return spot >= 1 && spot <= 8 ? kNotes[spot - 1] : "";
}
