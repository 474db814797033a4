// Base of the stand-ins for the publisher's services (advertising, analytics, cross-promotion,
// rating prompt, age notice): each request is logged when Config.DEBUG is set and nothing else
// happens. Lives on the shared scene objects that start-up creates.
#pragma once

#include "engine/scene/Component.h"

#include <string_view>

class ServiceStandIn : public engine::Component {
public:
    // How many requests this object received (tests and the run's report read it).
    int requestCount() const { return m_requests; }

protected:
    explicit ServiceStandIn(std::string_view service) : m_service(service) {}
    void request(std::string_view what, std::string_view detail = {});

private:
    std::string_view m_service;
    int m_requests = 0;
};
