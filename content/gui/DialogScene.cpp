/*
 * Assembles the dialog tree under one manager object. A screen's component sits on a box that
 * stays active, while what it shows hangs from a separate child panel that is switched off at
 * creation, so hiding a panel does not switch off the component above it. RegisterAssets builds
 * nothing itself: it stores functions that create an effect in whichever scene they are given.
 */
#include "content/gui/DialogScene.h"

#include "game/drive/LoadingMissionGui.h"
#include "game/drive/LostGui.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/MissionsGui.h"
#include "game/drive/PauseGui.h"
#include "game/drive/WinGui.h"
#include "game/drive/Achievement.h"
#include "game/ui/CoinBurst.h"
#include "game/ui/Fade.h"
#include "game/drive/ManageDialog.h"
#include "game/ui/Toast.h"
#include "game/drive/UIActive.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Scene.h"

#include <string>

namespace content {
namespace {

// Names the panel from a table indexed by the enum value, so ManageDialog's enum and kPanelNames
// have to stay in the same order.
engine::Object& panel(engine::Scene& scene, engine::Object& box, ManageDialog::Panel p) {
    engine::Object& o = scene.createObject(std::string(ManageDialog::kPanelNames[p]), &box);
    o.setActive(false);
    return o;
}

}  // namespace

engine::Object& DialogScene::Build(engine::Scene& scene) {
    engine::Object& manager = scene.createObject(std::string(ManageDialog::kObjectName));
    engine::Object& canvas = scene.createObject("Canvas", &manager);
    // Saves the drive's progress when the dialogs first come up, and before the garage.
    canvas.addComponent<UIActive>();

    engine::Object& briefing = scene.createObject(MissionScreens::kLoadingMissionBox, &canvas);
    briefing.addComponent<LoadingMissionGui>();
    panel(scene, briefing, ManageDialog::kLoadingMission);

    engine::Object& win = scene.createObject(MissionScreens::kWinBox, &canvas);
    WinGui& winGui = win.addComponent<WinGui>();
    winGui.setEnabled(false);  // on only while a win is being shown
    // The same string is the key in RegisterAssets below; rename both together.
    winGui.AddCoinsObj = "AddCoins";
    panel(scene, win, ManageDialog::kWin);

    engine::Object& lost = scene.createObject(MissionScreens::kLostBox, &canvas);
    lost.addComponent<LostGui>();
    panel(scene, lost, ManageDialog::kLost);

    engine::Object& pause = scene.createObject(MissionScreens::kPauseBox, &canvas);
    pause.addComponent<PauseGui>();
    panel(scene, pause, ManageDialog::kPause);

    engine::Object& list = scene.createObject(MissionScreens::kMissionsBox, &canvas);
    list.addComponent<MissionsGui>();
    scene.createObject("Content", &list);
    panel(scene, list, ManageDialog::kMissions);

    // Hangs straight from the canvas, with no box or screen component of its own.
    panel(scene, canvas, ManageDialog::kPauseLowFps);

    // Added after the panels, so the component never exists in a tree that lacks them.
    manager.addComponent<ManageDialog>();
    scene.createObject("Toast", &canvas).addComponent<Toast>();
    return manager;
}

void DialogScene::RegisterAssets(engine::Engine& eng) {
    eng.assets().add("Fade", [](engine::Scene& scene) -> engine::Object& {
        engine::Object& o = scene.createObject("Fade");
        o.addComponent<Fade>();
        return o;
    });
    eng.assets().add("AddCoins", [](engine::Scene& scene) -> engine::Object& {
        engine::Object& o = scene.createObject("AddCoins");
        o.addComponent<CoinBurst>();
        return o;
    });
    eng.assets().add(std::string(ManageDialog::kAchievement), [](engine::Scene& scene) -> engine::Object& {
        engine::Object& o = scene.createObject(std::string(ManageDialog::kAchievement));
        // The names must match the child() lookups below, whose results are dereferenced without a
        // test.
        for (const char* f : {"Firework1", "Firework2", "Firework3"}) scene.createObject(f, &o);
        auto& sound = o.addComponent<engine::audio::AudioSource>();
        // A run may have no mixer; the source then keeps its default clip and the rest is built as
        // usual.
        if (auto* mixer = scene.engine().module<engine::audio::AudioMixer>()) sound.clip = mixer->clip("win");
        Achievement& a = o.addComponent<Achievement>();
        a.Firework1 = o.child("Firework1")->handle();
        a.Firework2 = o.child("Firework2")->handle();
        a.Firework3 = o.child("Firework3")->handle();
        return o;
    });
}

}  // namespace content
