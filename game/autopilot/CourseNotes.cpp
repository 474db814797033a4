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
    "driftRadius=400,driftMin=15.48,counter=0.5425,slipGain=1.462,holdDuty=1.836,"
    "holdDutyMin=0.4012,speedMargin=1.494,gripOn=3,gripOff=25,retapAfter=0.2665,"
    "retap=0.08917,holdCounter=0.5149,weakExit=0.8034,steadyR=200,steadySlip=31.94,"
    "steadySlipGain=2,steadySwing=0.2216,steadyOffLine=24.48,holdBase=-0.05,"
    "holdWide=0.05212,pullMax=5,holdDutySpeed=0.1,flickShare=0.6,holdTurnBack=0,"
    "holdTurnAhead=9.292,steadyTop=30,holdLatOpen=8,fitLine=1,flow=1",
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
    "lookaheadPer=0.3204,driftRadius=400,slip=13.92,offLine=5.566,spin=53.92,"
    "retapCooldown=0.7601,holdDutySlope=2.079,steadyR=120,steadySlip=30,steadySlipGain=2,"
    "steadyOffLine=10.91,pullMax=5,pullRise=0.8454,holdDutySpeed=0.1,holdTurnBack=0,"
    "holdTurnAhead=4,steadyTop=30,holdLatOpen=8.565,fitLine=1,flow=1",
    // 8 bridge
    "top=23.51,driftRadius=400,widePerM=0.04779,wideSteer=0.3043,offLine=4.374,"
    "gripOff=15.6,retapAfter=0.1279,retap=0.1604,holdCounter=0.5343,holdDutySlope=0.5,"
    "swing=1.823,steadyR=200,steadySlip=30,steadySlipGain=1.037,steadyOffLine=9.865,"
    "holdBase=0.2256,holdWide=0.05645,pullMax=5,pullRise=0.362,holdDutySpeed=0.1,"
    "holdTurnBack=0,holdTurnAhead=7.114,steadyTop=30,holdLatOpen=8,steadyTopOpen=18,"
    "fitLine=1,flow=1",
};

}  // namespace

const char* CourseNotes::forSpot(int spot) {
    return spot >= 1 && spot <= 8 ? kNotes[spot - 1] : "";
}
