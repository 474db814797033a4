/*
 * Works in two passes over the on-screen controls. StartMe looks the controls up once and hands
 * them their zones; UpdateMe then feeds each touch to the controls, lets them drop fingers that
 * are gone, and only afterwards reads their statuses to drive PlayerMove. Config.PadMode chooses
 * the one source of steering: the horizontal pad, the wheel or tilt. A control that reports
 * touchUp is reset here, so the release is acted on before the control goes idle. MapActive and
 * the previous finger position carry over between frames.
 */
#include "game/car/InputTactil.h"

#include "game/car/GuiButton.h"
#include "game/car/GuiPad.h"
#include "game/car/GuiPadHorizontale.h"
#include "game/car/GuiPadVertical.h"
#include "game/car/GuiSteerWheel.h"
#include "game/car/InputGyro.h"
#include "game/car/PlayerMove.h"
#include "game/core/Config.h"
#include "game/car/CarHud.h"
#include "game/ui/ControlLayout.h"

#include "engine/app/Engine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Gui.h"

namespace {
// Inactive objects are searched too, because MyPlayerManager may call StartMe after it has
// switched steering controls off. A missing object or component gives an empty handle, which is
// why the handles are tested before use.
template <class T>
engine::Handle<T> control(engine::Scene& scene, std::string_view name) {
    engine::Object* o = scene.findIncludingInactive(name);
    T* c = o ? o->getComponent<T>() : nullptr;
    return c ? c->template handle<T>() : engine::Handle<T>();
}
}  // namespace

void InputTactil::StartMe() {
    padLeftPad = control<GuiPadVertical>(scene(), ControlLayout::kLeftPad);
    padRightPad = control<GuiPadHorizontale>(scene(), ControlLayout::kRightPad);
    padSteerPad = control<GuiSteerWheel>(scene(), ControlLayout::kSteerPad);
    buttonMap = control<GuiButton>(scene(), ControlLayout::kMapButton);
    padCenterPad = control<GuiPad>(scene(), ControlLayout::kCenterPad);
    buttonBreak = control<GuiButton>(scene(), ControlLayout::kBreakButton);
    inGyro = object().getComponent<InputGyro>();
    const CarHud* gui = control<CarHud>(scene(), CarHud::kObjectName).get();
    // The zones live in the HUD's layout, so without it the controls are found but not started.
    if (!gui) return;
    const ControlLayout& l = gui->ControlsLayout();
    if (padLeftPad) padLeftPad->StartMe(l.LeftPad);
    if (padRightPad) padRightPad->StartMe(l.RightPad);
    if (padSteerPad) padSteerPad->StartMe(l.SteerPad);
    if (buttonMap) {
        buttonMap->extraHeight = 0.0f;
        buttonMap->StartMe(l.MapButton);
    }
    if (padCenterPad) padCenterPad->StartMe(l.CenterPad);
    if (buttonBreak) buttonBreak->StartMe(l.BreakButton);
}

void InputTactil::UpdateMe(PlayerMove& playerMove) {
    const std::vector<engine::Touch>& touches = engine().input().touches();
    const engine::ui::Gui* gui = engine().module<engine::ui::Gui>();
    const int mode = Config.PadMode;
    auto shown = [](GuiTouchControl* c) { return c && c->object().activeInHierarchy(); };

    for (const engine::Touch& touch : touches) {
        // A finger that lands on a GUI button belongs to that button: no control may take it.
        if (touch.phase == engine::TouchPhase::Began && gui && gui->takesTouch(touch)) continue;
        // While the map is open, a new finger anywhere off the GUI closes it. That touch is
        // withheld from the map button, or a tap on the button would close the map and open it
        // again in the same frame. The other controls still receive it.
        if (MapActive && touch.phase == engine::TouchPhase::Began) {
            playerMove.ShowMap(false);
            MapActive = false;
        } else if (buttonMap) {
            buttonMap->UpdateMe(touch);
        }
        if (padLeftPad) padLeftPad->UpdateMe(touch);
        // Only the steering control of the current mode is fed, and only while it is visible, so a
        // hidden pad cannot catch a finger.
        if (mode == 1 && shown(padRightPad.get())) padRightPad->UpdateMe(touch);
        if (mode == 2 && shown(padSteerPad.get())) padSteerPad->UpdateMe(touch);
        if (buttonBreak) buttonBreak->UpdateMe(touch);
        if (padCenterPad) padCenterPad->UpdateMe(touch);
    }
    // This must come after the touches are fed and before the statuses are read, so that a control
    // whose finger has vanished from the list is dealt with in this same frame.
    for (GuiTouchControl* c : std::initializer_list<GuiTouchControl*>{padLeftPad.get(), padRightPad.get(), padSteerPad.get(),
                                                                      buttonMap.get(), padCenterPad.get(), buttonBreak.get()}) {
        if (c) c->LoseMissingFinger(touches);
    }

    if (mode == 0 && inGyro) inGyro->UpdateMe();

    // An idle pad makes no Forward call at all. On release the pad is reset first, so the call
    // passes on the position left by the reset instead of the last one under the finger.
    if (padLeftPad && padLeftPad->status != ConfigState::touchNone) {
        if (padLeftPad->status == ConfigState::touchUp) padLeftPad->ResetPad();
        playerMove.Forward(padLeftPad->position.y);
    }

    // The horizontal pad sends Turn on every frame, touched or not, while the wheel below stays
    // silent when idle and sends its reset position once it is released.
    if (mode == 1) {
        if (padRightPad) {
            padRightPad->DirectCheck();
            if (padRightPad->status == ConfigState::touchUp) padRightPad->ResetPad();
            playerMove.Turn(padRightPad->position.x);
        }
    } else if (mode == 2) {
        if (padSteerPad && padSteerPad->status != ConfigState::touchNone) {
            if (padSteerPad->status == ConfigState::touchUp) padSteerPad->ResetPad();
            playerMove.Turn(padSteerPad->position);
        }
    } else if (inGyro) {
        playerMove.Turn(inGyro->pitch);
    }

    if (buttonBreak) {
        if (buttonBreak->status == ConfigState::touchDown)
            playerMove.Breaks();
        else if (buttonBreak->status == ConfigState::touchUp)
            buttonBreak->ResetButton();
    }
    if (buttonMap) {
        if (buttonMap->status == ConfigState::touchDown) {
            playerMove.ShowMap(true);
            // From now on the next finger to land closes the map, through the test at the top of
            // the touch loop.
            MapActive = true;
        } else if (buttonMap->status == ConfigState::touchUp) {
            buttonMap->ResetButton();
        }
    }
    if (padCenterPad) {
        if (padCenterPad->status == ConfigState::touchDown) {
            // The landing point becomes the anchor for the drag, so the first move is measured
            // from here and the view does not jump from where the previous drag ended.
            previousX = demiTourOldX = padCenterPad->position.x;
            previousY = demiTourOldY = padCenterPad->position.y;
            playerMove.ResetView(false);
        } else if (padCenterPad->status == ConfigState::touchUp) {
            playerMove.ResetView(true);
            padCenterPad->ResetPad();
        } else if (padCenterPad->status == ConfigState::touchMove) {
            // Zero is the starting value and means that no anchor is recorded yet; such a move
            // only stores its position. Otherwise the view turns by the distance since the last
            // frame: from x 100 to x 150 is 50 pixels, times 0.2 gives 10 degrees. The vertical
            // part is negated.
            if (previousY != 0.0f) {
                playerMove.RotateView(-(padCenterPad->position.y - previousY) * TOUCH_SCALE_FACTOR,
                                      (padCenterPad->position.x - previousX) * TOUCH_SCALE_FACTOR);
            }
            previousX = padCenterPad->position.x;
            previousY = padCenterPad->position.y;
        }
    }
}
