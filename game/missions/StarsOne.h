// One bonus star of the city: a trigger volume that the player's car collects once per
// installation. Collected stars ("star-" + ID in the store) stay hidden for good.
// Belongs to the StarsMain on "MainStars", which pays for it.
#pragma once

#include "engine/base/Handle.h"
#include "engine/scene/Component.h"

class StarCollector;

class StarsOne : public engine::Component {
public:
    static constexpr const char* kPlayer = "Player";

    int ID = 0;  // unique per star: it names the star's key
    bool Available = true;
    engine::Handle<StarCollector> myStars;

    void onStart() override;
    void onTriggerEnter(engine::Object& other) override;

    // The player's car, or one of its colliders below it.
    static bool IsPlayer(const engine::Object& other);
};
