#include "engine/services/WebClient.h"

#include "engine/base/Log.h"

#include <curl/curl.h>

namespace engine {
namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

void ensureCurl() { static CurlGlobal global; }

struct Sink {
    std::string* body;
    bool tooBig = false;
};

size_t onData(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    size_t n = size * count;
    if (sink->body->size() + n > WebClient::kMaxReplyBytes) {
        sink->tooBig = true;
        return 0;  // aborts the transfer
    }
    sink->body->append(data, n);
    return n;
}

bool isHttps(std::string_view url) { return url.rfind("https://", 0) == 0; }

bool allowedScheme(std::string_view url) { return url.rfind("http://", 0) == 0 || isHttps(url); }

}  // namespace

WebClient::WebClient() {
    ensureCurl();
    m_thread = std::thread([this] { worker(); });
}

WebClient::~WebClient() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

std::shared_ptr<WebRequest> WebClient::get(std::string url, long timeoutMs, bool httpsOnly) {
    auto r = std::make_shared<WebRequest>();
    r->m_url = std::move(url);
    r->m_timeoutMs = timeoutMs > 0 ? timeoutMs : kDefaultTimeoutMs;
    r->m_httpsOnly = httpsOnly;
    if (!allowedScheme(r->m_url) || (httpsOnly && !isHttps(r->m_url))) {
        r->m_error = httpsOnly ? "only https requests are allowed here" : "only http and https requests are allowed";
        logf(LogLevel::Warning, "web: refused '{}': {}", r->m_url, r->m_error);
        r->m_done.store(true, std::memory_order_release);
        return r;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(r);
    }
    m_wake.notify_one();
    m_inflight.push_back(r);
    return r;
}

void WebClient::endFrame(Engine&) {
    // Failures are logged here, on the main thread, where the log's game clock may be read.
    std::erase_if(m_inflight, [](const std::shared_ptr<WebRequest>& r) {
        if (!r->isDone()) return false;
        if (!r->error().empty()) logf(LogLevel::Warning, "web: '{}' failed: {}", r->url(), r->error());
        return true;
    });
}

size_t WebClient::pending() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

std::string WebClient::escape(std::string_view s) {
    ensureCurl();
    char* e = curl_easy_escape(nullptr, s.data(), static_cast<int>(s.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

std::string WebClient::buildUrl(std::string_view base, const std::vector<std::pair<std::string, std::string>>& query) {
    std::string url(base);
    char sep = url.find('?') == std::string::npos ? '?' : '&';
    for (const auto& [k, v] : query) {
        url += sep;
        url += escape(k) + "=" + escape(v);
        sep = '&';
    }
    return url;
}

void WebClient::worker() {
    for (;;) {
        std::shared_ptr<WebRequest> r;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) {
                // Whatever is left ends as failed, so no caller waits forever.
                for (auto& q : m_queue) {
                    q->m_error = "cancelled at shutdown";
                    q->m_done.store(true, std::memory_order_release);
                }
                m_queue.clear();
                return;
            }
            r = m_queue.front();
            m_queue.pop_front();
        }
        perform(*r);
        r->m_done.store(true, std::memory_order_release);
    }
}

void WebClient::perform(WebRequest& r) {
    CURL* c = curl_easy_init();
    if (!c) {
        r.m_error = "no HTTP client";
        return;
    }
    Sink sink{&r.m_body};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_URL, r.m_url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, r.m_httpsOnly ? "https" : "http,https");
    // A redirect never downgrades: what started encrypted stays encrypted.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, r.m_httpsOnly || isHttps(r.m_url) ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, r.m_timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(r.m_timeoutMs, 5000L));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "vantorra");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        r.m_error = sink.tooBig ? "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes"
                                : (errbuf[0] ? std::string(errbuf) : curl_easy_strerror(rc));
        r.m_body.clear();
    } else {
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.m_status);
    }
    curl_easy_cleanup(c);
}

}  // namespace engine
