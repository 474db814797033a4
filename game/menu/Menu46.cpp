/*
 * Runs the main menu: panels, settings switches, the background load of the city and the visit
 * report. SelectUi() switches panels by activating their objects and keeps the name in StepDraw,
 * which the back key and the dialogs consult. onGui() draws the active panels, and their buttons
 * call the onClick methods. A load moves StepLoading from 0 to 1 in onClickLoading() and to 2 in
 * onUpdate() once the scene is ready; onClickPlay() then lets it in, and onClickPlayAbort() drops
 * it and reloads the menu.
 */
#include "game/menu/Menu46.h"

#include "game/core/AdvertisingService.h"
#include "game/core/AnalyticsService.h"
#include "game/core/Config.h"
#include "game/core/PlayerOptions.h"
#include "game/core/Wallet.h"
#include "game/core/CrossPromotionService.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/core/Utils.h"
#include "game/menu/NotificationService.h"
#include "game/core/PublisherService.h"
#include "game/ui/ScreenPainter.h"

#include "engine/app/Engine.h"
#include "engine/base/JsonLine.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/WebClient.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

using engine::ui::Gui;
using R = engine::ui::Rect;

namespace {

constexpr int kBackgroundDepth = 6;  // under every panel
constexpr int kPanelDepth = 2;
constexpr int kQuitDepth = 0;  // over the main panel it leaves on screen

// Looks a service up by its object's name. Null when the object or the component is absent, so
// each caller tests the result and does without.
template <class Service>
Service* service(const engine::Scene& scene, std::string_view name) {
    engine::Object* o = scene.findIncludingInactive(name);
    return o ? o->getComponentInChildren<Service>(true) : nullptr;
}

void show(const engine::Handle<engine::Object>& h, bool on) {
    if (engine::Object* o = h.get()) o->setActive(on);
}

// Asks for the state in the hierarchy, so a panel under an inactive parent does not count as
// shown.
bool up(const engine::Handle<engine::Object>& h) {
    const engine::Object* o = h.get();
    return o && o->activeInHierarchy();
}

// A whole line as a decimal integer: surrounding blanks (and a carriage return from a server that
// ends lines in CR LF) are allowed, anything else makes it no integer.
std::optional<int> parseLine(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    // std::from_chars accepts a minus sign but no plus, so a plus is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The error code covers a line without digits and a number too large for int; the end test
    // refuses leftovers, as in "12abc".
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

// Reads the provider from the first line and an optional frequency from the second. "3\n2" gives
// provider 3 and frequency 2; "3\n9" gives provider 3 alone, as 9 is outside 1 to 4. Without a
// provider the second line is not looked at.
Menu46::StatReply Menu46::ParseStatReply(std::string_view text) {
    StatReply r;
    // A byte-order mark in front of the first line is the server's editor, not the number.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const size_t nl = text.find('\n');
    // Without a line break nl is npos, and substr() then takes the whole text.
    r.provider = parseLine(text.substr(0, nl));
    if (!r.provider || nl == std::string_view::npos) return r;
    std::string_view rest = text.substr(nl + 1);
    const std::optional<int> f = parseLine(rest.substr(0, rest.find('\n')));
    if (f && *f >= 1 && *f <= 4) r.frequency = f;
    return r;
}

// Slashes at the end of the host are dropped, so a stored host with or without them gives the same
// address.
std::string Menu46::StatUrl(std::string_view host, bool firstLaunch) {
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    return engine::WebClient::buildUrl(std::string(host) + std::string(kStatPath),
                                       {{"do", firstLaunch ? "new" : "visit"}, {"type", std::string(kStatType)}});
}

void Menu46::onCreate() {
    FPS = Config.DEBUG;
    showAdmobNow = false;
    StepLoading = 0;
    refreshTexts();
    optLefthand = Config.leftHand;
    // Config.muteAll is true while the sound is on, so it is copied without inversion; the stored
    // value is the other way round.
    optSound = Config.muteAll;
    // See-through, tinted and reflective: the showroom's glass.
    for (const engine::render::MaterialPtr& m : MatTransparent) {
        if (!m) continue;
        m->transparent = true;
        m->lit = true;
        m->doubleSided = true;
    }
}

// Builds the record and coin labels once, so drawing need not format them each pass. Call it
// again, or update the label concerned, when a value changes.
void Menu46::refreshTexts() {
    KMtext = fmt::format("总距离 : {:.1f} 千米", Config.DistanceKM);
    Speedtext = fmt::format("最高速度 : {} 千米/时", std::lround(Config.MaxSpeed * Config.SpeedAdjust));
    Startext = fmt::format("奖金找到 : {} / 10", SettingsKeys::findstars.read(engine().store()));
    StarNbLabel = Utils::FormatSpaceNumber(Config.COINS);
}

void Menu46::onStart() {
    engine::SettingsStore& store = engine().store();
    // The game carries no advertisements of its own: the switch is on at every start.
    Config.NOADS = true;
    SettingsKeys::noads.write(store, 1);
    store.save();

    // The stored mark lets the welcome bonus be paid once per settings store, not once per visit
    // to the menu.
    if (SettingsKeys::login.read(store) == 0) {
        // The coins and the paid mark in one save: a crash between two saves would pay twice.
        (void)Wallet::Earn(store, kWelcomeBonus, [](engine::SettingsStore& s) { SettingsKeys::login.write(s, 1); });
        // The label was written before the bonus: show what the player owns now.
        StarNbLabel = Utils::FormatSpaceNumber(Config.COINS);
    }

    // A ratio of 2 gives a width of 350, logged with a height of 560.
    AdSizeI6 = Config.WidthRatio * 175.0f;
    if (Config.DEBUG) Utils::Log(engine(), fmt::format("cross-promotion widget {:.0f} x {:.0f}", AdSizeI6, AdSizeI6 * 1.6f));

    // True means sound on here too, so this lifts the pause.
    if (Config.muteAll) StartUp::PauseAllAudio(engine(), false);

    if (engine::Object* clic = scene().findIncludingInactive(StartUp::kClicButton)) {
        if (auto* src = clic->getComponent<engine::audio::AudioSource>()) audioClic = src->handle<engine::audio::AudioSource>();
    }

    // The flag is set in Config before the request goes out, so returning to the menu in the same
    // run sends no second report.
    if (!Config.StatOnce) {
        Config.StatOnce = true;
        SendStat();
    }

    SelectUi("Menu");

    if (auto* ads = service<AdvertisingService>(scene(), StartUp::kAdmob)) m_admob = ads->handle<AdvertisingService>();
}

// Picks the music up at the position keepMusicTime() stored. A source that is already playing is
// left alone, so it does not jump.
void Menu46::onEnable() {
    engine::audio::AudioSource* m = music.get();
    if (!m || m->isPlaying() || Config.muteMusic) return;
    m->play();
    m->setTime(Config.AudioTime);
}

// Call before leaving for another scene. A source that is not playing returns early, so the last
// stored position is not overwritten.
void Menu46::keepMusicTime() {
    engine::audio::AudioSource* m = music.get();
    if (!m || !m->isPlaying()) return;
    Config.AudioTime = static_cast<float>(m->time());
    m->stop();
}

void Menu46::click() {
    if (engine::audio::AudioSource* c = audioClic.get()) c->play();
}

AdvertisingService* Menu46::admob() const { return m_admob.get(); }

void Menu46::showAdmob() {
    if (AdvertisingService* ads = admob()) ads->showBanner();
}

void Menu46::hideAdmob() {
    if (AdvertisingService* ads = admob()) ads->hideBanner();
}

void Menu46::screenView(std::string_view screen) {
    if (auto* a = service<AnalyticsService>(scene(), StartUp::kAnalytics)) a->screenView(screen);
}

void Menu46::analyticsEvent(std::string_view category, std::string_view action) {
    if (auto* a = service<AnalyticsService>(scene(), StartUp::kAnalytics)) a->event(fmt::format("{} / {}", category, action));
}

void Menu46::publisherCall(std::string_view code) {
    if (auto* p = service<PublisherService>(scene(), PublisherService::kObjectName)) p->call(code);
}

// Hides the panels, shows the named one and picks its background. "None" leaves them all hidden,
// and an unknown name does the same with a log line.
void Menu46::SelectUi(std::string_view ui) {
    // The quit dialog is drawn over whatever is up, so the panels stay as they are.
    if (ui != "Quit") {
        for (auto* h : {&uiMenu, &uiOption, &uiAbout, &uiPub, &uiLoading, &uiAds, &uiStoryMode, &IASi6, &my3DModel}) {
            show(*h, false);
        }
    }
    if (ui == "Menu") {
        show(uiMenu, true);
        show(IASi6, true);
        show(my3DModel, true);
        background = background1;
        // Set by the "Pub" panel and used up here: the banners are refreshed on the first return
        // to the main panel after it.
        if (HaveToRefreshAdsBackscreen) {
            if (auto* c = service<CrossPromotionService>(scene(), StartUp::kIASController)) c->refreshBanners();
            HaveToRefreshAdsBackscreen = false;
        }
        screenView("Main Menu");
    } else if (ui == "About") {
        show(uiAbout, true);
        background = background2;
        screenView("About");
    } else if (ui == "Option") {
        show(uiOption, true);
        background = background2;
        screenView("Option");
    } else if (ui == "StoryMode") {
        show(uiStoryMode, true);
        background = background1;
    } else if (ui == "Ads") {
        show(uiAds, true);
        background = background1;
        // This panel closes itself; onApplicationFocus() may end it sooner.
        invoke("SelectUiMenu", kAdsBackS, [this] { SelectUiMenu(); });
    } else if (ui == "Pub") {
        show(uiPub, true);
        show(uiPubIas, true);
        show(uiPubQuit, false);
        background = background2;
        HaveToRefreshAdsBackscreen = true;
    } else if (ui == "Loading") {
        show(uiLoading, true);
        background = background2;
    } else if (ui == "None") {
        background = background1;
    } else if (ui != "Quit") {
        Utils::Log(engine(), fmt::format("menu: no panel '{}'", ui));
    }
    StepDraw = std::string(ui);
}

void Menu46::onUpdate() {
    const float dt = engine().time().deltaTime();
    const float raw = engine().time().unscaledDeltaTime();
    // Smoothed rate: the first sample is taken whole, later ones move it by 5 percent of the
    // difference. From 60, one frame at 30 gives 58.5. The test on raw avoids dividing by zero.
    if (raw > 0.0f) m_fps = m_fps <= 0.0f ? 1.0f / raw : m_fps + (1.0f / raw - m_fps) * 0.05f;

    const engine::Input& in = engine().input();
    const bool back = in.backPressed() || in.padButtonDown(engine::PadButton::B) || in.padButtonDown(engine::PadButton::Back);
    // The options screen takes the key first, so one press does not also change the panel under
    // it.
    if (back && options.isOpen()) {
        // Escape ends a key capture on the screen itself; the rest goes back one step.
        if (!options.Capturing()) options.Back();
    } else if (back) {
        // Back asks to quit from the main or "Ads" panel, aborts a load in progress, and otherwise
        // returns to the main panel, which also closes the quit dialog.
        if (StepDraw == "Menu" || StepDraw == "Ads") {
            click();
            SelectUi("Quit");
        } else if (StepLoading != 0) {
            hideAdmob();
            onClickPlayAbort();
            // The abort has asked for the menu scene again and dropped the load, so the loading
            // step below is skipped.
            return;
        } else {
            click();
            SelectUi("Menu");
        }
    }

    if (StepLoading == 1) {
        // The banner is asked for once, on an update after the press, not in the click handler.
        if (showAdmobNow) {
            showAdmob();
            showAdmobNow = false;
        }
        countLoadingLabel += dt;
        if (countLoadingLabel > kLabelStepS) {
            countLoadingLabel = 0.0f;
            static constexpr const char* kLabels[] = {nullptr, "加载.", "加载..", "加载...", "加载..", "加载."};
            // The empty first entry keeps the previous text for one step; the dots then grow from
            // one to three and shrink again.
            if (const char* t = kLabels[StepLoadingLabel]) Loading = t;
            StepLoadingLabel = (StepLoadingLabel + 1) % 6;
        }
        // The scene is held back by allowActivation, so passing kGoProgress means ready to enter.
        // Go then replaces the progress bar.
        if (loadingLevel && loadingLevel->progress() > kGoProgress && Config.NOADS) {
            StepLoading = 2;
            BtGo = true;
            BtLoading = false;
        }
    }
}

void Menu46::onApplicationPause(bool paused) {
    // With the sound switched off, coming back to the application pauses the audio again.
    if (!paused && !Config.muteAll) StartUp::PauseAllAudio(engine(), true);
}

void Menu46::onApplicationFocus(bool) {
    if (StepDraw != "Ads") return;
    // Drops the pending timed return, which would otherwise call SelectUi("Menu") a second time,
    // perhaps over a panel opened since.
    cancelInvoke();
    SelectUiMenu();
}

// --- buttons ---

void Menu46::onClickLoading() {
    if (StepLoading != 0) return;  // a second press while the city is on its way
    publisherCall(PublisherService::kHideAgeNotice);
    if (AdvertisingService* ads = admob()) ads->preloadInterstitial();
    if (auto* c = service<CrossPromotionService>(scene(), StartUp::kIASController)) c->refreshBanners();
    screenView("Loading");

    click();
    SelectUi("Loading");
    showAdmobNow = true;
    // Set even if the scene turns out to be absent. In that case Go never appears, and Home or the
    // back key leads out through onClickPlayAbort().
    StepLoading = 1;
    StepLoadingLabel = 0;
    countLoadingLabel = 0.0f;
    keepMusicTime();
    BtGo = false;
    BtLoading = true;
    BtHome = true;
    BtPleasewait = false;

    // Loads beside the running menu; with activation refused, the city waits until onClickPlay()
    // allows it.
    loadingLevel = engine().scenes().loadAsync("FreeFlight");
    if (loadingLevel)
        loadingLevel->allowActivation = false;
    else
        Utils::Log(engine(), "menu: the city scene 'FreeFlight' is not there; nothing to load");
}

void Menu46::onClickPlay() {
    // Needs both the ready step and a held load. The load is released below, so a second press is
    // ignored.
    if (StepLoading != 2 || !loadingLevel) {
        Utils::Log(engine(), "menu: Go before the city is ready; ignored");
        return;
    }
    screenView("Ingame - FreeFlight");
    loadingLevel->allowActivation = true;
    loadingLevel.reset();
    hideAdmob();
    // With Go and Home gone, the panel shows the waiting text until the scene changes.
    BtGo = false;
    BtHome = false;
    BtPleasewait = true;
}

void Menu46::onClickPlayAbort() {
    publisherCall(PublisherService::kShowAgeNotice);
    // The held city is dropped before it wakes, or a later frame would carry the player into it.
    engine().scenes().cancelAsync();
    loadingLevel.reset();
    hideAdmob();
    // Loading the menu afresh resets the loading state through onCreate(), so no field is put back
    // by hand.
    engine().scenes().load("Menu");
}

void Menu46::onClickGarage() {
    // Tested before the music is stopped and the panels are hidden, so a build without the garage
    // keeps a working menu.
    if (!engine().scenes().has("Garage")) {
        Utils::Log(engine(), "menu: the garage is not in this build yet; staying in the menu");
        click();
        return;
    }
    keepMusicTime();
    SelectUi("None");
    engine().scenes().load("Garage");
}

void Menu46::onClickOption() {
    publisherCall(PublisherService::kHideAgeNotice);
    click();
    SelectUi("Option");
}

void Menu46::onClickBack() {
    publisherCall(PublisherService::kShowAgeNotice);
    click();
    SelectUi("Menu");
}

void Menu46::onClickAbout() {
    click();
    SelectUi("About");
}

void Menu46::onClickPub() {
    click();
    SelectUi("Pub");
}

void Menu46::onClickStoryMode() {
    click();
    SelectUi("StoryMode");
}

void Menu46::onClickQuitNo() {
    click();
    SelectUi("Menu");
}

void Menu46::onClickStoryLink() {
    analyticsEvent("Download StoryMode", "Get the StoryMode");
    if (auto* p = service<PublisherService>(scene(), PublisherService::kObjectName)) p->openStorePage(storyModeAppId);
}

void Menu46::onClickFB() {
    analyticsEvent("Developer page", "Developer page button");
    if (auto* p = service<PublisherService>(scene(), PublisherService::kObjectName)) {
        p->openWebPage(SettingsKeys::devpage.read(engine().store()));
    }
}

void Menu46::onClickQuitYes() { engine().quit(0); }

void Menu46::onClickQuitRate() {
    engine::SettingsStore& store = engine().store();
    // Written and saved only the first time, and before the store page takes the player out of the
    // game.
    if (SettingsKeys::already_rate.read(store) == 0) {
        SettingsKeys::already_rate.write(store, 1);
        store.save();
    }
    click();
    analyticsEvent("Rate", "Rate the game");
    if (auto* p = service<PublisherService>(scene(), PublisherService::kObjectName)) p->openStorePage(Config.BundleID);
}

// Expects optSound to hold the new state already. Sound on sets Config.muteAll to true, stores 0
// and lifts the pause; sound off does the opposite in all three.
void Menu46::onClickOptionSound() {
    Config.muteAll = optSound;
    click();
    engine::SettingsStore& store = engine().store();
    SettingsKeys::muteall.write(store, optSound ? 0 : 1);
    store.save();
    StartUp::PauseAllAudio(engine(), !optSound);
}

// Also runs after the switch has changed, but here Config and the store agree: 1 means
// left-handed.
void Menu46::onClickOptionLefthand() {
    Config.leftHand = optLefthand;
    click();
    engine::SettingsStore& store = engine().store();
    SettingsKeys::lefthand.write(store, optLefthand ? 1 : 0);
    store.save();
}

// --- visit report ---

void Menu46::SendStat() {
    // Reports a first launch or a later visit and hands the reply to WaitForGetRequest(). Without
    // a web client the run goes on with the provider it has.
    engine::SettingsStore& store = engine().store();
    const bool first = SettingsKeys::firstlaunch.read(store) == 0;
    // The mark is saved before the request, so a report that fails is not sent as a first launch
    // next time. The reminders are set up on this one occasion.
    if (first) {
        SettingsKeys::firstlaunch.write(store, 1);
        store.save();
        SetNotification();
    }
    auto* web = engine().module<engine::WebClient>();
    if (!web) {
        if (Config.DEBUG) Utils::Log(engine(), "Stat Error : no web client in this run");
        return;
    }
    const std::string url = StatUrl(SettingsKeys::stathost.read(store), first);
    engine().emit("visit_report", engine::JsonLine().add("do", first ? "new" : "visit"));
    // Over https only, redirects included: the reply chooses the advertising network.
    startSequence(WaitForGetRequest(web->get(url, kStatTimeoutMs, /*httpsOnly=*/true), first ? 0 : 1));
}

// The request is taken by value as a shared pointer, so it stays alive across the waits. type
// affects the log text alone: 0 for a first launch.
engine::Sequence Menu46::WaitForGetRequest(std::shared_ptr<engine::WebRequest> www, int type) {
    // Polled a frame at a time: a capturing condition held across this suspension crashed in
    // this compiler's coroutine code (GCC 12); a frame wait holds nothing.
    while (!www->isDone()) co_await engine::WaitFrames{1};
    // A failure leaves the provider and frequency as they were. An empty error text means a reply
    // did come, so its HTTP status is logged instead.
    if (!www->ok()) {
        if (Config.DEBUG) {
            Utils::Log(engine(), "Stat Error : " + (www->error().empty() ? fmt::format("HTTP {}", www->status()) : www->error()));
        }
        co_return;
    }
    if (Config.DEBUG) Utils::Log(engine(), type == 0 ? "Stat Ok : FirstLaunch" : "Stat Ok : ReLaunch");
    ApplyStatReply(www->text());
}

// Takes over the provider and frequency from the reply. Both are checked first, and a reply with
// an unknown provider is dropped whole, its frequency included.
void Menu46::ApplyStatReply(std::string_view text) {
    if (text.empty()) return;
    const StatReply reply = ParseStatReply(text);
    if (!reply.provider) {
        if (Config.DEBUG) Utils::Log(engine(), "Stat reply without a provider number; ignored");
        return;
    }
    if (!AdvertisingService::KnowsProvider(*reply.provider)) {
        engine::logf(engine::LogLevel::Warning, "visit report: provider {} is not one the game knows; kept {}", *reply.provider, Config.PubProvider);
        return;
    }
    // The store is saved only when the provider differs, so a repeated answer costs no write.
    if (*reply.provider != Config.PubProvider) {
        Config.PubProvider = *reply.provider;
        SettingsKeys::pubprovider.write(engine().store(), Config.PubProvider);
        engine().store().save();
    }
    // Kept in Config only; unlike the provider, it is not written to the store here.
    if (reply.frequency) Config.PubHz = *reply.frequency;
}

// Plans three reminders. In milliseconds 86400000 is one day, 604800000 seven days and 1209600000
// fourteen.
void Menu46::SetNotification() {
    auto* n = service<NotificationService>(scene(), NotificationService::kObjectName);
    if (!n) {
        Utils::Log(engine(), "menu: no notification service in this scene; no reminders");
        return;
    }
    static constexpr struct {
        int id;
        std::int64_t dueMs;
    } kReminders[] = {{456, 86400000}, {457, 604800000}, {458, 1209600000}};
    for (const auto& r : kReminders) n->schedule(r.id, "New Car!", "A new fantastic car is available!", r.dueMs, -1, LargeIcon);
}

// --- drawing ---

void Menu46::onGui() {
    auto* gui = engine().module<Gui>();
    if (!gui) return;
    // Begin() sets the depth for what follows and returns the size of the layout area, so it is
    // called again for each change of depth.
    const glm::vec2 v = ScreenPainter::Begin(*gui, kBackgroundDepth);
    if (background) gui->drawTexture({0, 0, v.x, v.y}, background, engine::ui::ScaleMode::ScaleAndCrop);

    ScreenPainter::Begin(*gui, kPanelDepth);
    // The panels' objects decide what is drawn, not StepDraw. That keeps the main panel visible
    // while StepDraw is "Quit".
    if (up(uiMenu)) drawMain(*gui);
    if (up(uiOption)) drawOption(*gui);
    if (up(uiAbout)) drawAbout(*gui);
    if (up(uiLoading)) drawLoading(*gui);
    if (up(uiPub)) drawPage(*gui, "更多游戏", "更多精彩游戏即将推出!");
    if (up(uiStoryMode)) drawPage(*gui, "故事模式", "在故事模式中继续你的警察生涯。");
    // Read on every pass, so a change in the options shows without reopening the menu.
    FPS = PlayerOptions::FpsLabelShown(engine());
    if (FPS) {
        ScreenPainter::Begin(*gui, kPanelDepth);
        gui->label({v.x * 0.5f - 60.0f, v.y - 22.0f, 120.0f, 20.0f}, fmt::format("{:.0f} fps", m_fps), "DialogSmall");
    }
    if (StepDraw == "Quit") drawQuit(*gui);
    if (options.isOpen() && StepDraw == "Option") options.Draw(*gui, engine(), kQuitDepth);
}

// Positions are taken from the right and bottom edges of the virtual size, so the groups keep
// their margins when the width changes.
void Menu46::drawMain(Gui& gui) {
    const glm::vec2 v = ScreenPainter::VirtualSize();
    gui.label({28, 10, 440, 58}, "VANTORRA", "MenuTitle");
    gui.label({32, 64, 420, 22}, "警车漂移 · 开放城市", "MenuCaption");

    const R coins{v.x - 236, 20, 212, 48};
    ScreenPainter::Frame(gui, coins, "DialogInset", 12);
    gui.box({coins.x + 8, coins.y + 8, 32, 32}, {}, "Coin");
    ScreenPainter::Label(gui, {coins.x + 44, coins.y, coins.width - 56, coins.height}, StarNbLabel, "DialogValue");

    const R rec{24, v.y - 160, 344, 136};
    ScreenPainter::Frame(gui, rec, "DialogInset", 12);
    const R tag{rec.x + 16, rec.y - 14, 108, 26};
    ScreenPainter::Frame(gui, tag, "DialogHeader", 10);
    ScreenPainter::Label(gui, tag, "我的记录", "MenuTag");
    const std::string* lines[] = {&KMtext, &Speedtext, &Startext};
    for (int i = 0; i < 3; ++i) {
        // Rows 38 high start at 14, 52 and 90, and the last ends at 128 inside the 136 high frame.
        ScreenPainter::Label(gui, {rec.x + 18, rec.y + 14 + i * 38.0f, rec.width - 30, 38}, *lines[i], "DialogText");
    }

    // A column 252 wide with a margin of 24; the two lower buttons fill it as 122 + 8 + 122.
    const float x = v.x - 276;
    if (ScreenPainter::Button(gui, {x, v.y - 250, 252, 90}, "开始游戏", "MenuPlay")) {
        onClickLoading();
        // The handler may have switched panels or asked for another scene, so the rest of this one
        // is not drawn.
        return;
    }
    if (ScreenPainter::Button(gui, {x, v.y - 148, 252, 56}, "车库", "ButtonBlue")) {
        onClickGarage();
        return;
    }
    if (ScreenPainter::Button(gui, {x, v.y - 80, 122, 56}, "选项", "ButtonGray")) {
        onClickOption();
        return;
    }
    if (ScreenPainter::Button(gui, {x + 130, v.y - 80, 122, 56}, "关于", "ButtonGray")) onClickAbout();
}

// Draws both switches from one table: each row points to its flag and to the method that applies
// it. On a click the flag is flipped first, because the handlers read the new value.
void Menu46::drawOption(Gui& gui) {
    const R c = ScreenPainter::Card(gui, 480, 300, "选项");
    struct Row {
        bool* on;
        const char* iconOn;
        const char* iconOff;
        const char* name;
        const char* textOn;
        const char* textOff;
        void (Menu46::*apply)();
    };
    const Row rows[] = {
        {&optSound, "IconSound", "IconSoundOff", "sound", "声音 : 开", "声音 : 关", &Menu46::onClickOptionSound},
        {&optLefthand, "IconLeftHand", "IconLeftHandOff", "lefthand", "左手模式 : 转向在左", "左手模式 : 转向在右",
         &Menu46::onClickOptionLefthand},
    };
    for (int i = 0; i < 2; ++i) {
        const Row& row = rows[i];
        // Rows are 76 high with a gap of 12, so they start at 48 and 136 and end at 212, above the
        // buttons at 226.
        const R box{c.x + 40, c.y + 48 + i * 88.0f, c.width - 80, 76};
        ScreenPainter::Frame(gui, box, "DialogInset", 10);
        ScreenPainter::Label(gui, {box.x + 96, box.y, box.width - 110, box.height}, *row.on ? row.textOn : row.textOff,
                             "DialogText");
        const R icon{box.x + 14, box.y + 8, 60, 60};
        const bool clicked = ScreenPainter::IconButton(gui, icon, *row.on ? row.iconOn : row.iconOff);
        ScreenPainter::Remember(row.name, icon);
        if (clicked) {
            *row.on = !*row.on;
            (this->*row.apply)();
        }
    }
    if (ScreenPainter::Button(gui, {c.x + 40, c.y + c.height - 74, 190, 54}, "更多设置", "ButtonGreen")) {
        click();
        // The options screen passes a value to set, not a flip. Going through the same handlers
        // keeps this panel's switches, Config and the store in step.
        options.hooks.setSound = [this](bool on) {
            optSound = on;
            onClickOptionSound();
        };
        options.hooks.setLeftHand = [this](bool left) {
            optLefthand = left;
            onClickOptionLefthand();
        };
        options.Open(engine());
    }
    if (ScreenPainter::Button(gui, {c.x + c.width - 230, c.y + c.height - 74, 190, 54}, "返回", "ButtonBlue")) {
        onClickBack();
    }
}

void Menu46::drawAbout(Gui& gui) {
    const glm::vec2 v = ScreenPainter::VirtualSize();
    if (ScreenPainter::Button(gui, {24, v.y - 76, 170, 54}, "关注我们", "ButtonGray")) {
        onClickFB();
        return;
    }
    if (ScreenPainter::Button(gui, {v.x - 194, v.y - 76, 170, 54}, "返回", "ButtonBlue")) onClickBack();
}

// The Bt flags choose what appears: the bar while loading, Go when ready, the waiting text after
// the press.
void Menu46::drawLoading(Gui& gui) {
    const glm::vec2 v = ScreenPainter::VirtualSize();
    const float mid = v.x * 0.5f;
    const R head{mid - 150, 34, 300, 48};
    ScreenPainter::Frame(gui, head, "DialogHeader", 14);
    ScreenPainter::Label(gui, head, "自由驾驶", "DialogTitle");
    const R track{mid - 210, v.y * 0.30f + 80, 420, 22};
    if (BtLoading) {
        // Left-aligned from a fixed point, so the growing dots do not shake the word.
        gui.label({mid - 48, v.y * 0.30f, 240, 60}, Loading, "MenuLoading");
        ScreenPainter::Frame(gui, track, "SliderTrack", 10);
        // A progress of 0.9 fills the bar, and 0.45 fills half. Without a load it stays empty.
        const float p = loadingLevel ? std::clamp(loadingLevel->progress() / 0.9f, 0.0f, 1.0f) : 0.0f;
        // The fill is at most 416 wide, so slivers under about 8 units are left out.
        if (p > 0.02f) {
            ScreenPainter::Frame(gui, {track.x + 2, track.y + 2, (track.width - 4) * p, track.height - 4}, "SliderFill", 8);
        }
    }
    if (BtGo) ScreenPainter::Label(gui, {mid - 200, v.y * 0.30f, 400, 60}, "准备就绪!", "DialogNumber");
    if (BtGo && ScreenPainter::Button(gui, {mid - 130, track.y - 14, 260, 84}, "GO", "MenuPlay")) {
        onClickPlay();
        return;
    }
    if (BtPleasewait) gui.label({mid - 200, track.y, 400, 44}, "请稍候...", "DialogTextCenter");
    gui.label({40, v.y - 140, v.x - 80, 30}, "提示 : 拉手刹让车尾滑出, 松开油门存入漂移点。", "DialogSmall");
    if (BtHome && ScreenPainter::IconButton(gui, {24, v.y - 84, 60, 60}, "IconHome")) onClickPlayAbort();
}

// Shared by two panels. The story page gets download and back buttons; the other has a single back
// button in the middle.
void Menu46::drawPage(Gui& gui, std::string_view title, std::string_view text) {
    const R c = ScreenPainter::Card(gui, 480, 250, title);
    ScreenPainter::Label(gui, {c.x + 24, c.y + 50, c.width - 48, 80}, text, "DialogTextCenter");
    const float y = c.y + c.height - 74;
    if (up(uiStoryMode)) {
        // On a card 480 wide, the two buttons of 180 leave 40 at each side and 40 between them.
        if (ScreenPainter::Button(gui, {c.x + 40, y, 180, 54}, "下载", "ButtonGreen")) {
            onClickStoryLink();
            return;
        }
        if (ScreenPainter::Button(gui, {c.x + c.width - 220, y, 180, 54}, "返回", "ButtonBlue")) onClickBack();
        return;
    }
    if (ScreenPainter::Button(gui, {c.x + (c.width - 190) * 0.5f, y, 190, 54}, "返回", "ButtonBlue")) onClickBack();
}

// Drawn last at the lowest depth, with a backdrop between the dialog and the panel left on screen.
void Menu46::drawQuit(Gui& gui) {
    ScreenPainter::Begin(gui, kQuitDepth);
    ScreenPainter::Backdrop(gui);
    const R c = ScreenPainter::Card(gui, 450, 230, "退出");
    ScreenPainter::Label(gui, {c.x + 20, c.y + 44, c.width - 40, 70}, "确定要退出游戏吗?", "DialogTextCenter");
    const float y = c.y + c.height - 78;
    // Three buttons of 126 with gaps of 14 start at 22, 162 and 302, leaving 22 at the right of
    // the 450 card.
    if (ScreenPainter::Button(gui, {c.x + 22, y, 126, 54}, "退出", "ButtonRed")) {
        onClickQuitYes();
        return;
    }
    if (ScreenPainter::Button(gui, {c.x + 162, y, 126, 54}, "评分", "ButtonGold")) {
        onClickQuitRate();
        return;
    }
    if (ScreenPainter::Button(gui, {c.x + 302, y, 126, 54}, "取消", "ButtonBlue")) onClickQuitNo();
}
