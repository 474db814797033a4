#include "game/garage/CamGarage.h"

#include "game/car/ReflectionCube.h"
#include "game/core/AdvertisingService.h"
#include "game/core/AnalyticsService.h"
#include "game/core/Config.h"
#include "game/core/PlayerOptions.h"
#include "game/core/Wallet.h"
#include "game/core/CrossPromotionService.h"
#include "game/core/PackagedAssets.h"
#include "game/core/SettingsKeys.h"
#include "game/core/StartUp.h"
#include "game/core/Utils.h"
#include "game/car/PaintedBody.h"
#include "game/garage/CarInfo.h"
#include "game/garage/ColorPicker.h"
#include "game/garage/GarageRules.h"
#include "game/garage/GarageShopMenu.h"
#include "game/garage/PaintMenu.h"
#include "game/garage/TexturePainter.h"
#include "game/core/PublisherService.h"
#include "game/ui/ScreenPainter.h"
#include "game/ui/Toast.h"

#include "engine/app/Engine.h"
#include "engine/base/Mathf.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/AssetRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Gui.h"

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <optional>
#include <cmath>
#include <filesystem>

using engine::ui::Gui;

namespace {

constexpr float kPi = engine::mathf::kPi;

template <class Service>
Service* service(const engine::Scene& scene, std::string_view name) {
    engine::Object* o = scene.findIncludingInactive(name);
    return o ? o->getComponentInChildren<Service>(true) : nullptr;
}

void show(const engine::Handle<engine::Object>& h, bool on) {
    if (engine::Object* o = h.get()) o->setActive(on);
}

void play(const engine::Handle<engine::audio::AudioSource>& h) {
    if (engine::audio::AudioSource* s = h.get()) s->play();
}

float ease(float s) { return (1.0f - std::cos(s)) * 0.5f; }

// Along the arc between two points seen from the origin, the length blended on the way: the
// camera swings round the car instead of cutting through it.
glm::vec3 slerpPoint(const glm::vec3& a, const glm::vec3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-5f || lb < 1e-5f) return glm::mix(a, b, t);
    const glm::vec3 da = a / la, db = b / lb;
    const float cosO = glm::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float o = std::acos(cosO);
    glm::vec3 d;
    if (o < 1e-4f) {
        d = glm::normalize(glm::mix(da, db, t));
    } else {
        const float s = std::sin(o);
        d = da * (std::sin((1.0f - t) * o) / s) + db * (std::sin(t * o) / s);
    }
    return d * (la + (lb - la) * t);
}

glm::quat lookFrom(const glm::vec3& from, const glm::vec3& to) { return engine::quat::lookRotation(to - from); }

}  // namespace

// --- life ---

void CamGarage::onCreate() {
    show(FPS, PlayerOptions::FpsLabelShown(engine()));
    show(CanvasCAR, true);
    for (auto* c : {&CanvasTIRE, &CanvasSMOKE, &CanvasBUY, &CanvasPAINT}) show(*c, false);
    allCars.resize(kCarCount);
    allPoints.resize(kCarCount, pointOff);
    ActiveSmokeColor(false);

    if (engine::Object* clic = scene().findIncludingInactive(StartUp::kClicButton)) {
        if (auto* src = clic->getComponent<engine::audio::AudioSource>()) audioClic = src->handle<engine::audio::AudioSource>();
    }

    // The waiting periods count from the first opening of the garage on this device.
    engine::SettingsStore& store = engine().store();
    const std::optional<double> first = GarageRules::ParseFirstLaunch(SettingsKeys::secfirstlaunch.read(store));
    if (first) {
        m_timeFirstLaunch = *first;
    } else {
        // Unset, or text that is no time: this opening is the first.
        const std::string text = GarageRules::FormatFirstLaunch(GarageRules::SecondsNow());
        m_timeFirstLaunch = GarageRules::ParseFirstLaunch(text).value_or(0.0);  // as later openings will read it
        SettingsKeys::secfirstlaunch.write(store, text);
        store.save();
    }

    m_rotateView.y = 205.0f;
    m_lastrotateView = m_rotateView;
    m_distance = CarViewDistance();
    m_backwardUp = glm::normalize(glm::vec3(0.0f, std::sin(m_angleDefault * engine::mathf::kDeg2Rad), -1.0f));
    m_normalCam = orbit(m_rotateView);
    m_countViewMove = kPi;
    object().transform().setPositionAndRotation(m_normalCam, lookFrom(m_normalCam, CarViewLook(m_normalCam)));

    // The colour-pick widget: a tenth of the screen's width in the top-right corner.
    m_sizeColorPick = 0.1f * static_cast<float>(engine().screen().width);
    m_sizeColorPickBig = 2.5f * m_sizeColorPick;
    m_sizeColorPickBigDIV2 = m_sizeColorPickBig * 0.5f;
    m_paddingColorPick = 0.2f * m_sizeColorPick;

    show(waitOverlay, false);
    if (PaintMenu* paint = myPainter.get()) {
        if (TexturePainter* p = paint->myTexturePainter.get()) p->object().setActive(false);
    }
    if (auto* c = service<CrossPromotionService>(scene(), StartUp::kIASController)) c->refreshBanners();
}

void CamGarage::onStart() {
    if (auto* a = service<AnalyticsService>(scene(), StartUp::kAnalytics)) a->screenView("Garage");
    if (Config.muteAll) StartUp::PauseAllAudio(engine(), false);
    RefreshCoinUI();

    m_currentCar = std::clamp(Config.CAR, 1, kCarCount) - 1;
    if (!allCars[static_cast<size_t>(m_currentCar)].get()) makeCar(m_currentCar);
    allPoints[static_cast<size_t>(m_currentCar)] = pointOn;
    updateCarInfo();
    startSequence(InstantiateOverTime());

    if (auto* gui = engine().module<Gui>()) {
        for (auto* canvas : {&CanvasTIRE, &CanvasSMOKE}) {
            auto* menu = canvas->get() ? canvas->get()->getComponent<GarageShopMenu>() : nullptr;
            for (const auto& it : menu ? menu->items : std::vector<GarageShopMenu::Item>{}) gui->registerText(it.name);
        }
        gui->registerText("加速极速操控解锁开始游戏返回轮胎烟雾喷漆金币等待观看视频未已免费评分更新商店");
        gui->registerText(PaintMenu::AllTexts());
    }
}

void CamGarage::onEnable() {
    engine::audio::AudioSource* m = music.get();
    if (!m || m->isPlaying() || Config.muteMusic) return;
    m->play();
    m->setTime(Config.AudioTime);
}

void CamGarage::onApplicationPause(bool paused) {
    if (!paused && !Config.muteAll) StartUp::PauseAllAudio(engine(), true);
}

engine::Sequence CamGarage::InstantiateOverTime() {
    // The shown car first; the rest a frame later, so the garage opens without waiting for ten.
    co_await engine::WaitFrames{1};
    for (int i = 0; i < kCarCount; ++i) {
        if (allCars[static_cast<size_t>(i)].get()) continue;
        if (engine::Object* car = makeCar(i)) car->setActive(false);
    }
}

engine::Object* CamGarage::makeCar(int slot) {
    engine::Object* car = engine().assets().instantiate(scene(), PackagedAssets::carModel(slot + 1));
    if (!car) {
        Utils::Log(engine(), fmt::format("garage: no car model {}", PackagedAssets::carModel(slot + 1)));
        return nullptr;
    }
    if (engine::Object* spot = carSpot.get()) car->setParent(spot, false);
    allCars[static_cast<size_t>(slot)] = car->handle();
    return car;
}

engine::Object* CamGarage::shownCar() const {
    if (m_currentCar < 0 || m_currentCar >= static_cast<int>(allCars.size())) return nullptr;
    return allCars[static_cast<size_t>(m_currentCar)].get();
}

CarInfo* CamGarage::shownCarInfo() const {
    engine::Object* car = shownCar();
    return car ? car->getComponent<CarInfo>() : nullptr;
}

void CamGarage::saveStore() { engine().store().save(); }

void CamGarage::click() { play(audioClic); }

void CamGarage::toast(std::string_view msg) {
    if (Toast* t = Config.myToast.get())
        t->showToast(msg);
    else
        Utils::Log(engine(), fmt::format("garage: {}", msg));
}

// --- catalogue ---

void CamGarage::selectShownCar() {
    Config.CAR = m_currentCar + 1;
    SettingsKeys::car.write(engine().store(), Config.CAR);
}

void CamGarage::updateCarInfo() {
    cancelInvoke();
    m_calculUnlockTime = false;
    show(lockOverlay, false);
    show(waitOverlay, false);
    CarInfo* info = shownCarInfo();
    if (!info) return;
    engine::SettingsStore& store = engine().store();

    // The reward for rating the game.
    if (SettingsKeys::isCanShow.read(store) != 0 && info->ID == "car9") {
        selectShownCar();
        SettingsKeys::iap(info->ID).write(store, 1);
        saveStore();
    }
    if (info->ID == "car5") {
        if (auto* ads = service<AdvertisingService>(scene(), StartUp::kAdmob)) ads->showInterstitial("garage");
    }

    show(guiColorPick, info->canColor && StepView == kViewCar);
    progressAcc = std::clamp(info->Acc100, 0.0f, 100.0f);
    progressSpeed = std::clamp(info->Speed100, 0.0f, 100.0f);
    progressHand = std::clamp(info->Hand100, 0.0f, 100.0f);
    txtStarU = Utils::FormatSpaceNumber(info->StarToUnlock);
    const bool owned = SettingsKeys::iap(info->ID).read(store) != 0;

    if (info->TimeToUnlock) {
        m_timeNow = GarageRules::SecondsNow();
        const double elapsed = m_timeNow - m_timeFirstLaunch;
        // The continue button follows the lock here too: coming from a locked car it would
        // otherwise stay hidden on a car that is ready to drive.
        if (GarageRules::IsAvailable(*info, owned, elapsed)) {
            show(m_BtnJiXu, true);
            CustumViewDisableBT(false);
            selectShownCar();
            saveStore();
        } else {
            show(m_BtnJiXu, false);
            CustumViewDisableBT(true);
            m_calculUnlockTime = true;
            m_timeLeft = GarageRules::WaitLeft(*info, elapsed);
            m_tmpCountSec = 0.0f;
            txtTimeUnlock = GarageRules::Countdown(m_timeLeft);
            delayLockTimeTrue();
        }
    } else if (!GarageRules::IsAvailable(*info, owned, 0.0)) {
        CustumViewDisableBT(true);
        delayLockTrue();
        show(m_unLockCoin, !info->isCanShowVideoWithCar);
        show(m_videoWithCarBtn, info->isCanShowVideoWithCar);
    } else {
        show(m_BtnJiXu, true);
        CustumViewDisableBT(false);
        selectShownCar();
        saveStore();
    }
    ChangeTire(Config.TIRE);
    SetMainTexture();
}

void CamGarage::delayLockTrue() {
    show(m_BtnJiXu, false);
    show(lockOverlay, true);
}

void CamGarage::delayLockTimeTrue() { show(waitOverlay, true); }

void CamGarage::PreviousCar() { switchCar(-1); }

void CamGarage::NextCar() { switchCar(1); }

// The browse stops at both ends and ignores a press while a switch is still running.
void CamGarage::switchCar(int delta) {
    click();
    const int next = m_currentCar + delta;
    if (m_carStep != 0 || next < 0 || next >= static_cast<int>(allCars.size())) return;
    const int old = m_currentCar;
    m_currentCar = next;
    m_carStep = delta < 0 ? 1 : 2;
    m_carCountScale = 0.0f;
    if (!shownCar()) makeCar(m_currentCar);
    if (engine::Object* car = shownCar()) {
        car->setActive(true);
        car->transform().setLocalScale(glm::vec3(0.0f));
    }
    allPoints[static_cast<size_t>(m_currentCar)] = pointOn;
    allPoints[static_cast<size_t>(old)] = pointOff;
    updateCarInfo();
}

void CamGarage::updateSwitch(float dt) {
    if (m_carStep != 1 && m_carStep != 2) return;
    const int oldSlot = m_carStep == 1 ? m_currentCar + 1 : m_currentCar - 1;
    engine::Object* old = oldSlot >= 0 && oldSlot < static_cast<int>(allCars.size()) ? allCars[static_cast<size_t>(oldSlot)].get() : nullptr;
    engine::Object* now = shownCar();
    m_carCountScale += dt * m_speed;
    if (m_carCountScale > kSwitchEnd) {
        m_carStep = 0;
        if (now) now->transform().setLocalScale(glm::vec3(1.0f));
        if (old) {
            old->transform().setLocalScale(glm::vec3(1.0f));
            old->setActive(false);
        }
        return;
    }
    const GarageRules::SwitchScales s = GarageRules::Switch(m_carCountScale);
    if (now) now->transform().setLocalScale(glm::vec3(s.incoming));
    if (old) old->transform().setLocalScale(glm::vec3(s.outgoing));
}

void CamGarage::updateCountdown(float dt) {
    if (!m_calculUnlockTime) return;
    m_tmpCountSec += dt;
    if (m_tmpCountSec >= 1.0f) {
        m_tmpCountSec -= 1.0f;  // the overshoot counts towards the next second, so no drift
        m_timeLeft -= 1.0;
    }
    txtTimeUnlock = GarageRules::Countdown(m_timeLeft);
}

void CamGarage::clickUnlockCar() {
    click();
    CarInfo* info = shownCarInfo();
    if (!info) return;
    engine::SettingsStore& store = engine().store();
    if (SettingsKeys::iap(info->ID).read(store) != 0 || info->TimeToUnlock || info->StarToUnlock <= 0) {
        // Not for sale (owned, free or waiting): nothing to pay.
        updateCarInfo();
        return;
    }
    // Coins, ownership and the selection in one save: a crash can neither pay twice nor give a
    // car for nothing.
    const Wallet::Change paid = Wallet::Spend(store, info->StarToUnlock, [&](engine::SettingsStore& s) {
        selectShownCar();
        SettingsKeys::iap(info->ID).write(s, 1);
    });
    if (!paid.applied) {
        toast("你没有足够的硬币");
        return;
    }
    RefreshCoinUI();
    play(audioIAP);
    updateCarInfo();
    toast("车辆解锁 !");
}

void CamGarage::retourPurchaseOK(std::string_view sku) {
    selectShownCar();
    SettingsKeys::iap(sku).write(engine().store(), 1);
    saveStore();
    updateCarInfo();
}

void CamGarage::videoCallBack() {
    click();
    CarInfo* info = shownCarInfo();
    if (!info || !info->isCanShowVideoWithCar || m_videoPending) return;
    auto* ads = service<AdvertisingService>(scene(), StartUp::kAdmob);
    if (!ads) return;
    // The answer may come after the player browsed on: it is for the car asked for.
    m_videoPending = true;
    engine::Handle<CamGarage> self = handle<CamGarage>();
    ads->showRewardedVideo("garage car", [self, slot = m_currentCar, id = info->ID](bool watched) {
        if (CamGarage* g = self.get()) g->videoWatched(slot, id, watched);
    });
}

void CamGarage::videoWatched(int slot, const std::string& id, bool watched) {
    m_videoPending = false;
    if (!watched || slot < 0 || slot >= static_cast<int>(allCars.size())) return;
    engine::Object* car = allCars[static_cast<size_t>(slot)].get();
    CarInfo* info = car ? car->getComponent<CarInfo>() : nullptr;
    engine::SettingsStore& store = engine().store();
    // Once, and only for a car that offers this unlock.
    if (!info || info->ID != id || !info->isCanShowVideoWithCar || SettingsKeys::iap(id).read(store) != 0) return;
    Config.CAR = slot + 1;
    SettingsKeys::car.write(store, Config.CAR);
    SettingsKeys::iap(id).write(store, 1);
    saveStore();
    if (slot == m_currentCar) updateCarInfo();
    toast("车辆解锁 !");
}

void CamGarage::RefreshCoinUI() { CoinsUI = Utils::FormatSpaceNumber(Config.COINS); }

void CamGarage::RetourIAP() {
    RefreshCoinUI();
    play(audioIAP);
    SelectCustumView(kViewCar);
}

void CamGarage::ChangeTire(int tire) {
    CarInfo* info = shownCarInfo();
    if (!info) return;
    const std::string name = PackagedAssets::tire(tire);
    for (size_t i = 0; i < info->wheels.size(); ++i) {
        engine::Object* mount = info->wheel(i);
        if (!mount) continue;
        const std::vector<engine::Object*> old = mount->children();
        for (engine::Object* c : old) {
            c->setActive(false);  // gone at the end of the frame; not drawn in this one
            scene().destroy(*c);
        }
        engine::Object* tyre = engine().assets().instantiate(scene(), name);
        if (!tyre) {
            Utils::Log(engine(), fmt::format("garage: no tyre {}", name));
            continue;
        }
        tyre->setParent(mount, false);
        if (CarInfo::isRightSide(*mount)) {
            glm::vec3 s = tyre->transform().localScale();
            s.x = -s.x;
            tyre->transform().setLocalScale(s);
        }
    }
}

void CamGarage::SetMainTexture() {
    CarInfo* info = shownCarInfo();
    if (!info) return;
    engine::render::MeshRenderer* body = info->BodyRenderer.get();
    engine::SettingsStore& store = engine().store();
    if (body && body->material) {
        // The previous run-time picture goes with this assignment; the stock one stays with its asset.
        if (engine::render::TexturePtr painted = PaintedBody::Load(engine().def().dataDir, info->ID, info->paintFromBoxLayout)) {
            body->material->texture = painted;
            if (Config.DEBUG) Utils::Log(engine(), "Load texture from Disk");
        } else {
            body->material->texture = info->MainTexture ? info->MainTexture->texture : nullptr;
        }
    }
    const int style = SettingsKeys::rendererOf(info->ID).read(store);
    // Only the car the player drives hands its finish to the city; a car merely on show (locked,
    // waiting) shows its own on the garage model alone.
    if (Config.CAR == m_currentCar + 1) {
        Config.RENDERER = style;
        SettingsKeys::renderer.write(store, style);
        saveStore();
    }
    engine::Object* holder = engine().assets().instantiate(scene(), PackagedAssets::cubeRenderer(style));
    if (!holder) return;
    auto* cube = holder->getComponent<ReflectionCube>();
    if (cube && body && body->material) {
        body->material->reflection = cube->cube;
        body->material->reflectionStrength = cube->strength;
    }
    scene().destroy(*holder);
}

// --- leaving ---

void CamGarage::keepMusicTime() {
    engine::audio::AudioSource* m = music.get();
    if (!m || !m->isPlaying()) return;
    Config.AudioTime = static_cast<float>(m->time());
    m->stop();
}

void CamGarage::clickBack() {
    SettingsKeys::isFirstGame.write(engine().store(), 2);
    saveStore();
    if (StepView != kViewCar) {
        SelectCustumView(kViewCar);
        return;
    }
    keepMusicTime();
    engine().scenes().load("Menu");
}

void CamGarage::clickPlay() {
    click();
    CarInfo* info = shownCarInfo();
    if (!info || Config.CAR != m_currentCar + 1) return;  // only the selected, driveable car goes
    if (!engine().scenes().has(cityScene)) {
        Utils::Log(engine(), fmt::format("garage: no scene '{}' to drive in", cityScene));
        return;
    }
    keepMusicTime();
    engine().scenes().load(cityScene);
}

void CamGarage::clickUpdateGame() {
    click();
    if (auto* p = service<PublisherService>(scene(), PublisherService::kObjectName)) p->openStorePage(Config.BundleID);
}

void CamGarage::OnClickRate() {
    engine::SettingsStore& store = engine().store();
    if (SettingsKeys::already_rate.read(store) == 0) {
        SettingsKeys::already_rate.write(store, 1);
        saveStore();
        RetourIAP();
    }
    if (auto* a = service<AnalyticsService>(scene(), StartUp::kAnalytics)) a->event("Rate / Rate the game");
    if (auto* p = service<PublisherService>(scene(), PublisherService::kObjectName)) p->openStorePage(Config.BundleID);
}

// --- views ---

void CamGarage::CustumBuyBT() {
    // The native slot is never shown by the stand-in, so there is nothing to close first.
    SelectCustumView(kViewBuy);
}

void CamGarage::showNative() {
    if (auto* ads = service<AdvertisingService>(scene(), StartUp::kAdmob)) ads->showNative("garage");
}

void CamGarage::CustumViewDisableBT(bool yes) {
    viewMoveCarBT = viewMoveTireBT = viewMoveSmokeBT = viewMovePaintBT = !yes;
}

bool CamGarage::viewMoving() const { return m_countViewMove < kPi; }

glm::vec3 CamGarage::orbit(const glm::vec3& angles) const {
    return m_target + engine::quat::euler(angles) * m_backwardUp * m_distance;
}

void CamGarage::SelectCustumView(int step) {
    if (step == StepView || step < kViewCar || step > kViewPaint) return;
    click();
    play(audioViewMove);
    const int from = StepView;
    StepView = step;
    for (auto* c : {&CanvasCAR, &CanvasTIRE, &CanvasSMOKE, &CanvasBUY, &CanvasPAINT}) show(*c, false);
    show(guiColorPick, false);
    m_colorPickActive = false;
    m_countViewMove = 0.0f;
    m_viewStartPos = object().transform().position();
    m_viewStartRot = object().transform().rotation();
    CustumViewDisableBT(true);
    ActiveSmokeColor(false);
    // Previews made in the tyre or smoke panel go unless they were bought and saved.
    ChangeSmokeColor(Config.COLORSMOKE);
    ChangeTire(Config.TIRE);

    // Unsaved strokes leave with the paint view whichever way it is left.
    if (from == kViewPaint && step != kViewCar) SetMainTexture();
    switch (step) {
        case kViewCar:
            m_rotateView = m_lastrotateView;
            m_distance = CarViewDistance();
            m_normalCam = orbit(m_rotateView);
            show(CanvasCAR, true);
            updateCarInfo();  // also brings back the colour-pick widget for a car that has one
            break;
        case kViewTire:
            show(CanvasTIRE, true);
            break;
        case kViewSmoke: {
            show(CanvasSMOKE, true);
            ActiveSmokeColor(true);
            CarInfo* info = shownCarInfo();
            const int wheels[] = {CarInfo::kRearLeft, CarInfo::kRearRight};
            for (size_t i = 0; i < SmokeParticles.size() && i < 2; ++i) {
                engine::render::ParticleEmitter* e = SmokeParticles[i].get();
                engine::Object* w = info ? info->wheel(static_cast<size_t>(wheels[i])) : nullptr;
                if (e && w) e->object().transform().setPosition(w->transform().position() + glm::vec3(0.0f, 0.0f, -0.2f));
            }
            break;
        }
        case kViewBuy:
            show(CanvasBUY, true);
            break;
        case kViewPaint:
            m_lastrotateView = m_rotateView;
            m_rotateView = {5.0f, -140.0f, 0.0f};
            m_distance = 4.8f;
            show(CanvasPAINT, true);
            if (PaintMenu* paint = myPainter.get()) paint->BeginPaint();
            break;
        default:
            break;
    }
}

namespace {

// Width of the scene at the car that the car view shows at least, m: the longest car turned
// broadside must fit the room between the ratings panel and the right arrow.
constexpr float kCarViewSpan = 6.6f;
// The right arrow's column and a margin, virtual units.
constexpr float kRightArrowColumn = 88.0f;

float tanHalfWidth(const engine::Component& self) {
    const auto* camera = self.object().getComponent<engine::render::Camera>();
    const float fov = camera ? camera->fieldOfView : 55.0f;
    const auto& s = self.engine().screen();
    const float aspect = s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 16.0f / 9.0f;
    return std::tan(0.5f * fov * engine::mathf::kDeg2Rad) * aspect;
}

}  // namespace

float CamGarage::CarViewDistance() const { return std::max(m_distanceDefault, kCarViewSpan / tanHalfWidth(*this)); }

glm::vec3 CamGarage::CarViewLook(const glm::vec3& from) const {
    // Looking a little left of the car puts it right of the screen's centre, in the middle of the
    // free room; the shift is a share of the half-width seen at the car's distance.
    const glm::vec2 v = ScreenPainter::VirtualSize();
    const float left = kRatingsPanel.x + kRatingsPanel.width + 8.0f;
    const float share = ((left + v.x - kRightArrowColumn) * 0.5f - v.x * 0.5f) / (v.x * 0.5f);
    glm::vec3 ahead = m_target - from;
    ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-4f) return m_target;
    const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), ahead));
    return m_target - right * (share * glm::length(m_target - from) * tanHalfWidth(*this));
}

void CamGarage::RotateView(float x, float y) {
    if (y != 0.0f) m_lastSens = y > 0.0f ? 1 : -1;
    m_rotateView += glm::vec3(x, y, 0.0f);
    const float hi = StepView == kViewCar ? m_minAngle.y : 40.0f;
    m_rotateView.x = std::clamp(m_rotateView.x, m_minAngle.x, hi);
}

void CamGarage::ActiveSmokeColor(bool yes) {
    if (yes) {
        accRotateTire = 2.0f;
        speedRotateTire = 0.1f;
        play(audioSkidmark);
    } else {
        accRotateTire = -2.0f;
    }
    for (auto& h : SmokeParticles) {
        if (engine::render::ParticleEmitter* e = h.get()) e->emit = yes;
    }
}

void CamGarage::ChangeSmokeColor(const glm::vec4& smokecolor) {
    const Utils::ColorRange range = Utils::RandomFrom2Color(smokecolor, Utils::DarkFromColor(smokecolor, 0.35f));
    for (auto& h : SmokeParticles) {
        engine::render::ParticleEmitter* e = h.get();
        if (!e) continue;
        e->startColor = range.colorMin;
        e->startColor2 = range.colorMax;
        e->randomBetweenColors = range.twoColors;
    }
}

void CamGarage::updateWheelSpin(float dt) {
    if (speedRotateTire <= 0.0f) return;
    speedRotateTire += accRotateTire * dt * 10.0f;
    if (speedRotateTire > 30.0f) speedRotateTire = 30.0f;
    engine::audio::AudioSource* skid = audioSkidmark.get();
    if (speedRotateTire < 0.0f) {
        speedRotateTire = 0.0f;
        if (skid) skid->stop();
    }
    if (skid) skid->volume = std::clamp(speedRotateTire / 30.0f - 0.4f, 0.0f, 1.0f);
    CarInfo* info = shownCarInfo();
    if (!info) return;
    for (int i : {CarInfo::kRearLeft, CarInfo::kRearRight}) {
        engine::Object* w = info->wheel(static_cast<size_t>(i));
        if (!w) continue;
        w->transform().setLocalRotation(w->transform().localRotation() *
                                        engine::quat::angleAxis(speedRotateTire, glm::vec3(1.0f, 0.0f, 0.0f)));
    }
}

void CamGarage::updateDrag() {
    auto* gui = engine().module<Gui>();
    if (!gui) return;
    const Gui::Pointer& p = gui->pointer();
    // Screen pixels from the bottom left, as the orbit's signs are written.
    const float h = static_cast<float>(engine().def().screenHeight);
    const glm::vec2 pos{p.position.x, h - p.position.y};
    if (p.pressed && !gui->takesPoint(p.position) && (StepView == kViewCar || StepView == kViewPaint)) {
        m_previousX = m_demiTourOldX = pos.x;
        m_previousY = m_demiTourOldY = pos.y;
        m_leftClick = true;
        m_isRetourAngleNormal = false;
    } else if (p.released || !p.down) {
        m_leftClick = false;
        m_isRetourAngleNormal = true;
    }
    const TexturePainter* painter = myPainter.get() ? myPainter.get()->myTexturePainter.get() : nullptr;
    const bool painting = painter && painter->object().activeInHierarchy() && painter->isPainting;
    if (m_leftClick && (StepView == kViewCar || (StepView == kViewPaint && !painting))) {
        if (m_previousY != 0.0f) {
            RotateView(-(pos.y - m_previousY) * m_touchScaleFactor * 0.5f, (pos.x - m_previousX) * m_touchScaleFactor);
        }
        m_previousX = pos.x;
        m_previousY = pos.y;
    }
}

void CamGarage::onUpdate() {
    const float dt = engine().time().deltaTime();
    const float raw = engine().time().unscaledDeltaTime();
    if (raw > 0.0f) m_fps = m_fps <= 0.0f ? 1.0f / raw : m_fps + (1.0f / raw - m_fps) * 0.05f;
    const engine::Input& in = engine().input();
    if (in.backPressed() || in.padButtonDown(engine::PadButton::B) || in.padButtonDown(engine::PadButton::Back)) {
        clickBack();
        return;
    }
    updateSwitch(dt);
    updateCountdown(dt);
    updateColorPick();
    // The orbit waits while the colour-pick widget is touched or held.
    if (!m_colorPickActive) updateDrag();
    updateWheelSpin(dt);
}

glm::vec4 CamGarage::colorPickSquare() const {
    const float w = static_cast<float>(engine().screen().width), h = static_cast<float>(engine().screen().height);
    const float size = m_colorPickActive ? m_sizeColorPickBig : m_sizeColorPick;
    return {w - size - m_paddingColorPick, h - size - m_paddingColorPick, size, size};
}

void CamGarage::updateColorPick() {
    auto* gui = engine().module<Gui>();
    const engine::Object* widget = guiColorPick.get();
    if (!gui || !widget || !widget->activeInHierarchy()) {
        m_colorPickActive = false;
        return;
    }
    const Gui::Pointer& p = gui->pointer();
    const glm::vec2 at{p.position.x, static_cast<float>(engine().screen().height) - p.position.y};
    const glm::vec4 sq = colorPickSquare();
    if (p.pressed && at.x >= sq.x && at.x <= sq.x + sq.z && at.y >= sq.y && at.y <= sq.y + sq.w) m_colorPickActive = true;
    if (!m_colorPickActive) return;
    if (p.released || !p.down) {
        m_colorPickActive = false;
        return;
    }
    const glm::vec4 big = colorPickSquare();
    const float r = m_sizeColorPickBigDIV2;
    const glm::vec2 v = ColorPicker::ClampToWheel(at - glm::vec2(big.x, big.y) - glm::vec2(r, r), r);
    if (txtColorPick && r > 0.0f) {
        m_colorPicked = ColorPicker::ReadWheel(*txtColorPick, (v.x / r + 1.0f) / 2.0f, (v.y / r + 1.0f) / 2.0f);
        SetColorCar(m_colorPicked);
    }
}

void CamGarage::flyTo(const glm::vec3& pos, const glm::quat& rot, float t) {
    object().transform().setPositionAndRotation(slerpPoint(m_viewStartPos, pos, t), engine::quat::slerp(m_viewStartRot, rot, t));
}

void CamGarage::onLateUpdate() {
    placeCamera(engine().time().deltaTime());
}

void CamGarage::placeCamera(float dt) {
    engine::Transform& cam = object().transform();
    auto stop = [](const engine::Handle<engine::Object>& h, const glm::vec3& fallback) {
        const engine::Object* o = h.get();
        return o ? o->transform().position() : fallback;
    };
    if (StepView == kViewCar || StepView == kViewPaint) {
        if (m_countViewMove < 0.95f * kPi) {
            if (StepView == kViewCar) m_distance = CarViewDistance();
            m_countViewMove += dt * m_speedCamMove;
            if (m_countViewMove >= 0.95f * kPi) m_countViewMove = kPi;
            if (StepView == kViewPaint) m_normalCam = orbit(m_rotateView);
            const float t = ease(m_countViewMove);
            if (StepView == kViewCar) {
                flyTo(m_normalCam, lookFrom(m_normalCam, CarViewLook(m_normalCam)), t);
            } else {
                cam.setPosition(slerpPoint(m_viewStartPos, m_normalCam, t));
                cam.lookAt(m_target);
            }
            return;
        }
        if (StepView == kViewCar && m_isRetourAngleNormal) m_rotateView.y += dt * 10.0f * static_cast<float>(m_lastSens);
        if (StepView == kViewCar) m_distance = CarViewDistance();  // the window may have changed
        m_currentRotation = engine::quat::euler(m_rotateView);
        m_normalCam = orbit(m_rotateView);
        cam.setPosition(m_normalCam);
        cam.lookAt(StepView == kViewCar ? CarViewLook(m_normalCam) : m_target);
        return;
    }
    if (m_countViewMove >= kPi) return;
    m_countViewMove += dt * m_speedCamMove;
    if (m_countViewMove >= kPi) {
        m_countViewMove = kPi;
        if (StepView == kViewBuy)
            viewMoveCarBT = true;
        else
            CustumViewDisableBT(false);
    }
    glm::vec3 pos, look;
    if (StepView == kViewTire) {
        pos = stop(CustumView_Tire, {-3.3f, 0.95f, 3.6f});
        look = stop(CustumView_TireLook, {-0.9f, 0.4f, 1.3f});
    } else if (StepView == kViewSmoke) {
        pos = stop(CustumView_Smoke, {-3.6f, 1.2f, -5.0f});
        look = stop(CustumView_SmokeLook, {0.0f, 0.45f, -1.3f});
    } else {
        pos = stop(CustumView_Buy, {1.2f, 2.2f, 3.0f});
        look = stop(CustumView_BuyLook, {0.0f, 4.6f, -13.4f});
    }
    flyTo(pos, lookFrom(pos, look), ease(m_countViewMove));
}

// --- drawing ---
