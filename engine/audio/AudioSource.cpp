/*
 * Plays a clip through a voice that lives in the AudioMixer and is known here only by its id. The
 * first play() or playOneShot() finds the mixer, creates the voice and registers the source; from
 * then on pushToMixer() copies the public fields into the voice. m_playing and m_paused record
 * what was asked for, while the voice knows whether sound is still running. Voice access goes
 * through withVoice(), which holds the mixer's lock.
 */
#include "engine/audio/AudioSource.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Object.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::audio {

// Without a mixer nothing is stored, so a later call looks again. The voice is created before
// attach(), so a registered source has an id to push to.
AudioMixer* AudioSource::mixer() {
    if (!m_mixer) {
        m_mixer = engine().module<AudioMixer>();
        if (m_mixer) {
            m_voice = m_mixer->createVoice();
            m_mixer->attach(this);
        }
    }
    return m_mixer;
}

void AudioSource::play() {
    m_playing = true;
    m_paused = false;
    if (AudioMixer* m = mixer()) {
        AudioClipPtr c = clip;
        // The settings go in together with the start, so sound mixed before the next pushToMixer()
        // already has the right loop, pitch and bus.
        m->withVoice(m_voice, [&](Voice& v) {
            v.clip = c;
            v.position = 0.0;
            v.playing = true;
            v.paused = false;
            v.loop = loop;
            v.volume = volume;
            v.pitch = pitch;
            v.bus = bus;
        });
    }
}

void AudioSource::stop() {
    m_playing = false;
    m_paused = false;
    if (m_mixer) m_mixer->withVoice(m_voice, [](Voice& v) {
        v.playing = false;
        v.position = 0.0;
    });
}

void AudioSource::pause() {
    if (!m_playing) return;
    m_paused = true;
    if (m_mixer) m_mixer->withVoice(m_voice, [](Voice& v) { v.paused = true; });
}

void AudioSource::unPause() {
    m_paused = false;
    if (m_mixer) m_mixer->withVoice(m_voice, [](Voice& v) { v.paused = false; });
}

bool AudioSource::isPlaying() const {
    if (!m_playing || m_paused) return false;
    // With no voice to report an end, the source counts as playing until it is stopped or paused.
    if (!m_mixer) return true;
    bool playing = false;
    m_mixer->withVoice(m_voice, [&](Voice& v) { playing = v.playing; });
    return playing;
}

double AudioSource::time() const {
    double t = 0.0;
    if (m_mixer) m_mixer->withVoice(m_voice, [&](Voice& v) {
        if (v.clip) t = v.position / v.clip->sampleRate();
    });
    return t;
}

void AudioSource::setTime(double seconds) {
    if (!m_mixer || !std::isfinite(seconds)) return;
    m_mixer->withVoice(m_voice, [&](Voice& v) {
        if (!v.clip || v.clip->frames() == 0) return;
        const double len = static_cast<double>(v.clip->frames());
        double frames = std::max(0.0, seconds) * v.clip->sampleRate();
        // On a 2 s clip, 5 s lands at 1 s when looping and at the end otherwise.
        frames = v.loop ? std::fmod(frames, len) : std::min(frames, len);
        v.position = frames;
    });
}

void AudioSource::playOneShot(const AudioClipPtr& c, float volumeScale) {
    if (AudioMixer* m = mixer()) m->playOneShot(c, volume * volumeScale, pitch, bus);
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    // A disabled source stops; playOnAwake starts it again when it is enabled.
    if (m_mixer) m_mixer->withVoice(m_voice, [](Voice& v) { v.playing = false; });
    m_playing = false;
}

void AudioSource::onDestroy() {
    if (m_mixer) {
        // Detached first, so the mixer does not keep a source whose voice is gone.
        m_mixer->detach(this);
        m_mixer->destroyVoice(m_voice);
    }
    m_mixer = nullptr;
    m_voice = 0;
}

// Needs a non-null m_mixer, so it may run only while the source is attached.
void AudioSource::pushToMixer(const glm::vec3& ear, const glm::vec3& earRight, bool hasListener) {
    float gain = 1.0f, pan = 0.0f;
    if (spatial && hasListener) {
        glm::vec3 d = transform().position() - ear;
        float dist = glm::length(d);
        // The floor avoids a division by zero when both distances are equal. With 5 and 200 m, a
        // source at 102.5 m gets gain 0.5.
        float span = std::max(maxDistance - minDistance, 1e-3f);
        gain = 1.0f - std::clamp((dist - minDistance) / span, 0.0f, 1.0f);
        // At the listener's own position there is no direction, so the pan stays centred. A source
        // fully to the right gives 0.6: left gain 0.4, right 1.
        if (dist > 1e-3f) pan = std::clamp(glm::dot(d / dist, earRight), -1.0f, 1.0f) * 0.6f;
    }
    float v = std::clamp(volume, 0.0f, 1.0f) * gain;
    AudioClipPtr c = clip;
    bool l = loop;
    float p = pitch;
    const Bus b = bus;
    m_mixer->withVoice(m_voice, [&](Voice& voice) {
        voice.bus = b;
        voice.volume = v;
        voice.pitch = p;
        voice.loop = l;
        // Equal-power-ish pan that keeps the centre at full volume.
        voice.gainLeft = std::min(1.0f, 1.0f - pan);
        voice.gainRight = std::min(1.0f, 1.0f + pan);
        // A new clip starts from its beginning; a null one leaves the voice's old clip in place.
        if (voice.clip != c && c) {
            voice.clip = c;
            voice.position = 0.0;
        }
    });
}

}  // namespace engine::audio
