// The notice shown when a bonus star is collected: the coins won and the stars found so far.
// Made by StarsMain; removes itself 8 seconds after it was created.
#pragma once

#include "engine/scene/Component.h"

#include <string>

class FindBonus : public engine::Component {
public:
    static constexpr float kLifeS = 8.0f;
    std::string txtText;
    std::string txtText2;

    void onCreate() override;
    // Draws the panel (in the virtual GUI space, with the skin) while it is up.
    void onGui() override;
};
