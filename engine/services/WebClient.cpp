/*
 * Runs GET requests one at a time on a worker thread. get() checks the URL and queues a shared
 * request; worker() takes it, perform() fills it through libcurl, and m_done is then set. That
 * release store, paired with the acquire in isDone(), hands the result to the main thread, so
 * nothing may write to a request after it. endFrame() drops finished requests and logs their
 * failures.
 */
#include "engine/services/WebClient.h"

#include "engine/base/Log.h"
#include "engine/services/CurlLibrary.h"

namespace engine {
namespace {

struct Sink {
    std::string* body;
    bool tooBig = false;
};

// Refuses the whole chunk that would pass the limit: with 1,040,000 bytes held, 16,384 more make
// 1,056,384, above 1,048,576. A reply of exactly the limit passes. Returning fewer bytes than
// given makes libcurl fail with a write error, and tooBig tells perform() the real cause.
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
    m_thread = std::thread([this] { worker(); });
}

// The flag is set under the mutex so the worker cannot miss it between testing its condition and
// going to sleep. The join waits for a transfer already running, which its own timeout bounds.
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
    // A refused request is finished here and enters neither list, so endFrame() does not log it a
    // second time.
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
    // Touched without the lock, so get() belongs on the main thread like endFrame().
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

// Counts requests still waiting; the one being performed has already left the queue.
size_t WebClient::pending() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

// RFC 3986: everything but the unreserved characters as %XX of its UTF-8 bytes.
std::string WebClient::escape(std::string_view s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        // Unsigned, because a negative char would give a negative index into kHex. Byte 0xC3
        // becomes "%C3": 0xC3 >> 4 is 12, 0xC3 & 15 is 3.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~';
        if (unreserved) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// "x?a=1" with the pair (b, "c d") gives "x?a=1&b=c%20d"; with no pairs the base comes back
// unchanged.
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
        // Runs without the lock, so get() is not held up by a transfer. The worker's own
        // shared_ptr keeps the request alive if the caller drops it.
        perform(*r);
        r->m_done.store(true, std::memory_order_release);
    }
}

void WebClient::perform(WebRequest& r) {
    // Opened here, on the worker, by the first request: a game that asks for nothing never loads it.
    const CurlLibrary* curl = CurlLibrary::get();
    if (!curl) {
        r.m_error = "no HTTP client (" + CurlLibrary::reason() + ")";
        return;
    }
    CURL* c = curl->easyInit();
    if (!c) {
        r.m_error = "no HTTP client";
        return;
    }
    Sink sink{&r.m_body};
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl->easySetopt(c, CURLOPT_URL, r.m_url.c_str());
    curl->easySetopt(c, CURLOPT_PROTOCOLS_STR, r.m_httpsOnly ? "https" : "http,https");
    // A redirect never downgrades: what started encrypted stays encrypted.
    curl->easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, r.m_httpsOnly || isHttps(r.m_url) ? "https" : "http,https");
    curl->easySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easySetopt(c, CURLOPT_MAXREDIRS, 3L);
    curl->easySetopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl->easySetopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl->easySetopt(c, CURLOPT_TIMEOUT_MS, r.m_timeoutMs);
    // Connecting gets at most five seconds of the total: 10000 gives 5000, 2000 stays 2000.
    curl->easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS, std::min(r.m_timeoutMs, 5000L));
    // Keeps libcurl from using signals for its timeouts, which do not suit a process with several
    // threads.
    curl->easySetopt(c, CURLOPT_NOSIGNAL, 1L);
    curl->easySetopt(c, CURLOPT_USERAGENT, "vantorra");
    curl->easySetopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl->easySetopt(c, CURLOPT_WRITEDATA, &sink);
    curl->easySetopt(c, CURLOPT_ERRORBUFFER, errbuf);
    CURLcode rc = curl->easyPerform(c);
    // An HTTP error such as 404 is still CURLE_OK here: m_error stays empty and ok() turns false
    // through the status. A failed transfer loses its partial body.
    if (rc != CURLE_OK) {
        r.m_error = sink.tooBig ? "reply larger than " + std::to_string(kMaxReplyBytes) + " bytes"
                                : (errbuf[0] ? std::string(errbuf) : curl->easyStrerror(rc));
        r.m_body.clear();
    } else {
        curl->easyGetinfo(c, CURLINFO_RESPONSE_CODE, &r.m_status);
    }
    curl->easyCleanup(c);
}

}  // namespace engine
