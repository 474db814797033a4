/*
 * Turns a wish to open a store or web page into a counted request and an "open_page" event that
 * carries the identifier or address.
 */
#include "game/core/PublisherService.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"

void PublisherService::openStorePage(std::string_view appId) {
    request("open store page", appId);
    engine().emit("open_page", engine::JsonLine().add("store", appId));
}

void PublisherService::openWebPage(std::string_view url) {
    // An empty address still counts as a request but emits no event.
    if (url.empty()) {
        request("open web page", "no address set");
        return;
    }
    request("open web page", url);
    engine().emit("open_page", engine::JsonLine().add("web", url));
}
