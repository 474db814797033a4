// The credits of the about page, drawn in screen pixels with the skin's "CreditTitre" and
// "CreditText" styles, line by line about the middle of the screen. Runs while its object (the
// about panel) is up; the wording is scene data.
#pragma once

#include "engine/scene/Component.h"

#include <string>
#include <vector>

class CreditText : public engine::Component {
public:
    // Scene data.
    std::string gameName = "Vantorra";
    std::string developer;
    std::string contact;
    std::string composer;
    std::string contributorsTitle;
    std::string assetCredit;

    // Pixel sizes, set before the first frame from the screen's GUI ratio.
    int titleSize = 30;
    int textSize = 20;

    struct Line {
        int k;  // rows of 0.9 title sizes from the middle of the screen
        const char* style;
        std::string text;
    };
    std::vector<Line> lines() const;

    void onStart() override;
    void onGui() override;
};
