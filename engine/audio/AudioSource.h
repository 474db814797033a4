// A sound on an object: clip, volume, pitch, loop, play/stop/pause, and optional fading with
// distance to the AudioListener. Settings are read every frame, so a car sets pitch from rpm each
// update. Without an AudioMixer module it keeps its state and stays silent. A Component.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Component.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace engine::audio {

class AudioMixer;

// Typical use (engine note): src.clip = mixer->clip("engine"); src.loop = true; src.play();
//                            then each frame src.pitch = 0.6f + rpm / maxRpm * 1.6f;
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed factor; 2 is an octave up
    bool loop = false;
    bool playOnAwake = false;    // starts when enabled
    bool spatial = false;        // fade with distance and pan towards the listener
    float minDistance = 5.0f;    // m: full volume within
    float maxDistance = 200.0f;  // m: silent beyond (linear fade between)
    Bus bus = Bus::Effects;      // music sources say so, to follow the music volume

    void play();  // from the start
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const;  // playing and not paused (false once a one-off play ended)
    bool isPaused() const { return m_paused; }
    // Seconds into the clip (as last mixed).
    double time() const;
    // Moves the playback to this many seconds into the clip (wrapped for a loop, clamped
    // otherwise); music carried from one scene to the next resumes where it was.
    void setTime(double seconds);
    // Plays a clip once over this source without disturbing it.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // Called by the mixer.
    void pushToMixer(const glm::vec3& ear, const glm::vec3& earRight, bool hasListener);
    void mixerGone() {
        m_mixer = nullptr;
        m_voice = 0;
    }

private:
    AudioMixer* mixer();

    AudioMixer* m_mixer = nullptr;
    std::uint64_t m_voice = 0;
    bool m_playing = false;  // what the game asked for
    bool m_paused = false;
};

}  // namespace engine::audio
