// libcurl, opened on first use rather than linked: a start that makes no web request (the city, every
// headless run) never loads it or the TLS libraries behind it. Holds the few entry points WebClient
// calls; process-wide, opened once by whichever thread asks first (the web worker).
#pragma once

#include <curl/curl.h>

#include <optional>
#include <string>

namespace engine {

class CurlLibrary {
public:
    // The system's libcurl with its global state set up, or null when it cannot be opened (reason()).
    static const CurlLibrary* get();
    // Why get() gave null; empty otherwise.
    static const std::string& reason();
    // Opens and initialises the library of that soname; nullopt with why when it cannot.
    static std::optional<CurlLibrary> open(const char* soname, std::string& why);

    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    const char* (*easyStrerror)(CURLcode) = nullptr;
};

}  // namespace engine
