// Stand-in for the cross-promotion panel on the shared object "IASController": requests to show
// or hide the panel are logged; no panel exists.
#pragma once

#include "game/core/ServiceStandIn.h"

class CrossPromotionService : public ServiceStandIn {
public:
    CrossPromotionService() : ServiceStandIn("IASController") {}
    void showPanel() { request("show panel"); }
    void hidePanel() { request("hide panel"); }
    void refreshBanners() { request("refresh banners"); }
};
