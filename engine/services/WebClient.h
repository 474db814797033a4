// HTTP(S) GET requests on one worker thread, polled from the main thread: the game starts a
// request, then checks isDone() each frame (or waits on it in a sequence). TLS is verified, only
// http and https are allowed, a request that starts on https is never redirected off it (one asked
// as httpsOnly never leaves https at all), replies are capped in size and time. An EngineModule
// owned by Engine.
#pragma once

#include "engine/app/EngineModule.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class WebRequest {
public:
    // True once the reply (or the failure) is in; the other fields are valid then.
    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    // Transport worked and the status is 2xx.
    bool ok() const { return isDone() && m_error.empty() && m_status >= 200 && m_status < 300; }
    long status() const { return isDone() ? m_status : 0; }
    const std::string& text() const { return m_body; }
    const std::string& error() const { return m_error; }
    const std::string& url() const { return m_url; }

private:
    friend class WebClient;
    std::string m_url;
    long m_timeoutMs = 0;
    bool m_httpsOnly = false;
    long m_status = 0;
    std::string m_body;
    std::string m_error;
    std::atomic<bool> m_done{false};
};

class WebClient : public EngineModule {
public:
    static constexpr long kDefaultTimeoutMs = 10000;
    static constexpr size_t kMaxReplyBytes = 1 << 20;  // a stats endpoint answers in bytes, not megabytes

    WebClient();
    ~WebClient() override;
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Queues a GET. A URL that is not http(s) fails at once (isDone, with an error); so does one
    // that is not https when httpsOnly.
    std::shared_ptr<WebRequest> get(std::string url, long timeoutMs = kDefaultTimeoutMs, bool httpsOnly = false);
    // base + "?" + key=value pairs, each key and value percent-encoded.
    static std::string buildUrl(std::string_view base, const std::vector<std::pair<std::string, std::string>>& query);
    static std::string escape(std::string_view s);
    size_t pending() const;
    void endFrame(Engine& engine) override;

private:
    void worker();
    void perform(WebRequest& r);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<WebRequest>> m_queue;
    bool m_stop = false;
    std::thread m_thread;
    std::vector<std::shared_ptr<WebRequest>> m_inflight;  // main thread only
};

}  // namespace engine
