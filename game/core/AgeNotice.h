// Stand-in for the publisher's age-rating notice: the request is logged. The splash screen shows
// a fixed badge and texts of its own instead.
#pragma once

#include "game/core/ServiceStandIn.h"

class AgeNotice : public ServiceStandIn {
public:
    AgeNotice() : ServiceStandIn("AgeNotice") {}
    void show() { request("show age notice"); }
};
