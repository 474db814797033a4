/*
 * Stacks the speed plate, fuel gauge and missions button down the left edge, each placed from the
 * bottom of the one above, with sizes scaled by the width ratio.
 */
#include "game/ui/DashboardLayout.h"

#include <cmath>

DashboardLayout DashboardLayout::Compute(float widthRatio, const ScreenRect& rectPause) {
    const float r = widthRatio;
    const float w = r * 256.0f * 0.45f;
    const float h = r * 50.0f * 0.45f;
    DashboardLayout l;
    l.rectImgSpeed = {0.0f, rectPause.y + rectPause.height - 2.0f * r, w, h};
    l.tailleTexte = static_cast<int>(std::lround(r * 16.0f));
    l.fontDist = static_cast<int>(std::lround(static_cast<float>(l.tailleTexte) * 0.8f));
    l.fontMissions = static_cast<int>(std::lround(static_cast<float>(l.tailleTexte) * 1.1f));
    l.rectLabelSpeed = {w * 0.296875f, l.rectImgSpeed.y, 6.0f * static_cast<float>(l.tailleTexte), h};
    // At ratio 1, w is 115.2, so the fill runs from 26.1 to 110.25 px, 84.15 px wide.
    l.fillwaterMax = w * 0.95703125f;
    l.fillwaterMin = w * 0.2265625f;
    l.rectTexture = {0.0f, l.rectImgSpeed.y + h + 4.0f * r, w, h};
    l.rectTextureFill = {l.rectTexture.x + l.fillwaterMin, l.rectTexture.y, l.fillwaterMax - l.fillwaterMin, h};
    l.rectMissions = {0.0f, l.rectTexture.y + h + 4.0f * r, w, w * 0.5f};
    return l;
}
