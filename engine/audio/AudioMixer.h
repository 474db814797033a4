// The mixer on the SDL2 audio callback: voices with clip, volume, pitch, loop, pause and stereo gains,
// a master volume, a volume per bus (music, effects) and a global pause (the game's mute). Without
// a device it still runs (tests call mix()). Clips come from SoundSynth, or "<soundDir>/<name>.wav"
// when that file exists. Its output can be recorded to a WAV: with a device as the device plays it,
// without one mixed frame by frame on game time (a headless run records exactly what it would have
// played).
// An EngineModule; AudioSource components own voices through it.
#pragma once

#include "engine/app/EngineModule.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"

#include <glm/vec3.hpp>

#include <atomic>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine::audio {

class AudioSource;

struct AudioMixerDef {
    int sampleRate = 48000;
    bool openDevice = true;  // false: no SDL device; mix() is called by hand (tests)
    std::string soundDir;    // WAV overrides; empty: synthesised sounds only
    // The device opens and the built-in sounds are made on a thread of their own, so a start need
    // not wait for them; clip() waits for a sound still being made. A recording mixer opens at once.
    bool startInBackground = false;
};

// Where a voice is summed: the player sets the music and the effects loudness apart.
enum class Bus { Effects,
                 Music,
                 Count };

// What the mixer plays for one source; changed under the mixer's lock.
struct Voice {
    AudioClipPtr clip;
    double position = 0.0;  // frames into the clip
    float volume = 1.0f;
    float pitch = 1.0f;
    float gainLeft = 1.0f;
    float gainRight = 1.0f;
    bool loop = false;
    bool playing = false;
    bool paused = false;
    Bus bus = Bus::Effects;
};

class AudioMixer : public EngineModule {
public:
    explicit AudioMixer(const AudioMixerDef& def = {});
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    bool hasDevice() const { return m_device.load() != 0; }
    int sampleRate() const { return m_def.sampleRate; }

    // A named clip (cached): a WAV override or the synthesised sound; null for unknown names.
    AudioClipPtr clip(std::string_view name);

    // Voices (AudioSource uses these; ids are never reused).
    std::uint64_t createVoice();
    void destroyVoice(std::uint64_t id);
    // Runs f on the voice under the lock (no-op for unknown ids).
    template <class F>
    void withVoice(std::uint64_t id, F&& f) {
        std::lock_guard lock(m_mutex);
        auto it = m_voices.find(id);
        if (it != m_voices.end()) f(it->second);
    }
    // One-shot: plays a clip to its end on a voice of its own.
    void playOneShot(const AudioClipPtr& clip, float volume = 1.0f, float pitch = 1.0f, Bus bus = Bus::Effects);

    // Global pause: every voice holds its place and the output is silent until resumed.
    void setPaused(bool paused);
    bool paused() const;
    void setMasterVolume(float volume);
    float masterVolume() const;
    // 0..1 (clamped; a non-finite value is ignored), on top of the master volume.
    void setBusVolume(Bus bus, float volume);
    float busVolume(Bus bus) const;

    // Mixes frames of interleaved stereo float into out (overwrites). Called by the device.
    void mix(float* out, int frames);
    std::size_t activeVoices() const;
    // Records everything the mixer outputs from now on to a 16-bit stereo WAV (closed when the mixer
    // goes). False with a log line when the file cannot be written.
    bool startCapture(const std::string& path);
    // Frames written to the capture file so far (0 when not recording).
    std::uint64_t capturedFrames() const { return m_capture.framesWritten(); }

    void endFrame(Engine& engine) override;
    void sceneUnloading(Engine& engine, Scene& scene) override;

    // Sources register themselves while enabled (the mixer pushes their settings each frame).
    void attach(AudioSource* source);
    void detach(AudioSource* source);

private:
    void openDevice();
    AudioClipPtr load(std::string_view name) const;

    AudioMixerDef m_def;
    std::atomic<std::uint32_t> m_device{0};
    mutable std::mutex m_mutex;
    std::map<std::uint64_t, Voice> m_voices;
    std::vector<std::uint64_t> m_oneShots;
    std::uint64_t m_nextId = 1;
    bool m_paused = false;
    float m_master = 1.0f;
    float m_bus[static_cast<int>(Bus::Count)] = {1.0f, 1.0f};
    std::map<std::string, AudioClipPtr, std::less<>> m_clips;
    std::map<std::string, std::shared_future<AudioClipPtr>, std::less<>> m_ahead;  // made by m_starter
    std::thread m_starter;
    std::vector<AudioSource*> m_sources;
    bool m_sdlAudio = false;
    WavWriter m_capture;
    std::vector<float> m_captureQueue;  // mixed by the device thread, written on the main thread
    double m_offlineFrames = 0.0;       // frames owed to the capture when there is no device
};

}  // namespace engine::audio
