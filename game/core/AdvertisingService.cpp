#include "game/core/AdvertisingService.h"

#include <utility>

void AdvertisingService::showRewardedVideo(std::string_view placement, std::function<void(bool watched)> done) {
    request("show rewarded video", placement);
    if (!done) return;
    // Scheduled on this object: a scene left before the answer takes the answer with it.
    invoke("rewarded video", videoSeconds, [this, done = std::move(done)] { done(videoWatched); });
}
