// Every key of the settings store, each spelt once here with its type, default and valid range.
// Code reads and writes keys only through this table (SettingsKeys::coins.write(store, n)); keys
// built from a prefix are functions. Owners of each key are named beside it.
#pragma once

#include "game/core/SettingsKey.h"

#include <cfloat>
#include <climits>
#include <string>
#include <string_view>

struct SettingsKeys {
    static constexpr int kAnyLo = INT_MIN;
    static constexpr int kAnyHi = INT_MAX;
    // The city is a few kilometres across; a stored position beyond this is not a place.
    static constexpr float kPosLimit = 100000.0f;

    // Progress and economy.
    // Written by the drift HUD, the win screen, the bonus stars, the garage and the main menu.
    static inline const IntKey coins{"coins", 0, 0, INT_MAX};
    static inline const IntKey car{"car", 1, 1, 10};  // garage
    static inline const IntKey missionfinished{"missionfinished", 0, 0, INT_MAX};
    static IntKey mission(int id) { return {"mission_" + std::to_string(id), 0, 0, 3}; }  // win screen

    // Car customisation.
    static inline const FloatKey smokecolorR{"smokecolor-r", 1.0f, 0.0f, 1.0f};  // tyre and smoke menus
    static inline const FloatKey smokecolorG{"smokecolor-g", 1.0f, 0.0f, 1.0f};
    static inline const FloatKey smokecolorB{"smokecolor-b", 1.0f, 0.0f, 1.0f};
    static inline const IntKey tire{"tire", 0, 0, INT_MAX};
    static inline const IntKey renderer{"renderer", 0, 0, INT_MAX};  // garage
    static IntKey rendererOf(std::string_view carId) { return {"renderer-" + std::string(carId), 0, 0, INT_MAX}; }

    // Records and the car's state in the city.
    static inline const FloatKey maxspeed{"maxspeed", 0.0f, 0.0f, FLT_MAX};  // HUD layout
    static inline const FloatKey distancekm{"distancekm", 0.0f, 0.0f, FLT_MAX};
    static inline const FloatKey fuel{"fuel", 1.0f, 0.0f, 1.0f};  // dashboard
    static inline const FloatKey lastposX{"lastposX", -1069.75f, -kPosLimit, kPosLimit};
    static inline const FloatKey lastposY{"lastposY", 41.0f, -kPosLimit, kPosLimit};
    static inline const FloatKey lastposZ{"lastposZ", -1136.54f, -kPosLimit, kPosLimit};

    // Options.
    static inline const IntKey lefthand{"lefthand", 1, kAnyLo, kAnyHi};  // non-zero: left-handed
    static inline const IntKey pad{"pad", 1, 0, 2};                      // pause dialog
    static inline const IntKey quality{"quality", 0, -1, 1};
    static inline const IntKey muteall{"muteall", 0, kAnyLo, kAnyHi};      // non-zero: sound off
    static inline const IntKey mutemusic{"mutemusic", 0, kAnyLo, kAnyHi};  // non-zero: music off
    static inline const IntKey checklowfps{"checklowfps", 0, 0, INT_MAX};
    static inline const IntKey qualitypicked{"qualitypicked", 0, 0, 1};  // QualityPick: 1 once measured
    static inline const IntKey noads{"noads", 0, kAnyLo, kAnyHi};        // 1: advertisements off

    // The options screen's settings (PlayerOptions): controls, camera, display, sound.
    static inline const FloatKey stickSensitivity{"stick-sensitivity", 1.0f, 0.5f, 2.0f};
    static inline const FloatKey stickDeadzone{"stick-deadzone", 0.15f, 0.0f, 0.5f};
    static inline const IntKey mouseSteer{"mousesteer", 0, 0, 1};
    static inline const FloatKey camDistance{"cam-distance", 9.0f, 5.0f, 16.0f};
    static inline const FloatKey camHeight{"cam-height", 3.0f, 1.5f, 6.0f};
    static inline const FloatKey camFov{"cam-fov", 60.0f, 45.0f, 90.0f};
    static inline const IntKey camSpringBack{"cam-springback", 1, 0, 1};
    static inline const IntKey fullscreen{"fullscreen", 0, 0, 1};
    static inline const IntKey windowWidth{"window-width", 1280, 640, 7680};
    static inline const IntKey windowHeight{"window-height", 720, 360, 4320};
    static inline const IntKey vsync{"vsync", 1, 0, 1};
    static inline const IntKey fpsCap{"fpscap", 45, 0, 240};  // 0: unlimited; one of the offered caps
    static inline const IntKey fpsCounter{"fpscounter", 0, 0, 1};
    static inline const IntKey uiScale{"uiscale", 0, 0, 100};            // percent; 0: from the window
    static inline const IntKey touchControls{"touchcontrols", 0, 0, 2};  // 0 on a touch, 1 always, 2 never
    static inline const IntKey volumeMaster{"volume-master", 100, 0, 100};
    static inline const IntKey volumeMusic{"volume-music", 100, 0, 100};
    static inline const IntKey volumeEffects{"volume-effects", 100, 0, 100};
    static inline const IntKey keysHint{"keyshint", 0, 0, INT_MAX};  // free rides that showed the keys
    static inline const IntKey ghost{"ghost", 1, 0, 1};              // pause dialog, options: 0 hides the best run

    // The player's controls (options screen): a key name per slot ("" = none), a pad control name.
    static StringKey bindKey(std::string_view action, int slot) {
        return {"bind-" + std::string(action) + "-key" + std::to_string(slot + 1), "(default)", {}, {}};
    }
    static StringKey bindPad(std::string_view action) { return {"bind-" + std::string(action) + "-pad", "(default)", {}, {}}; }

    // Missions, stars, achievements.
    static inline const IntKey tutorial{"tutorial", 0, 0, INT_MAX};
    static inline const IntKey findstars{"findstars", 0, 0, 10};
    static IntKey star(std::string_view starId) { return {"star-" + std::string(starId), 0, 0, 1}; }
    static IntKey achiev(int n) { return {"achiev" + std::to_string(n), 0, 0, 1}; }  // 1..5

    // Purchases and the garage.
    static IntKey iap(std::string_view carId) { return {"iap-" + std::string(carId), 0, 0, 1}; }
    static IntKey iapTire(int tireId) { return {"iap-tire" + std::to_string(tireId), 0, 0, 1}; }
    static IntKey iapSmokeColor(int colorId) { return {"iap-smokecolor" + std::to_string(colorId), 0, 0, 1}; }
    static inline const IntKey login{"login", 0, 0, 1};  // welcome bonus paid
    static inline const IntKey isFirstGame{"isFirstGame", 0, kAnyLo, kAnyHi};
    static inline const StringKey secfirstlaunch{"secfirstlaunch", "0", {}, {}};

    // Advertising, rating prompt, cross-promotion and analytics.
    static inline const IntKey pubprovider{"pubprovider", 0, kAnyLo, kAnyHi};
    static inline const IntKey already_rate{"already_rate", 0, kAnyLo, kAnyHi};
    static inline const IntKey isCanShow{"isCanShow", 0, kAnyLo, kAnyHi};
    static inline const IntKey firstlaunch{"firstlaunch", 0, kAnyLo, kAnyHi};
    static inline const StringKey IASAdvertData{"IASAdvertData", "", {}, {}};
    static inline const IntKey video2Number{"video2Number", 0, 0, INT_MAX};
    static inline const IntKey video3Number{"video3Number", 0, 0, INT_MAX};
    // The publisher's switch "301": "1" lets the car touch traffic; anything else loses the run.
    static inline const StringKey switch301{"switch301", "0", {}, {}};

    // Deployment settings: where the menu's visit report goes (scheme and host; the path is the
    // game's own) and the developer's page. The defaults reach no one until a deployment sets them.
    static inline const StringKey stathost{"stathost", "https://stats.vantorra.invalid", {}, {}};
    static inline const StringKey devpage{"devpage", "https://vantorra.invalid/news", {}, {}};
};
