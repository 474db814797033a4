// The main menu (on "Menu" in the menu scene): records and coins, options, about and quit
// panels switched by name, the welcome bonus, the once-per-run visit report, and the way into the
// city (a held background load with a Go button) and the garage. Draws its panels with the skin in
// the virtual GUI space; panel objects and pictures are scene data.
#pragma once

#include "game/ui/OptionsScreen.h"

#include "engine/scene/Sequence.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Object;
class SceneLoad;
class WebRequest;
namespace audio {
class AudioSource;
}
namespace ui {
class Gui;
}
}  // namespace engine
class AdvertisingService;

class Menu46 : public engine::Component {
public:
    // Panels (scene objects): shown and hidden by SelectUi.
    engine::Handle<engine::Object> uiMenu, uiOption, uiAbout, uiPub, uiPubIas, uiPubQuit, uiPubQuitYN, uiPubQuitYNR,
        uiLoading, uiAds, uiStoryMode, my3DModel, IASi6;
    // The picture behind the panels: background1 over the 3D set (may be see-through), background2
    // behind the full-screen pages.
    engine::render::TexturePtr background, background1, background2;
    engine::render::TexturePtr LargeIcon;                     // notification icon
    std::vector<engine::render::MaterialPtr> MatTransparent;  // get the see-through tinted reflective look
    engine::Handle<engine::audio::AudioSource> music;         // the menu music, shared with the garage
    std::string storyModeAppId;                               // the store page of the story-mode game

    // Every setting, over the options panel ("更多设置").
    OptionsScreen options;
    // Toggles and texts as shown.
    bool optSound = true;
    bool optLefthand = true;
    std::string KMtext, Speedtext, Startext, StarNbLabel;
    std::string Loading = "加载";
    bool FPS = false;
    // The loading page's buttons.
    bool BtGo = false, BtLoading = false, BtHome = false, BtPleasewait = false;

    // State.
    std::string StepDraw = "Menu";
    int StepLoading = 0;       // 0 idle, 1 loading, 2 ready (Go shown)
    int StepLoadingLabel = 0;  // 0..5
    float countLoadingLabel = 0.0f;
    bool showAdmobNow = false;
    bool HaveToRefreshAdsBackscreen = false;
    engine::Handle<engine::audio::AudioSource> audioClic;
    float AdSizeI6 = 0.0f;
    // The pending background load of the city, kept across the menu's life.
    static inline std::shared_ptr<engine::SceneLoad> loadingLevel;

    static constexpr float kLabelStepS = 0.2f;  // the loading label's beat
    static constexpr float kGoProgress = 0.8f;  // a held load is usable past this
    static constexpr int kWelcomeBonus = 1500;
    static constexpr float kAdsBackS = 1.5f;
    static constexpr std::string_view kStatPath = "/heli/version.php";
    static constexpr std::string_view kStatType = "vantorra";
    static constexpr long kStatTimeoutMs = 8000;

    // The reply of the visit report: line 1 the advertising provider, line 2 its frequency.
    struct StatReply {
        std::optional<int> provider;
        std::optional<int> frequency;  // only 1..4
    };
    static StatReply ParseStatReply(std::string_view text);
    // The visit report's address for a first run ("new") or a later one ("visit").
    static std::string StatUrl(std::string_view host, bool firstLaunch);

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onUpdate() override;
    void onGui() override;
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;

    // Buttons.
    void onClickLoading();
    void onClickPlay();
    void onClickPlayAbort();
    void onClickGarage();
    void onClickOption();
    void onClickAbout();
    void onClickPub();
    void onClickStoryMode();
    void onClickStoryLink();
    void onClickFB();
    void onClickBack();
    void onClickQuitYes();
    void onClickQuitNo();
    void onClickQuitRate();
    void onClickOptionSound();
    void onClickOptionLefthand();

    void SelectUi(std::string_view ui);
    void SelectUiMenu() { SelectUi("Menu"); }
    void SendStat();
    void SetNotification();
    engine::Sequence WaitForGetRequest(std::shared_ptr<engine::WebRequest> www, int type);
    // What a reply changes: the provider (stored when it differs) and the frequency (not stored).
    void ApplyStatReply(std::string_view text);
    void showAdmob();
    void hideAdmob();

private:
    void click();
    void keepMusicTime();
    void refreshTexts();
    void drawMain(engine::ui::Gui& gui);
    void drawOption(engine::ui::Gui& gui);
    void drawAbout(engine::ui::Gui& gui);
    void drawLoading(engine::ui::Gui& gui);
    void drawQuit(engine::ui::Gui& gui);
    void drawPage(engine::ui::Gui& gui, std::string_view title, std::string_view text);
    void screenView(std::string_view screen);
    void analyticsEvent(std::string_view category, std::string_view action);
    void publisherCall(std::string_view code);
    AdvertisingService* admob() const;

    engine::Handle<AdvertisingService> m_admob;
    float m_fps = 0.0f;
};
