/*
 * Loads libcurl at run time and hands out its functions as plain pointers. The first get() or
 * reason() runs open() once through a function-local static, and the outcome, good or bad, is kept
 * for later calls. The pointers stay valid because a successfully opened handle is not closed.
 */
#include "engine/services/CurlLibrary.h"

#include <dlfcn.h>

namespace engine {
namespace {

// The soname of Debian's libcurl4, the OpenSSL build whose headers libcurl4-openssl-dev installs.
constexpr const char* kSoname = "libcurl.so.4";

// Fn is deduced from the pointer it fills, so that member's type must match the C function's
// signature; the cast cannot check it.
template <class Fn>
bool resolve(void* handle, const char* soname, const char* name, Fn& fn, std::string& why) {
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn) why = std::string(soname) + " has no " + name;
    return fn != nullptr;
}

struct System {
    std::optional<CurlLibrary> library;
    std::string why;
};

// Initialising the static is thread-safe: a second thread waits for the first. A failed open is
// remembered too, not tried again.
const System& systemLibrary() {
    static const System s = [] {
        System made;
        made.library = CurlLibrary::open(kSoname, made.why);
        return made;
    }();
    return s;
}

}  // namespace

std::optional<CurlLibrary> CurlLibrary::open(const char* soname, std::string& why) {
    void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* err = dlerror();
        why = err ? err : std::string("cannot open ") + soname;
        return std::nullopt;
    }
    CurlLibrary a;
    CURLcode (*globalInit)(long) = nullptr;
    // Stops at the first missing name, so why names that one. Nothing has been initialised yet, so
    // the handle can still be closed.
    if (!resolve(handle, soname, "curl_global_init", globalInit, why) || !resolve(handle, soname, "curl_easy_init", a.easyInit, why) ||
        !resolve(handle, soname, "curl_easy_setopt", a.easySetopt, why) ||
        !resolve(handle, soname, "curl_easy_perform", a.easyPerform, why) ||
        !resolve(handle, soname, "curl_easy_getinfo", a.easyGetinfo, why) ||
        !resolve(handle, soname, "curl_easy_cleanup", a.easyCleanup, why) ||
        !resolve(handle, soname, "curl_easy_strerror", a.easyStrerror, why)) {
        dlclose(handle);
        return std::nullopt;
    }
    // Left open and initialised for the life of the process: a request may still run at exit.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        why = std::string(soname) + ": curl_global_init failed";
        return std::nullopt;
    }
    return a;
}

const CurlLibrary* CurlLibrary::get() {
    const System& s = systemLibrary();
    return s.library ? &*s.library : nullptr;
}

const std::string& CurlLibrary::reason() { return systemLibrary().why; }

}  // namespace engine
