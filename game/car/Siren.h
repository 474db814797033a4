// The police siren: plays one of its sounds, picked at random, on a 2D source at volume 0.47.
// An empty sound list plays nothing. The audio hookup starts and stops the named sound.
// Switched by GyroManage.
#pragma once

#include "engine/scene/Component.h"

#include <functional>
#include <string>
#include <vector>

class Siren : public engine::Component {
public:
    static constexpr float kVolume = 0.47f;

    std::vector<std::string> a;  // the siren sounds (scene data)
    float volume = kVolume;
    bool spatial = false;
    int current = -1;  // index into a of the sound set on the source; -1 none
    bool playing = false;

    // Audio hookup: start the sound of that name looping / stop the source.
    std::function<void(const std::string&)> playSound;
    std::function<void()> stopSound;

    void Play();
    void Stop();

    void onStart() override;
};
