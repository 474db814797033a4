#include "game/menu/MenuTestSupport.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace {

using menu_test::MenuRun;
using menu_test::MenuRunDef;

// The first launch pays the welcome bonus, switches advertisements off and schedules the three
// new-car reminders; the second launch finds the bonus paid and schedules nothing.
TEST(Menu, WelcomeBonusAndRemindersComeOnceOverTwoStarts) {
    MenuRun m;
    EXPECT_EQ(Config.COINS, 1500);
    ASSERT_NE(m.menu(), nullptr);
    EXPECT_EQ(m.menu()->StarNbLabel, "1 500");
    EXPECT_TRUE(Config.NOADS);
    for (const char* id : {"\"id\":456,", "\"id\":457,", "\"id\":458,"}) EXPECT_EQ(m.events("notification", id), 1) << id;
    EXPECT_EQ(m.events("notification", "\"due_ms\":604800000"), 1);
    {
        auto disk = m.onDisk();
        EXPECT_EQ(SettingsKeys::coins.read(*disk), 1500);
        EXPECT_EQ(SettingsKeys::login.read(*disk), 1);
        EXPECT_EQ(SettingsKeys::noads.read(*disk), 1);
        EXPECT_EQ(SettingsKeys::firstlaunch.read(*disk), 1);
    }

    m.newRun();
    EXPECT_EQ(Config.COINS, 1500);
    EXPECT_EQ(m.menu()->StarNbLabel, "1 500");
    EXPECT_EQ(m.events("notification"), 0);
    EXPECT_EQ(SettingsKeys::coins.read(*m.onDisk()), 1500);
}

// However often the menu is entered in one run, one report goes out: "new" on the device's first
// run, "visit" on every later one.
TEST(Menu, OneVisitReportPerRunNewThenVisit) {
    MenuRunDef d;
    d.web = true;
    d.cityStages = 1;
    MenuRun m(d);
    for (int i = 0; i < 3; ++i) {
        m.eng->scenes().load("FreeFlight");
        m.frame();
        m.eng->scenes().load(i % 2 ? "Menu" : "menu");
        m.run(0.1);
        ASSERT_EQ(m.sceneName(), "menu");
    }
    EXPECT_EQ(m.events("visit_report"), 1);
    EXPECT_EQ(m.events("visit_report", "\"do\":\"new\""), 1);

    m.newRun();
    m.eng->scenes().load("Menu");
    m.run(0.1);
    m.eng->scenes().load("Menu");
    m.run(0.5);
    EXPECT_EQ(m.events("visit_report"), 1);
    EXPECT_EQ(m.events("visit_report", "\"do\":\"visit\""), 1);
    // The closed port is a failed request: logged, nothing changed.
    for (int i = 0; i < 500 && !m.logged("Stat Error : "); ++i) {
        m.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    EXPECT_TRUE(m.logged("Stat Error : ")) << "the refused request is reported";
    EXPECT_EQ(Config.PubProvider, 0);
}

TEST(Menu, VisitReportAddressKeepsTheHostAndFixesPathAndQuery) {
    struct Case {
        const char* host;
        bool first;
        const char* url;
    };
    const Case cases[] = {
        {"https://stats.example.org", true, "https://stats.example.org/heli/version.php?do=new&type=vantorra"},
        {"http://127.0.0.1:8080/", false, "http://127.0.0.1:8080/heli/version.php?do=visit&type=vantorra"},
    };
    for (const Case& c : cases) EXPECT_EQ(Menu46::StatUrl(c.host, c.first), c.url) << c.host;
}

// What a reply changes, from Config.PubProvider 0 and Config.PubHz 1.
TEST(Menu, VisitReplySetsProviderAndFrequencyOnlyWhenWellFormed) {
    struct Case {
        const char* name;
        const char* reply;
        int provider;  // Config.PubProvider after
        bool stored;   // "pubprovider" written and saved
        int hz;        // Config.PubHz after
    };
    const Case cases[] = {
        {"one line", "2", 2, true, 1},
        {"frequency out of range", "2\n9", 2, true, 1},
        {"both", "2\n3", 2, true, 3},
        {"same provider is not stored again", "0\n4", 0, false, 4},
        {"lines ending in CR LF, blanks", " 5 \r\n4\r\n", 5, true, 4},
        {"frequency not a number", "2\nfast", 2, true, 1},
        {"garbage", "<html>busy</html>", 0, false, 1},
        {"number then text", "2 ads\n3", 0, false, 1},
        {"empty first line", "\n3", 0, false, 1},
        {"too large", "99999999999\n3", 0, false, 1},
        {"empty", "", 0, false, 1},
    };
    for (const Case& c : cases) {
        MenuRun m;
        Config.PubProvider = 0;
        Config.PubHz = 1;
        m.menu()->ApplyStatReply(c.reply);
        EXPECT_EQ(Config.PubProvider, c.provider) << c.name;
        EXPECT_EQ(Config.PubHz, c.hz) << c.name;
        auto disk = m.onDisk();
        EXPECT_EQ(disk->typeOf("pubprovider") != engine::SettingsStore::Type::None, c.stored) << c.name;
        if (c.stored) {
            EXPECT_EQ(SettingsKeys::pubprovider.read(*disk), c.provider) << c.name;
        }
    }
}

// A report server on this machine that answers "2\n3": the menu's request carries the game's
// path and query, and the reply reaches Config and the store.
TEST(Menu, VisitReportReplyArrivesThroughTheWebClient) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    listen(fd, 1);
    std::string request;
    std::thread server([fd, &request] {
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0) return;
        char buf[2048];
        const ssize_t n = recv(c, buf, sizeof buf, 0);
        if (n > 0) request.assign(buf, static_cast<size_t>(n));
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\n2\n3";
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(c);
    });

    MenuRunDef d;
    d.web = true;
    d.statHost = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    MenuRun m(d);
    for (int i = 0; i < 500 && Config.PubProvider != 2; ++i) {
        m.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    shutdown(fd, SHUT_RDWR);
    server.join();
    close(fd);
    EXPECT_NE(request.find("GET /heli/version.php?do=new&type=vantorra "), std::string::npos) << request;
    EXPECT_EQ(Config.PubProvider, 2);
    EXPECT_EQ(Config.PubHz, 3);
    EXPECT_EQ(SettingsKeys::pubprovider.read(*m.onDisk()), 2);
    EXPECT_TRUE(m.logged("Stat Ok : FirstLaunch"));
}

}  // namespace
