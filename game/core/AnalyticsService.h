// Stand-in for the analytics service on the shared object "Analytics": screen views and events
// are logged and sent nowhere.
#pragma once

#include "game/core/ServiceStandIn.h"

class AnalyticsService : public ServiceStandIn {
public:
    AnalyticsService() : ServiceStandIn("Analytics") {}
    void screenView(std::string_view screen) { request("screen", screen); }
    void event(std::string_view name) { request("event", name); }
};
