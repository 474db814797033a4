// Who pays for the bonus stars of the city (StarsMain on "MainStars"): each star hands itself in
// when the player's car takes it.
#pragma once

#include "engine/scene/Component.h"

class StarsOne;

class StarCollector : public engine::Component {
public:
    static constexpr const char* kMainStars = "MainStars";

    // Pays for the star once; false when it was already taken.
    virtual bool GetOneMore(StarsOne& star) = 0;
};
