// The garage on its camera "Main Camera": the catalogue of ten cars (browse, ratings, ownership,
// coin and waiting unlocks, the selected car under "car"), the shown car's tyres and body look,
// the five views with the camera's flights and the car view's orbit, the smoke preview, and the
// way out to the menu or the city. Scene data sets the references; panels are drawn with the skin.
#pragma once

#include "engine/ui/Rect.h"

#include "engine/base/Quat.h"
#include "engine/scene/Sequence.h"
#include "engine/render/Texture.h"
#include "game/garage/GarageHost.h"

#include "engine/scene/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace audio {
class AudioSource;
}
namespace render {
class ParticleEmitter;
}
namespace ui {
class Gui;
}
}  // namespace engine
class CarInfo;
class GarageShopMenu;
class PaintMenu;

class CamGarage : public GarageHost {
    friend class GaragePainter;

public:
    static constexpr int kCarCount = 10;

    // --- scene data ---
    std::vector<engine::Handle<engine::Object>> allCars;  // slot i: car i + 1 (may be empty until made)
    std::vector<engine::render::TexturePtr> allPoints;    // the page dots, one per slot
    engine::render::TexturePtr pointOn, pointOff;
    engine::Handle<engine::Object> carSpot;  // where a made car stands
    engine::Handle<engine::Object> lockOverlay, waitOverlay, m_unLockCoin, m_videoWithCarBtn, m_BtnJiXu;
    engine::Handle<engine::Object> CanvasCAR, CanvasTIRE, CanvasSMOKE, CanvasBUY, CanvasPAINT;
    engine::Handle<engine::Object> FPS;
    engine::Handle<engine::Object> CustumView_Tire, CustumView_TireLook, CustumView_Smoke, CustumView_SmokeLook,
        CustumView_Buy, CustumView_BuyLook;
    std::vector<engine::Handle<engine::render::ParticleEmitter>> SmokeParticles;
    engine::Handle<engine::audio::AudioSource> audioClic, audioIAP, audioViewMove, audioSkidmark, music;
    engine::render::TexturePtr backdrop;  // over the 3D view: darkens the edges under the panels
    std::string cityScene = "FreeFlight";
    engine::Handle<PaintMenu> myPainter;
    // The round colour-pick widget of the car view (shown for cars that can take a colour).
    engine::Handle<engine::Object> guiColorPick;
    engine::render::TexturePtr txtColorPick;

    // Texts as shown.
    std::string txtStarU, txtTimeUnlock, CoinsUI;
    float progressAcc = 0.0f, progressSpeed = 0.0f, progressHand = 0.0f;  // percent, 0..100

    // View buttons: interactable or not (the coins button never goes grey).
    bool viewMoveCarBT = true, viewMoveTireBT = true, viewMoveSmokeBT = true, viewMovePaintBT = true;
    bool viewMoveBuyBT = true;

    // --- view side, public as the paint and tyre menus read them ---
    float accRotateTire = 0.0f;
    float speedRotateTire = 0.0f;

    // --- operations bound to buttons or called by other screens ---
    void PreviousCar();
    void NextCar();
    void clickUnlockCar();
    void videoCallBack();
    // The rewarded video asked for by videoCallBack came to an end.
    void videoWatched(int slot, const std::string& id, bool watched);
    void retourPurchaseOK(std::string_view sku);
    void RefreshCoinUI() override;
    void RetourIAP();
    void ChangeTire(int tire) override;
    void SetMainTexture();
    void clickBack() override;
    void clickPlay();  // the continue button: into the city with the selected car
    void clickUpdateGame();
    void OnClickRate();
    void CustumCarBT() { SelectCustumView(kViewCar); }
    void CustumTireBT() { SelectCustumView(kViewTire); }
    void CustumSmokeBT() { SelectCustumView(kViewSmoke); }
    void CustumPaintBT() { SelectCustumView(kViewPaint); }
    void CustumBuyBT();
    void showNative();
    void SelectCustumView(int step) override;
    void ActiveSmokeColor(bool yes);
    void ChangeSmokeColor(const glm::vec4& smokecolor) override;
    void SetColorCar(const glm::vec4&) {}  // no colour picking on these cars

    // Read by tests and the paint menu.
    int currentCar() const { return m_currentCar; }
    int carStep() const { return m_carStep; }
    bool countdownRunning() const { return m_calculUnlockTime; }
    double timeLeft() const { return m_timeLeft; }
    double timeFirstLaunch() const { return m_timeFirstLaunch; }
    bool viewMoving() const;
    const glm::vec3& rotateView() const { return m_rotateView; }
    CarInfo* shownCarInfo() const override;
    engine::Object* shownCar() const;
    // The colour-pick widget's square, screen pixels from the bottom left (x, y: lower left).
    glm::vec4 colorPickSquare() const;
    bool colorPickActive() const { return m_colorPickActive; }
    const glm::vec4& colorPicked() const { return m_colorPicked; }

    void click() override;

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onApplicationPause(bool paused) override;

    static constexpr float kSwitchEnd = 1.5f;
    // The car view's ratings panel (virtual units): the painter draws it, the camera frames the
    // car beside it.
    static constexpr engine::ui::Rect kRatingsPanel{16, 80, 200, 128};
    // The car view's browse arrows and page dots, for the screen's virtual size.
    static engine::ui::Rect LeftArrow(glm::vec2 v) { return {16, v.y * 0.5f + 10, 64, 64}; }
    static engine::ui::Rect RightArrow(glm::vec2 v) { return {v.x - 80, v.y * 0.5f + 10, 64, 64}; }
    static engine::ui::Rect PageDots(glm::vec2 v) { return {v.x * 0.5f - kCarCount * 11.0f, v.y - 112, kCarCount * 22.0f, 16}; }
    // The car view's orbit distance and look point for the screen's shape: the car stands in the
    // room the panels leave, between the ratings and the right arrow, under the title.
    float CarViewDistance() const;
    glm::vec3 CarViewLook(const glm::vec3& from) const;

private:
    void updateCarInfo();
    void delayLockTrue();
    void delayLockTimeTrue();
    void CustumViewDisableBT(bool yes);
    void RotateView(float x, float y);
    void selectShownCar();
    void saveStore();
    void toast(std::string_view msg);
    void keepMusicTime();
    engine::Object* makeCar(int slot);
    void switchCar(int delta);  // -1 previous, +1 next
    void updateSwitch(float dt);
    void updateCountdown(float dt);
    void updateDrag();
    void updateColorPick();
    void updateWheelSpin(float dt);
    void placeCamera(float dt);
    glm::vec3 orbit(const glm::vec3& angles) const;
    void flyTo(const glm::vec3& pos, const glm::quat& rot, float t);
    engine::Sequence InstantiateOverTime();

    // Catalogue.
    int m_currentCar = 0;
    int m_carStep = 0;
    float m_carCountScale = 0.0f;
    float m_speed = 10.0f;
    double m_timeFirstLaunch = 0.0;
    double m_timeNow = 0.0;
    double m_timeLeft = 0.0;
    bool m_calculUnlockTime = false;
    float m_tmpCountSec = 0.0f;
    bool m_videoPending = false;

    // Camera.
    glm::vec3 m_target{0.0f, 0.5f, 0.0f};
    float m_distanceDefault = 5.6f;
    int m_angleDefault = 15;
    glm::vec3 m_backwardUp{0.0f, 0.0f, -1.0f};
    glm::vec3 m_rotateView{0.0f, 45.0f, 0.0f};
    glm::vec3 m_lastrotateView{0.0f, 45.0f, 0.0f};
    glm::vec2 m_minAngle{-10.0f, 15.0f};
    float m_distance = 5.6f;
    float m_touchScaleFactor = 0.1f;
    float m_speedCamMove = 4.0f;
    float m_countViewMove = 3.14159265f;
    glm::vec3 m_viewStartPos{0.0f};
    glm::quat m_viewStartRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 m_normalCam{0.0f};
    glm::quat m_currentRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_leftClick = false;
    float m_previousX = 0.0f, m_previousY = 0.0f;
    float m_demiTourOldX = 0.0f, m_demiTourOldY = 0.0f;
    bool m_isRetourAngleNormal = true;
    int m_lastSens = 1;
    float m_fps = 0.0f;
    float m_sizeColorPick = 0.0f, m_sizeColorPickBig = 0.0f, m_sizeColorPickBigDIV2 = 0.0f, m_paddingColorPick = 0.0f;
    bool m_colorPickActive = false;
    glm::vec4 m_colorPicked{1.0f};
    std::vector<engine::render::TexturePtr> m_swatches;  // the smoke panel's colour chips
};
