#!/usr/bin/env python3
"""Figures of a DriveTest driving log (the run's --json lines on stdin): 0-100 km/h time, top
speed, the longest continuous drift report and the lowest the car's up axis came (roll-over check)."""
import json
import sys

rows = [json.loads(line) for line in sys.stdin if '"event":"drive"' in line]
if not rows:
    sys.exit("drive_figures: no drive lines on stdin")
t100 = next((r["t"] for r in rows if r["speed_kmh"] >= 100.0), None)
run = best = 0.0
start = best_start = None
for r in rows:
    if r["drift"]:
        if run == 0.0:
            start = r["t"]
        run += 0.02
        if run > best:
            best, best_start = run, start
    else:
        run = 0.0
print("0-100 km/h: %s" % ("%.2f s" % t100 if t100 is not None else "not reached"))
print("top speed: %.1f km/h" % max(r["speed_kmh"] for r in rows))
print("longest drift: %.2f s%s" % (best, " from t = %.2f s" % best_start if best_start is not None else ""))
print("lowest up.y: %.3f" % min(r["up_y"] for r in rows))
