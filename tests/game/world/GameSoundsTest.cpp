#include "game/drive/LostGui.h"
#include "game/drive/ManageMission.h"
#include "game/drive/MissionScreens.h"
#include "game/drive/WinGui.h"
#include "game/missions/TrackMain.h"

#include "DialogTestSupport.h"
#include "engine/LogCapture.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundSynth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every sound a component of the game names by default is one the mixer can make.
TEST(GameSounds, EverySoundAComponentNamesExists) {
    const LostGui lost;
    const WinGui win;
    const ManageMission missions;
    const TrackMain track;
    struct Named {
        const char* where;
        std::string name;
    };
    const std::vector<Named> named = {
        {"lost screen", lost.audioLost},
        {"win screen", win.audioWin},
        {"win screen stars", win.audioStar},
        {"win screen coins", win.audioCoins},
        {"mission music", missions.audioMusicClip},
        {"mission pick", missions.audioOwnClip},
        {"track finish", track.finishSound},
    };
    for (const Named& n : named) EXPECT_NE(engine::audio::SoundSynth::make(n.name), nullptr) << n.where << ": " << n.name;
}

// The result screens as the driving scene shows them, through the dialog layer to the mixer: the
// lost screen's sound, and the win screen's fanfare, stars and coins, each found and played.
TEST(GameSounds, ResultScreensAskTheMixerOnlyForSoundsItHas) {
    dialog_test::DialogScene f;
    engine::audio::AudioMixerDef mix;
    mix.openDevice = false;
    f.eng->addModule(std::make_unique<engine::audio::AudioMixer>(mix));
    test::LogCapture log;
    Config.currentMISSION = &Config.AllMissions[0];
    Config.MissionStep = ConfigState::mstepInGame;
    f.screen<LostGui>(MissionScreens::kLostBox).showLost(true);
    f.run(1.5);
    f.screen<LostGui>(MissionScreens::kLostBox).showLost(false);
    Config.winNbStar = 3;
    WinGui& win = f.screen<WinGui>(MissionScreens::kWinBox);
    win.NewRun();
    win.showWin(true);
    f.run(3.5);
    EXPECT_EQ(win.starsShown, 3);
    for (const std::string& line : log.lines) EXPECT_EQ(line.find("no sound named"), std::string::npos) << line;
}

}  // namespace
