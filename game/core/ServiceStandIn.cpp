/*
 * Counts a request and logs it under the service's name.
 */
#include "game/core/ServiceStandIn.h"

#include "game/core/Utils.h"

#include "engine/app/Engine.h"

#include <fmt/format.h>

void ServiceStandIn::request(std::string_view what, std::string_view detail) {
    ++m_requests;
    // Without a detail the brackets are dropped; with one the line reads like "Publisher: call
    // (904)".
    if (detail.empty()) {
        Utils::Log(engine(), fmt::format("{}: {}", m_service, what));
    } else {
        Utils::Log(engine(), fmt::format("{}: {} ({})", m_service, what, detail));
    }
}
