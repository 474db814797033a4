/*
 * Mixes voices into stereo float sound for an SDL device, a capture file or both. Once a device is
 * open mix() runs on SDL's audio thread while the other calls come from the game, so m_mutex
 * guards the voices, volumes, pause flag and capture queue. A starter thread can load the sounds
 * and open the device ahead of use. Each endFrame() pushes the sources' state, moves captured
 * sound to the file and frees finished one-shots.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace engine::audio {
namespace {

// len is in bytes and a stereo float frame takes 8, so 8192 bytes ask for 1024 frames.
void callback(void* user, Uint8* stream, int len) {
    static_cast<AudioMixer*>(user)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

// Without startInBackground the device opens on the caller's thread and sounds load when first
// asked for. Otherwise m_ahead is filled with futures before the starter thread exists, and the
// thread gets only the matching promises, so clip() can search the map without a lock.
AudioMixer::AudioMixer(const AudioMixerDef& def) : m_def(def) {
    if (!def.startInBackground) {
        if (def.openDevice) openDevice();
        return;
    }
    std::vector<std::pair<std::string, std::promise<AudioClipPtr>>> toMake;
    for (std::string_view name : SoundSynth::names()) {
        toMake.emplace_back(std::string(name), std::promise<AudioClipPtr>());
        m_ahead.emplace(std::string(name), toMake.back().second.get_future().share());
    }
    m_starter = std::thread([this, toMake = std::move(toMake)]() mutable {
        // The sounds first: the scene's sources ask for them before the first frame needs a device.
        for (auto& [name, promise] : toMake) promise.set_value(load(name));
        if (m_def.openDevice) openDevice();
    });
}

void AudioMixer::openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logf(LogLevel::Info, "audio: no audio ({}); running silent", SDL_GetError());
        return;
    }
    m_sdlAudio = true;
    SDL_AudioSpec want{}, have{};
    want.freq = m_def.sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = this;
    // The last 0 allows no changes to the format: SDL converts for the hardware if it must, and
    // mix() can count on stereo float at m_def.sampleRate.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // No sound card is no error: mix on the dummy driver so sources still advance.
        logf(LogLevel::Info, "audio: no device ({}); running silent", SDL_GetError());
        SDL_AudioQuit();
        if (SDL_AudioInit("dummy") == 0) device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device == 0) return;
    }
    // SDL opens a device paused, so the id is stored before the first callback, where mix() reads
    // it to decide whether to record.
    m_device.store(device);
    SDL_PauseAudioDevice(device, 0);
    logf(LogLevel::Debug, "audio: {} Hz on '{}'", have.freq, SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
}

// A WAV in soundDir takes the place of the synthesised sound of the same name; if it is missing or
// refused, SoundSynth makes the sound. Reads only m_def, so the starter thread can run it beside
// the game.
AudioClipPtr AudioMixer::load(std::string_view name) const {
    AudioClipPtr c;
    if (!m_def.soundDir.empty()) {
        std::string path = m_def.soundDir + "/" + std::string(name) + ".wav";
        std::error_code ec;
        if (std::filesystem::exists(path, ec)) c = AudioClip::loadWav(path, m_def.sampleRate);
    }
    if (!c) c = SoundSynth::make(name);
    return c;
}

// The order matters: the starter may still be opening the device, so it is joined first. Closing
// the device then ends the callbacks, so the rest of the capture queue can be written without the
// lock.
AudioMixer::~AudioMixer() {
    if (m_starter.joinable()) m_starter.join();
    if (m_device) SDL_CloseAudioDevice(m_device);
    if (m_capture.isOpen()) {
        m_capture.write(m_captureQueue.data(), m_captureQueue.size() / 2);
        m_capture.close();
    }
    if (m_sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    for (AudioSource* s : m_sources) s->mixerGone();
}

// Holds the lock throughout, so the audio thread cannot queue sound between clearing the old
// leftovers and opening the file.
bool AudioMixer::startCapture(const std::string& path) {
    std::lock_guard lock(m_mutex);
    m_captureQueue.clear();
    m_offlineFrames = 0.0;
    if (!m_capture.open(path, m_def.sampleRate, 2)) return false;
    logf(LogLevel::Debug, "audio: recording to '{}'", path);
    return true;
}

// Looks in the cache, then among the sounds loading ahead, where get() blocks until the starter
// has made this one, and loads it here otherwise. A null result is cached too, so an unknown name
// is warned about once. The maps are not locked: call this from one thread.
AudioClipPtr AudioMixer::clip(std::string_view name) {
    auto it = m_clips.find(name);
    if (it != m_clips.end()) return it->second;
    AudioClipPtr c;
    if (auto ahead = m_ahead.find(name); ahead != m_ahead.end()) {
        c = ahead->second.get();
        m_ahead.erase(ahead);
    } else {
        c = load(name);
    }
    if (!c) logf(LogLevel::Warning, "audio: no sound named '{}'", name);
    m_clips.emplace(std::string(name), c);
    return c;
}

std::uint64_t AudioMixer::createVoice() {
    std::lock_guard lock(m_mutex);
    std::uint64_t id = m_nextId++;
    m_voices.emplace(id, Voice{});
    return id;
}

void AudioMixer::destroyVoice(std::uint64_t id) {
    std::lock_guard lock(m_mutex);
    m_voices.erase(id);
}

// No source owns this voice; its id goes into m_oneShots so that endFrame() can free it once it
// has played out.
void AudioMixer::playOneShot(const AudioClipPtr& c, float volume, float pitch, Bus bus) {
    if (!c) return;
    std::lock_guard lock(m_mutex);
    std::uint64_t id = m_nextId++;
    Voice v;
    v.clip = c;
    v.volume = volume;
    v.pitch = pitch;
    v.playing = true;
    v.bus = bus;
    m_voices.emplace(id, v);
    m_oneShots.push_back(id);
}

void AudioMixer::setPaused(bool p) {
    std::lock_guard lock(m_mutex);
    m_paused = p;
}

bool AudioMixer::paused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void AudioMixer::setMasterVolume(float v) {
    // std::clamp passes NaN through, and from here it would reach every voice's gain.
    if (!std::isfinite(v)) return;
    std::lock_guard lock(m_mutex);
    m_master = std::clamp(v, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
    std::lock_guard lock(m_mutex);
    return m_master;
}

void AudioMixer::setBusVolume(Bus bus, float v) {
    const int i = static_cast<int>(bus);
    // Guards the array index against Count itself and values cast from outside the enum.
    if (i < 0 || i >= static_cast<int>(Bus::Count) || !std::isfinite(v)) return;
    std::lock_guard lock(m_mutex);
    m_bus[i] = std::clamp(v, 0.0f, 1.0f);
}

float AudioMixer::busVolume(Bus bus) const {
    const int i = static_cast<int>(bus);
    if (i < 0 || i >= static_cast<int>(Bus::Count)) return 0.0f;
    std::lock_guard lock(m_mutex);
    return m_bus[i];
}

std::size_t AudioMixer::activeVoices() const {
    std::lock_guard lock(m_mutex);
    return static_cast<std::size_t>(std::count_if(m_voices.begin(), m_voices.end(), [](const auto& kv) {
        return kv.second.playing && !kv.second.paused;
    }));
}

// Adds up the playing voices and clips the sum to -1..1. The buffer is zeroed first because SDL
// expects the callback to fill it, even when paused.
void AudioMixer::mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    std::lock_guard lock(m_mutex);
    if (frames <= 0) return;
    // Only sound pulled by a device is queued; without one endFrame() writes the result of mix()
    // itself, and queueing it too would record it twice.
    const bool record = m_capture.isOpen() && m_device;
    if (m_paused) {
        // A pause is recorded as silence, so the file keeps time with what was heard.
        if (record) m_captureQueue.insert(m_captureQueue.end(), out, out + static_cast<std::ptrdiff_t>(frames) * 2);
        return;
    }
    for (auto& [id, v] : m_voices) {
        if (!v.playing || v.paused || !v.clip || v.clip->frames() == 0) continue;
        const auto& s = v.clip->samples();
        const double n = static_cast<double>(s.size());
        // Clip samples per output frame: a 24,000 Hz clip at pitch 2 in a 48,000 Hz mix steps by
        // 1. A negative pitch counts as 0 and holds the position.
        const double step = std::max(0.0f, v.pitch) * v.clip->sampleRate() / m_def.sampleRate;
        const float k = m_master * m_bus[static_cast<int>(v.bus)];
        const float l = v.volume * v.gainLeft * k, r = v.volume * v.gainRight * k;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= n) {
                if (!v.loop) {
                    v.playing = false;
                    v.position = 0.0;
                    break;
                }
                // Keeps the overshoot so the loop stays in time: position 1000.5 in a clip of 1000
                // samples becomes 0.5.
                v.position = std::fmod(v.position, n);
            }
            auto i0 = static_cast<size_t>(v.position);
            // The sample to blend towards: position 2.25 takes 75 % of sample 2 and 25 % of sample
            // 3. After the last sample a loop blends into the first, and other clips repeat the
            // last.
            size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            auto frac = static_cast<float>(v.position - static_cast<double>(i0));
            float x = s[i0] + (s[i1] - s[i0]) * frac;
            out[2 * i] += x * l;
            out[2 * i + 1] += x * r;
            v.position += step;
        }
    }
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    if (record) m_captureQueue.insert(m_captureQueue.end(), out, out + static_cast<std::ptrdiff_t>(frames) * 2);
}

void AudioMixer::attach(AudioSource* s) {
    // A source attached twice is still pushed once per frame and told once when the mixer goes.
    if (std::find(m_sources.begin(), m_sources.end(), s) == m_sources.end()) m_sources.push_back(s);
}

void AudioMixer::detach(AudioSource* s) { m_sources.erase(std::remove(m_sources.begin(), m_sources.end(), s), m_sources.end()); }

void AudioMixer::endFrame(Engine& engine) {
    glm::vec3 ear(0.0f), right(1.0f, 0.0f, 0.0f);
    bool hasListener = false;
    if (Scene* scene = engine.scene()) {
        if (auto* l = scene->findObjectOfType<AudioListener>()) {
            ear = l->transform().position();
            right = l->transform().right();
            hasListener = true;
        }
    }
    // Without a listener the sources get the origin and the +x axis, with hasListener false to
    // tell them so.
    for (AudioSource* s : m_sources) s->pushToMixer(ear, right, hasListener);
    if (m_capture.isOpen()) {
        if (m_device) {
            std::vector<float> pending;
            {
                std::lock_guard lock(m_mutex);
                // Swapped out under the lock but written after it, so a slow disk does not hold up
                // the audio thread.
                pending.swap(m_captureQueue);
            }
            m_capture.write(pending.data(), pending.size() / 2);
        } else {
            // No device pulls the sound: mix this frame's share of game time ourselves.
            m_offlineFrames += static_cast<double>(engine.time().unscaledDeltaTime()) * m_def.sampleRate;
            auto n = static_cast<int>(m_offlineFrames);
            m_offlineFrames -= n;
            if (n > 0) {
                std::vector<float> out(static_cast<std::size_t>(n) * 2);
                // mix() takes m_mutex itself, so it must not be held yet here.
                mix(out.data(), n);
                m_capture.write(out.data(), static_cast<std::size_t>(n));
            }
        }
    }
    // Finished one-shots give their voices back.
    std::lock_guard lock(m_mutex);
    m_oneShots.erase(std::remove_if(m_oneShots.begin(), m_oneShots.end(),
                                    [this](std::uint64_t id) {
                                        auto it = m_voices.find(id);
                                        if (it == m_voices.end()) return true;
                                        // A paused mixer leaves playing set, so one-shots survive
                                        // the pause and finish later.
                                        if (it->second.playing) return false;
                                        m_voices.erase(it);
                                        return true;
                                    }),
                     m_oneShots.end());
}

// One-shots are cut off with their scene, while voices from createVoice() stay until
// destroyVoice().
void AudioMixer::sceneUnloading(Engine&, Scene&) {
    std::lock_guard lock(m_mutex);
    for (std::uint64_t id : m_oneShots) m_voices.erase(id);
    m_oneShots.clear();
}

}  // namespace engine::audio
