// Stand-in for the rate-this-game prompt: the request is logged; the prompt never opens, so the
// car it would reward stays locked.
#pragma once

#include "game/core/ServiceStandIn.h"

class RatingPrompt : public ServiceStandIn {
public:
    RatingPrompt() : ServiceStandIn("RatingPrompt") {}
    void ask() { request("ask for a rating"); }
};
