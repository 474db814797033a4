// The win screen's coin effect (packaged "AddCoins"): a handful of coins that fly up from the
// middle of the screen to the coin total in the card's lower left, then the object removes itself.
#pragma once

#include "engine/scene/Component.h"

class CoinBurst : public engine::Component {
public:
    static constexpr float kLifeS = 0.9f;
    static constexpr int kCoins = 6;
    float age = 0.0f;

    void onUpdate() override;
    void onGui() override;
};
