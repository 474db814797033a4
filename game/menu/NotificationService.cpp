/*
 * Formats the whole reminder into one request text, then emits an event with fewer fields.
 */
#include "game/menu/NotificationService.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"

#include <fmt/format.h>

void NotificationService::schedule(int id, std::string_view title, std::string_view text, std::int64_t dueMs,
                                   std::int64_t intervalMs, const engine::render::TexturePtr& largeIcon) {
    request("schedule", fmt::format("{} \"{}\" \"{}\" in {} ms, repeat {}, icon {}", id, title, text, dueMs, intervalMs, largeIcon ? "yes" : "none"));
    // due_ms is a delay from now, not a clock time; text, interval and icon stay out.
    engine().emit("notification", engine::JsonLine().add("id", id).add("title", title).add("due_ms", dueMs));
}
