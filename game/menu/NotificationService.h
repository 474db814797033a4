// Stand-in for the phone's local notifications on the scene object "Notifications": the desktop
// has no such service, so each scheduled notification is logged and reported as a run event
// ("notification"), and none is ever shown. The menu schedules the new-car reminders through it.
#pragma once

#include "game/core/ServiceStandIn.h"

#include "engine/render/Texture.h"

#include <cstdint>
#include <string>
#include <string_view>

class NotificationService : public ServiceStandIn {
public:
    static constexpr std::string_view kObjectName = "Notifications";

    NotificationService() : ServiceStandIn("Notifications") {}
    // dueMs from now; intervalMs -1: once.
    void schedule(int id, std::string_view title, std::string_view text, std::int64_t dueMs, std::int64_t intervalMs,
                  const engine::render::TexturePtr& largeIcon);
};
