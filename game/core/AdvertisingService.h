// Stand-in for the advertising controller on the shared object "Admob": full-screen, banner,
// native and rewarded-video requests are logged and never shown, so no reward is ever granted.
#pragma once

#include "game/core/ServiceStandIn.h"

class AdvertisingService : public ServiceStandIn {
public:
    AdvertisingService() : ServiceStandIn("Admob") {}
    void preloadInterstitial() { request("preload full-screen"); }
    void showInterstitial(std::string_view placement = {}) { request("show full-screen", placement); }
    void showBanner() { request("show banner"); }
    void hideBanner() { request("hide banner"); }
    void showNative(std::string_view placement = {}) { request("show native", placement); }
    void showRewardedVideo(std::string_view placement = {}) { request("show rewarded video", placement); }
};
