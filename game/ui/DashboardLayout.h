// Where the dashboard column at the top left of the driving screen draws its pieces (GUI pixels,
// origin top-left): the speed plate, the fuel gauge and the missions button, from the width ratio
// and the pause button beside them. Pure; the dashboard and the on-screen controls both read it.
#pragma once

#include "game/ui/ScreenRect.h"

struct DashboardLayout {
    ScreenRect rectImgSpeed;     // speed plate
    ScreenRect rectLabelSpeed;   // speed text on the plate
    ScreenRect rectTexture;      // fuel gauge frame
    ScreenRect rectTextureFill;  // fuel gauge fill at a full tank
    ScreenRect rectMissions;     // missions button
    float fillwaterMin = 0.0f;   // px from the gauge's left edge where the fill starts
    float fillwaterMax = 0.0f;   // ... and where a full tank ends
    int tailleTexte = 16;        // font size of "GameLabelSpeed", px
    int fontDist = 13;           // "GameLabelDist"
    int fontMissions = 18;       // "MissionsBT"

    static DashboardLayout Compute(float widthRatio, const ScreenRect& rectPause);
};
