// Stand-in for the publisher's platform calls on the scene object "Publisher": the age-rating
// notice switched by call code ("904" show, "905" hide), and store or web pages to open. On the
// desktop nothing opens; each request is logged and reported as a run event ("open_page").
#pragma once

#include "game/core/ServiceStandIn.h"

#include <string_view>

class PublisherService : public ServiceStandIn {
public:
    static constexpr std::string_view kObjectName = "Publisher";
    static constexpr std::string_view kShowAgeNotice = "904";
    static constexpr std::string_view kHideAgeNotice = "905";

    PublisherService() : ServiceStandIn("Publisher") {}
    void call(std::string_view code) { request("call", code); }
    // A store page by application identifier.
    void openStorePage(std::string_view appId);
    // A web page by its address (a deployment setting; empty: nothing to open).
    void openWebPage(std::string_view url);
};
