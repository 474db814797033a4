#include "game/menu/MenuTestSupport.h"

#include "game/ui/Toast.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneManager.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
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

// A saved game found damaged at the next start comes back from its last good copy: the coins
// earned stay, the welcome bonus is not paid again, and the menu says what happened, once.
TEST(Menu, ADamagedSaveComesBackFromItsCopyWithANotice) {
    MenuRun m;
    Config.COINS += 700;
    SettingsKeys::coins.write(m.eng->store(), Config.COINS);
    ASSERT_TRUE(m.eng->store().save());
    const std::string file = m.eng->store().path();
    m.eng.reset();
    std::filesystem::remove(file + "-wal");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');

    m.newRun();
    EXPECT_EQ(Config.COINS, 2200);
    EXPECT_EQ(SettingsKeys::login.read(*m.onDisk()), 1);
    ASSERT_TRUE(Config.myToast);
    EXPECT_EQ(Config.myToast->toastText, Toast::kStoreRestored);
    EXPECT_TRUE(Config.myToast->shown());
    m.newRun();
    EXPECT_EQ(Config.COINS, 2200);
    EXPECT_NE(Config.myToast->toastText, Toast::kStoreRestored);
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
        {"a provider the game does not know", "99999\n3", 0, false, 1},
        {"negative provider", "-1", 0, false, 1},
        {"one past the last provider", "6\n2", 0, false, 1},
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

// A report server on this machine over plain http, ready to answer "2\n3": the report is refused
// before it leaves (the reply picks the advertising network, so it travels encrypted or not at
// all), the failure is logged and nothing changes.
TEST(Menu, AVisitReportIsNeverSentInTheClear) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    listen(fd, 1);
    std::atomic<bool> asked{false};
    std::thread server([fd, &asked] {
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0) return;
        asked = true;
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\n2\n3";
        send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(c);
    });

    MenuRunDef d;
    d.web = true;
    d.statHost = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    MenuRun m(d);
    for (int i = 0; i < 100 && !m.logged("Stat Error : "); ++i) {
        m.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    m.run(0.5);
    shutdown(fd, SHUT_RDWR);
    server.join();
    close(fd);
    EXPECT_FALSE(asked) << "the report reached the http server";
    EXPECT_TRUE(m.logged("Stat Error : "));
    EXPECT_EQ(Config.PubProvider, 0);
    EXPECT_EQ(m.onDisk()->typeOf("pubprovider"), engine::SettingsStore::Type::None);
}

}  // namespace
