/*
 * Runs the web client against a small socket server on its own thread, so real requests travel
 * over loopback without an outside network. get() hands back a request object that the tests poll
 * until it is done; one refused for its address is done already on return. The server sends the
 * same bytes whatever it is asked and keeps what it received, so a test can check both the parsed
 * reply and the raw request.
 */
#include "engine/services/WebClient.h"

#include "engine/services/CurlLibrary.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

using engine::WebClient;
using engine::WebRequest;

// A one-connection HTTP server on loopback that answers with a canned reply, or never answers.
class TinyServer {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back for
    // url(). Listening starts before the constructor returns, so a client may connect even before
    // the thread reaches accept.
    explicit TinyServer(std::string reply, bool silent = false) : m_reply(std::move(reply)), m_silent(silent) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        listen(m_fd, 1);
        m_thread = std::thread([this] { serve(); });
    }
    ~TinyServer() {
        // Wakes a thread still blocked in accept, which then fails and lets serve() return.
        // Closing the descriptor alone does not wake it on Linux, and the join would hang whenever
        // no client had connected.
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::string request() const { return m_request; }

private:
    void serve() {
        int c = accept(m_fd, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n > 0) m_request.assign(buf, static_cast<size_t>(n));
        if (m_silent) {
            // Holds the connection open well past the 300 ms limit the timeout test sets. The
            // destructor's join waits this out.
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        } else {
            // If the client has already hung up, the flag turns the broken pipe into an error
            // return instead of a signal that would end the test process.
            send(c, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
        }
        close(c);
    }
    std::string m_reply;
    bool m_silent;
    int m_fd = -1;
    int m_port = 0;
    std::string m_request;
    std::thread m_thread;
};

bool waitDone(const WebRequest& r) {
    // Gives up after about 10 s (1000 waits of 10 ms), so a stuck request fails its test instead
    // of hanging the run.
    for (int i = 0; i < 1000 && !r.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return r.isDone();
}

TEST(WebClient, GetsAReplyWithEscapedQuery) {
    TinyServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\n3;1;0");
    WebClient web;
    std::string url = WebClient::buildUrl(server.url("/stats"), {{"do", "visit&x=1"}, {"type", "安卓 1"}});
    auto r = web.get(url);
    ASSERT_TRUE(waitDone(*r));
    EXPECT_TRUE(r->ok()) << r->error();
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(r->text(), "3;1;0");
    // The & and = inside the value arrive as %26 and %3D, so they cannot split it into another
    // parameter. The closing space in the pattern is the one before the HTTP version, so nothing
    // may follow the query.
    EXPECT_NE(server.request().find("GET /stats?do=visit%26x%3D1&type=%E5%AE%89%E5%8D%93%201 "), std::string::npos)
        << server.request();
}

// The unreserved characters stay, every other byte (UTF-8 included) is %XX in capitals.
TEST(WebClient, EscapesAllButTheUnreservedCharacters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"AZaz09-._~", "AZaz09-._~"},
        {"", ""},
        {"a b+c/d?e#f", "a%20b%2Bc%2Fd%3Fe%23f"},
        {"%", "%25"},
        {"\x01\x7f\xff", "%01%7F%FF"},
        {"é", "%C3%A9"},
    };
    // The byte 0xFF is negative where char is signed, so it has to be treated as unsigned to come
    // out as %FF. The é is two bytes in UTF-8 and gives two escapes.
    for (const Case& c : cases) EXPECT_EQ(WebClient::escape(c.in), c.out) << c.in;
}

// The library is opened at the first request, not at start; one that is not there is named.
TEST(WebClient, TheHttpLibraryOpensOnDemandOrSaysWhyNot) {
    std::string why;
    EXPECT_FALSE(engine::CurlLibrary::open("libcurl-not-here.so.9", why));
    EXPECT_NE(why.find("libcurl-not-here.so.9"), std::string::npos) << why;
    // The failed open above must not spoil the real library, which still loads here and leaves no
    // reason behind.
    ASSERT_NE(engine::CurlLibrary::get(), nullptr) << engine::CurlLibrary::reason();
    EXPECT_TRUE(engine::CurlLibrary::reason().empty());
}

TEST(WebClient, FailuresEndTheRequestWithAnError) {
    WebClient web;
    auto file = web.get("file:///etc/passwd");
    // Refused for its scheme before any transfer, so there is nothing to wait for.
    EXPECT_TRUE(file->isDone());
    EXPECT_FALSE(file->ok());
    EXPECT_TRUE(file->text().empty());

    TinyServer notFound("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    auto r404 = web.get(notFound.url("/x"));
    ASSERT_TRUE(waitDone(*r404));
    // The exchange itself succeeded, but ok() also looks at the status; the 404 stays readable for
    // the caller.
    EXPECT_FALSE(r404->ok());
    EXPECT_EQ(r404->status(), 404);

    TinyServer silent("", true);
    auto slow = web.get(silent.url("/slow"), 300);
    ASSERT_TRUE(waitDone(*slow));
    EXPECT_FALSE(slow->ok());
    EXPECT_FALSE(slow->error().empty()) << "timed out";
}

// A request asked as https only is refused at once for an http address: the server never hears
// of it. Without the switch, the same address is fetched.
TEST(WebClient, AnHttpsOnlyRequestNeverGoesOutInTheClear) {
    WebClient web;
    {
        TinyServer server("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\n7");
        auto r = web.get(server.url("/stats"), 2000, /*httpsOnly=*/true);
        EXPECT_TRUE(r->isDone());
        EXPECT_FALSE(r->ok());
        EXPECT_NE(r->error().find("https"), std::string::npos) << r->error();
        // Gives a request sent by mistake time to arrive, so that the empty record below means
        // something.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(server.request().empty()) << server.request();
    }
    TinyServer server("HTTP/1.1 200 OK\r\nContent-Length: 1\r\nConnection: close\r\n\r\n7");
    auto plain = web.get(server.url("/stats"), 2000);
    ASSERT_TRUE(waitDone(*plain));
    EXPECT_TRUE(plain->ok()) << plain->error();
}

}  // namespace
