// Stand-in for the advertising controller on the shared object "Admob": full-screen, banner,
// native and rewarded-video requests are logged and never shown. A rewarded video answers after
// videoSeconds: watched only when videoWatched is set (off in play, so no reward is ever granted).
// The provider numbers a visit report may choose are the ones this controller knows.
#pragma once

#include "game/core/ServiceStandIn.h"

#include <functional>

class AdvertisingService : public ServiceStandIn {
public:
    // 0: the game's own (none shown); 1..5 the networks a reply may pick.
    static constexpr int kProviderCount = 6;
    static bool KnowsProvider(int p) { return p >= 0 && p < kProviderCount; }

    // Scene data of the stand-in: how long a video "plays" and whether it is watched to the end.
    float videoSeconds = 0.0f;
    bool videoWatched = false;

    AdvertisingService() : ServiceStandIn("Admob") {}
    void preloadInterstitial() { request("preload full-screen"); }
    void showInterstitial(std::string_view placement = {}) { request("show full-screen", placement); }
    void showBanner() { request("show banner"); }
    void hideBanner() { request("hide banner"); }
    void showNative(std::string_view placement = {}) { request("show native", placement); }
    // `done` is called once, with whether the video was watched to the end; never when this
    // object goes first (the scene was left).
    void showRewardedVideo(std::string_view placement, std::function<void(bool watched)> done);
};
