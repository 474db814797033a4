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
    "grip=4.012,driftRadius=400,driftMin=7.067,slip=14.39,flick=0.2245,counter=0.4973,"
    "holdDutyMin=0.2335,gripOn=4.96,spin=40.98,retapAfter=0.2133,holdCounter=0.4993,"
    "holdDutySlope=1.539,swing=2.354,steadyR=200,steadySlip=21.24,steadySlipGain=2,"
    "steadyDuty=0.972,steadyOffLine=22.42,pullMax=5,holdLat=7.735,holdDutySpeed=0.1,"
    "flickShare=0.8062,flickWheel=0,holdTurnBack=2.143,holdTurnAhead=4,steadyTop=30,"
    "holdLatOpen=8,steadyTightR=43.75,flow=1,slipDamp=0.2557,dampDuty=0.5",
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
    "grip=4.012,driftRadius=400,driftMin=7.067,slip=14.39,flick=0.2245,counter=0.4973,"
    "holdDutyMin=0.2335,gripOn=4.96,spin=40.98,retapAfter=0.2133,holdCounter=0.4993,"
    "holdDutySlope=1.539,swing=2.354,steadyR=200,steadySlip=21.24,steadySlipGain=2,"
    "steadyDuty=0.972,steadyDutySlope=2.336,steadyOffLine=22.42,holdBase=0.07578,"
    "holdWide=0.05871,pullMax=5,holdLat=7.735,holdDutySpeed=0.1,flickShare=0.8062,"
    "flickWheel=0,holdTurnBack=2.143,holdTurnAhead=4,steadyTop=30,holdLatOpen=8,"
    "steadyTightR=43.75,flow=1,slipDamp=0.2557,dampDuty=0.5",
    // 8 bridge
    "grip=4.012,driftRadius=400,flick=0.2245,counter=0.4973,holdDutyMin=0.2335,"
    "spin=40.98,retapAfter=0.2133,holdCounter=0.4993,weakExit=0.6663,steadyR=200,"
    "steadySlip=21.24,steadySlipGain=2,steadyDuty=0.9565,steadyOffLine=22.42,pullMax=5,"
    "holdLat=7.735,holdDutySpeed=0.09951,flickWheel=0.0002526,holdTurnBack=0,"
    "holdTurnAhead=4,steadyTop=30,holdLatOpen=8,steadyTightR=40.82,flow=1,"
    "slipDamp=0.2557,dampDuty=0.5",
};

}  // namespace

const char* CourseNotes::forSpot(int spot) {
    return spot >= 1 && spot <= 8 ? kNotes[spot - 1] : "";
}
