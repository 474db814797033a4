/*
 * Passes requests from the mission screens to service components, looked up by object name on each
 * call, so no pointer is held between calls. Without the object or its component, a call ends
 * there. The audio pause goes to StartUp instead and depends on Config.muteAll.
 */
#include "game/drive/ScreenServices.h"

#include "game/core/AdvertisingService.h"
#include "game/core/AnalyticsService.h"
#include "game/core/Config.h"
#include "game/core/CrossPromotionService.h"
#include "game/core/StartUp.h"

#include "engine/scene/Scene.h"

#include <fmt/format.h>

#include <string>

namespace {

// Looks at inactive objects and their children too, so a service whose object is switched off is
// still found.
template <class Service>
Service* service(engine::Scene& scene, std::string_view name) {
    engine::Object* o = scene.findIncludingInactive(name);
    return o ? o->getComponentInChildren<Service>(true) : nullptr;
}

}  // namespace

void ScreenServices::AnalyticsEvent(engine::Scene& scene, std::string_view category, std::string_view action,
                                    std::string_view label) {
    if (auto* a = service<AnalyticsService>(scene, StartUp::kAnalytics)) {
        // An empty label drops the third part: "A" and "B" give "A / B", with no trailing slash.
        a->event(label.empty() ? fmt::format("{} / {}", category, action)
                               : fmt::format("{} / {} / {}", category, action, label));
    }
}

void ScreenServices::CrossPromotion(engine::Scene& scene, bool show) {
    if (auto* c = service<CrossPromotionService>(scene, StartUp::kIASController)) {
        if (show)
            c->showPanel();
        else
            c->hidePanel();
    }
}

void ScreenServices::Interstitial(engine::Scene& scene, std::string_view placement) {
    if (auto* ads = service<AdvertisingService>(scene, StartUp::kAdmob)) ads->showInterstitial(placement);
}

void ScreenServices::Banner(engine::Scene& scene, bool show) {
    if (auto* ads = service<AdvertisingService>(scene, StartUp::kAdmob)) {
        if (show)
            ads->showBanner();
        else
            ads->hideBanner();
    }
}

void ScreenServices::PauseAudio(engine::Scene& scene, bool paused) {
    // Pausing is unconditional; with Config.muteAll false, a request to resume leaves the audio as
    // it is.
    if (paused)
        StartUp::PauseAllAudio(scene.engine(), true);
    else if (Config.muteAll)
        StartUp::PauseAllAudio(scene.engine(), false);
}
