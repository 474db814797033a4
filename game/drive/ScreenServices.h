// The publisher's services as the mission screens use them: analytics events, the cross-promotion
// icon, full-screen advertisements and banners, and the global audio pause. Each finds its shared
// scene object by name and does nothing when the scene has none.
// Stateless; called by the screen components of this folder.
#pragma once

#include <string_view>

namespace engine {
class Scene;
}

class ScreenServices {
public:
    static void AnalyticsEvent(engine::Scene& scene, std::string_view category, std::string_view action,
                               std::string_view label = {});
    static void CrossPromotion(engine::Scene& scene, bool show);
    static void Interstitial(engine::Scene& scene, std::string_view placement);
    static void Banner(engine::Scene& scene, bool show);
    // Pauses all audio, or un-pauses it only when sound is on (Config.muteAll).
    static void PauseAudio(engine::Scene& scene, bool paused);
};
