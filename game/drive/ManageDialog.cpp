/*
 * Turns panels on and off through one private routine, show(), which the public show calls pass
 * through: it switches the other panels off, then the wanted one, then the drift canvas, and last
 * tells the adverts. Panels are held as handles that resolve() fills by name and may stay empty,
 * so the code tests each one before use. Other screens reach the switcher through callbacks that
 * FillLinks puts into a ScreenLinks; they hold a handle, not a pointer. Linking is done on
 * creation and again at start, for screens made in between.
 */
#include "game/drive/ManageDialog.h"

#include "game/core/AdvertisingService.h"
#include "game/core/Config.h"
#include "game/core/RatingPrompt.h"
#include "game/core/StartUp.h"
#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/drive/ScreenLinks.h"
#include "game/drive/ScreenServices.h"
#include "game/drive/WinGui.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioMixer.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

namespace {

// Searched again on each call and among inactive objects too. Null when the object or its service
// is absent, so callers must check.
AdvertisingService* ads(engine::Scene& scene) {
    engine::Object* o = scene.findIncludingInactive(StartUp::kAdmob);
    return o ? o->getComponentInChildren<AdvertisingService>(true) : nullptr;
}

}  // namespace

// Returns a reference so that resolve() can fill the handle in place. The default branch answers
// for the mission list and also for any value outside the named cases.
engine::Handle<engine::Object>& ManageDialog::slot(Panel p) {
    switch (p) {
        case kLoadingMission: return LoadingMission;
        case kPause: return PauseUI;
        case kWin: return WinUI;
        case kLost: return LostUI;
        case kPauseLowFps: return PauseLowFpsUI;
        default: return MissionsUI;
    }
}

// Casting const away changes nothing here: the other overload only picks a member and writes none.
const engine::Handle<engine::Object>& ManageDialog::slot(Panel p) const {
    return const_cast<ManageDialog*>(this)->slot(p);
}

engine::Object* ManageDialog::panel(Panel p) const { return slot(p).get(); }

ManageDialog* ManageDialog::Of(engine::Scene& scene) {
    engine::Object* o = scene.findIncludingInactive(kObjectName);
    return o ? o->getComponent<ManageDialog>() : nullptr;
}

// Fills only handles that are still empty, so scene data set by hand wins and repeated calls are
// harmless to it. It looks below this object first and then in the whole scene, inactive objects
// included, because a closed panel is switched off.
void ManageDialog::resolve() {
    auto byName = [this](engine::Handle<engine::Object>& h, std::string_view name) {
        if (h) return;
        engine::Object* o = object().findDescendant(name);
        if (!o) o = scene().findIncludingInactive(name);
        if (o) h = o->handle();
    };
    byName(Canvas, "Canvas");
    // The drift HUD is built by the car's layer and may come later than this object.
    byName(CanvasDrift, kCanvasDrift);
    // Slot and name share the index p, so kPanelNames must keep the order of the Panel values.
    for (int p = 0; p < kPanelCount; ++p) byName(slot(static_cast<Panel>(p)), kPanelNames[p]);
}

void ManageDialog::onCreate() {
    resolve();
    // The dialogs' glyphs are baked before any panel first opens: no frame of missing characters.
    if (auto* gui = engine().module<engine::ui::Gui>()) {
        for (const OneMission& m : Config.AllMissions) gui->registerText(m.line1);
        for (const char* t : {"- 任务 - 圈 : 时间 : 奖金 : +% 漂移点 在 赢得 漂移硬币 得到", "加载加油. 总距离 千米 最大速度 得到奖金: / 10",
                              ": 漂移点 > 重试任务 重来 终止任务 发生了严重的交通事故", "质量:低正常高 控制:陀螺仪按钮方向盘",
                              "你得到 金币 ! (奖金 : 没有足够的漂移点 时间到了! 你的车损坏得很严重...",
                              "幽灵车:开关 录制自由行 停止录制 录制中 录像已保存 回放"}) {
            gui->registerText(t);
        }
    }
    // A missing panel is only reported; show() skips empty handles and the other panels go on
    // working.
    for (int p = 0; p < kPanelCount; ++p) {
        if (!slot(static_cast<Panel>(p))) engine::logf(engine::LogLevel::Warning, "dialogs: no panel '{}'", kPanelNames[p]);
    }
    // The screens of this scene call back into the switcher, whoever links them later.
    ScreenLinks links;
    // The struct is fresh, so each test for an empty callback in FillLinks passes and all of them
    // get bound.
    FillLinks(links);
    MissionScreens::Link(scene(), links, /*onlyEmpty=*/true);
}

void ManageDialog::onEnable() { findTrigger(); }

// Keeps a collider once found. If the object or its collider is not there yet the handle stays
// empty, and the next call from onEnable or setEnable tries again.
void ManageDialog::findTrigger() {
    if (!m_curTrigger) {
        if (engine::Object* t = scene().findIncludingInactive(kCrashTrigger)) {
            if (auto* c = t->getComponent<engine::physics::Collider>()) m_curTrigger = c->handle();
        }
    }
}

void ManageDialog::onStart() {
    resolve();
    ScreenLinks links;
    FillLinks(links);
    MissionScreens::Link(scene(), links, /*onlyEmpty=*/true);
}

void ManageDialog::FillLinks(ScreenLinks& links) {
    // Leaves a callback that is already set alone. The lambda captures a handle instead of this,
    // so a call made after the switcher is gone does nothing.
    auto bind = [this](std::function<void(bool)>& fn, void (ManageDialog::*op)(bool)) {
        if (fn) return;
        engine::Handle<ManageDialog> self = handle<ManageDialog>();
        fn = [self, op](bool yes) {
            if (ManageDialog* d = self.get()) (d->*op)(yes);
        };
    };
    bind(links.showLoadingMission, &ManageDialog::showLoadingMission);
    bind(links.showWin, &ManageDialog::showWin);
    bind(links.showLost, &ManageDialog::showLost);
    bind(links.showPause, &ManageDialog::showPause);
    bind(links.showMissions, &ManageDialog::showMissions);
    if (!links.playSound) {
        // The screens' result sounds, as one-shots of the mixer (silent when a clip is unknown).
        engine::Engine* eng = &engine();
        // The mixer is asked for at each sound, so a missing mixer means silence and not a stale
        // pointer.
        links.playSound = [eng](std::string_view sound) {
            auto* mixer = eng->module<engine::audio::AudioMixer>();
            if (!mixer) return;
            if (auto clip = mixer->clip(sound)) mixer->playOneShot(clip);
        };
    }
}

// Returns the first panel found on, in Panel order. show() leaves at most one on, so the order
// matters only if something else switched panels directly.
int ManageDialog::shownPanel() const {
    for (int p = 0; p < kPanelCount; ++p) {
        if (isShown(static_cast<Panel>(p))) return p;
    }
    return kPanelCount;
}

bool ManageDialog::isShown(Panel p) const {
    engine::Object* o = panel(p);
    return o && o->activeSelf();
}

// Hiding one panel also switches off the others: showPause(false) while the win panel is up leaves
// no panel on and brings the drift canvas back.
void ManageDialog::show(Panel p, bool yes) {
    resolve();
    if (yes) {
        if (engine::Object* c = Canvas.get()) c->setActive(true);
    }
    // The others first: a panel switched on never shares the screen, even for one callback.
    for (int other = 0; other < kPanelCount; ++other) {
        if (other == p) continue;
        if (engine::Object* o = panel(static_cast<Panel>(other))) o->setActive(false);
    }
    if (engine::Object* o = panel(p)) o->setActive(yes);
    if (engine::Object* drift = CanvasDrift.get()) drift->setActive(!yes);
    advertise(p, yes);
}

void ManageDialog::showWin(bool yes) {
    show(kWin, yes);
    if (!yes) return;
    // A coin achievement earned by this win gets its celebration over the win screen.
    engine::Object* box = scene().findIncludingInactive(MissionScreens::kWinBox);
    // The flag is cleared before the celebration is scheduled, so showing the win panel again does
    // not start a second one.
    if (WinGui* win = box ? box->getComponent<WinGui>() : nullptr; win && win->HaveToShowAchievement) {
        win->HaveToShowAchievement = false;
        showAchievement();
    }
}

// Hiding a panel brings back the native advert and the banner; showing one asks for an
// interstitial and removes the banner. Without an advertising service nothing below runs, the
// level count and the rating prompt included.
void ManageDialog::advertise(Panel p, bool yes) {
    AdvertisingService* ad = ads(scene());
    if (p == kPauseLowFps || !ad) return;
    if (!yes) {
        ad->showNative();
        ad->showBanner();
        return;
    }
    // A win counts as a level, and so does a loss with curLostStyle 0.
    // ManageMission::TrafficTouched sets the style to 1, so a traffic loss is not counted.
    if (p == kWin || (p == kLost && Config.curLostStyle == 0)) {
        ++Config.curLevelNumber;
        if (auto* rating = scene().findObjectOfType<RatingPrompt>(true)) rating->ask();
    }
    // Indexed by the Panel value: a panel added or moved in the enum needs its entry moved here
    // too.
    static constexpr const char* kPlacement[kPanelCount] = {"119", "121", "122", "123", "", "124"};
    ad->showInterstitial(kPlacement[p]);
    ad->hideBanner();
}

engine::Object* ManageDialog::GetCanvasDrift() {
    if (!CanvasDrift) resolve();
    return CanvasDrift.get();
}

void ManageDialog::setEnable() {
    Config.curLostStyle = 0;
    // The car may have been made after the dialogs were switched on.
    findTrigger();
    if (engine::Component* t = m_curTrigger.get()) t->setEnabled(true);
    Config.isTriggerCar = false;
}

void ManageDialog::showAchievement() {
    // Delayed by kAchievementDelayS, 3 seconds after the win panel is asked for.
    invoke("ShowAchievmentNow", kAchievementDelayS, [this] { ShowAchievmentNow(); });
}

void ManageDialog::ShowAchievmentNow() {
    if (!engine().assets().has(kAchievement)) {
        engine::logf(engine::LogLevel::Warning, "dialogs: '{}' is not packaged", kAchievement);
        return;
    }
    // Set only once the asset is known to be packaged; hideAchievment clears it.
    activeAchievement = true;
    engine().assets().instantiate(scene(), kAchievement);
}
