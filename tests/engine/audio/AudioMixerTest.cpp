/*
 * Checks the mixer sample by sample, mostly without an audio device. The usual path is a fixture
 * that builds an engine, a mixer and one source, a test that sets up clips on sources, and then
 * one engine frame followed by a direct mix() into a buffer whose values can be worked out by
 * hand. Other tests cover the synthesised sounds, the WAV files that may replace them, the limits
 * that refuse bad files, and recording to a file. Files go to the system's temporary folder and
 * are removed at the end.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/LogCapture.h"
#include "engine/NamedPipe.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace engine::audio;

namespace {

// Sample i has the value i / 1000, so a mixed value tells which clip frame was read: 0.02 is frame
// 20. Tests read only low frames, as values above 1 would meet the mixer's clamp.
AudioClipPtr ramp(int frames) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) / 1000.0f;
    return AudioClip::create("ramp", 48000, std::move(s));
}

// With a flat level the output is the gain times v wherever playback stands, so gain tests need
// not follow the position.
AudioClipPtr constant(int frames, float v) {
    return AudioClip::create("dc", 48000, std::vector<float>(static_cast<size_t>(frames), v));
}

// An engine with a device-less mixer and one source; tests pull samples with mix().
struct MixFixture {
    // The order of these members matters, as they are initialised from top to bottom. The engine
    // must exist before the mixer is added to it, sourcePtr must be set to null before load()
    // fills it in, and source can be bound only after that. Moving sourcePtr below scene would
    // wipe the pointer before it is used.
    engine::Engine eng;
    AudioMixer* mixer;
    AudioSource* sourcePtr = nullptr;
    engine::Scene& scene;
    AudioSource& source;
    explicit MixFixture(AudioMixerDef def = {.sampleRate = 48000, .openDevice = false, .soundDir = {}})
        : mixer(&eng.addModule(std::make_unique<AudioMixer>(def))), scene(load()), source(*sourcePtr) {}
    engine::Scene& load() {
        // The callback stores the address of the new source. It has to run during load("A"),
        // because the constructor dereferences sourcePtr straight afterwards.
        eng.scenes().add("A", [this](engine::Scene& s) { sourcePtr = &s.createObject("Car").addComponent<AudioSource>(); });
        eng.scenes().load("A");
        return *eng.scene();
    }
    // Runs one engine frame and then mixes. The result is interleaved stereo: frame i has its left
    // sample at out[2 * i] and its right one at out[2 * i + 1], hence twice as many floats as
    // frames. Settings changed on a source just before the call are heard in the returned block.
    std::vector<float> pull(int frames) {
        eng.frame(1.0 / 60.0);  // pushes the sources' settings
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        mixer->mix(out.data(), frames);
        return out;
    }
};

}  // namespace

TEST(AudioMixer, VolumeAndMasterVolumeScaleTheSignalAndTheSumIsClamped) {
    MixFixture f;
    f.source.clip = constant(48000, 0.5f);
    f.source.volume = 0.5f;
    f.source.play();
    // Clip level 0.5 times source volume 0.5 gives 0.25 on both sides, so a source that is not
    // spatial reaches each channel at full gain. Halving the master volume then gives 0.125.
    auto out = f.pull(64);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    f.mixer->setMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(f.pull(8)[0], 0.125f);
    f.mixer->setMasterVolume(1.0f);
    f.source.volume = 1.0f;
    auto& other = f.scene.createObject("Other").addComponent<AudioSource>();
    other.clip = constant(48000, 0.9f);
    other.play();
    EXPECT_FLOAT_EQ(f.pull(8)[0], 1.0f);  // 0.5 + 0.9, clamped
}

// The player's music and effects volumes: each bus scales only its own voices (sources and
// one-shots), on top of the master volume; out-of-range volumes are clamped, NaN is ignored.
TEST(AudioMixer, BusVolumesScaleOnlyTheirOwnVoices) {
    // The expected sums start from 0.4 for effects and 0.2 for music. Each step changes one volume
    // and keeps the earlier ones, so the order of the steps is part of the arithmetic.
    MixFixture f;
    f.source.clip = constant(48000, 0.4f);  // effects
    f.source.play();
    auto& music = f.scene.createObject("Music").addComponent<AudioSource>();
    music.clip = constant(48000, 0.2f);
    music.bus = Bus::Music;
    music.play();
    EXPECT_NEAR(f.pull(4)[0], 0.6f, 1e-6f);
    f.mixer->setBusVolume(Bus::Music, 0.5f);
    EXPECT_NEAR(f.pull(4)[0], 0.4f + 0.1f, 1e-6f);
    f.mixer->setBusVolume(Bus::Effects, 0.0f);
    EXPECT_NEAR(f.pull(4)[0], 0.1f, 1e-6f);
    // Effects are silent by now, which leaves music at 0.2 * 0.5 (bus) * 0.5 (master) = 0.05.
    f.mixer->setMasterVolume(0.5f);
    EXPECT_NEAR(f.pull(4)[0], 0.05f, 1e-6f);
    f.mixer->setBusVolume(Bus::Music, 9.0f);
    EXPECT_FLOAT_EQ(f.mixer->busVolume(Bus::Music), 1.0f);
    // Both volumes must survive the NaN: the music bus stays at 1 and the master at 0.5, which
    // gives 0.2 * 1 * 0.5 = 0.1.
    f.mixer->setBusVolume(Bus::Music, std::nanf(""));
    f.mixer->setMasterVolume(std::nanf(""));
    EXPECT_NEAR(f.pull(4)[0], 0.1f, 1e-6f);
    f.mixer->setBusVolume(Bus::Effects, 1.0f);
    f.mixer->setBusVolume(Bus::Music, 0.0f);
    // The looping question does not arise here: the effects source is stopped and the music source
    // is muted by its bus, so whatever is heard comes from the one-shots. The one without a bus
    // argument counts as an effect and gives 0.2 * 0.5 = 0.1.
    f.source.stop();
    f.mixer->playOneShot(constant(100, 0.3f), 1.0f, 1.0f, Bus::Music);
    f.mixer->playOneShot(constant(100, 0.2f));
    EXPECT_NEAR(f.pull(4)[0], 0.1f, 1e-6f);  // only the effect's one-shot, at half master
}

// Output frame i should read the clip at pitch * i. At pitch 0.5, frame 1 falls between two
// samples and must give 0.0005. A ramp is a straight line, so interpolating between neighbours is
// exact. The reported time has to move by pitch * 100 clip frames, not by the 100 frames mixed.
TEST(AudioMixer, PitchResamplesTheClip) {
    for (float pitch : {1.0f, 2.0f, 0.5f, 1.5f}) {
        MixFixture f;
        f.source.clip = ramp(48000);
        f.source.pitch = pitch;
        f.source.play();
        auto out = f.pull(100);
        for (int i = 0; i < 100; ++i) EXPECT_NEAR(out[static_cast<size_t>(2 * i)], pitch * i / 1000.0f, 1e-5f) << pitch;
        EXPECT_NEAR(f.source.time(), pitch * 100.0 / 48000.0, 1e-9) << pitch;
    }
}

// The clip has 100 frames, so output frame 120 of the looping run reads clip frame 20. The 250
// frames pulled leave the place at 50.
TEST(AudioMixer, LoopingWrapsAndOneOffPlaysStop) {
    MixFixture f;
    f.source.clip = ramp(100);
    f.source.loop = true;
    f.source.play();
    auto out = f.pull(250);
    EXPECT_NEAR(out[2 * 120], 20 / 1000.0f, 1e-6f);  // wrapped once
    EXPECT_TRUE(f.source.isPlaying());
    f.source.loop = false;
    // Playing again starts from the first frame. Had it gone on from 50, the clip would have ended
    // before output frame 99, which is expected to hold the last sample. From frame 100 on there
    // is silence, not a repeat.
    f.source.play();
    out = f.pull(250);
    EXPECT_NEAR(out[2 * 99], 99 / 1000.0f, 1e-6f);
    EXPECT_EQ(out[2 * 100], 0.0f);
    EXPECT_EQ(out[2 * 249], 0.0f);
    EXPECT_FALSE(f.source.isPlaying());
}

// The first pull uses up frames 0 to 99. Neither kind of pause may use up more, so playback
// resumes at 100, and after ten more frames and the global pause at 110.
TEST(AudioMixer, SourcePauseAndGlobalPauseHoldThePlace) {
    MixFixture f;
    f.source.clip = ramp(48000);
    f.source.play();
    f.pull(100);
    f.source.pause();
    auto out = f.pull(50);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FALSE(f.source.isPlaying());
    f.source.unPause();
    out = f.pull(10);
    EXPECT_NEAR(out[0], 100 / 1000.0f, 1e-6f);  // carries on where it stopped
    f.mixer->setPaused(true);
    out = f.pull(10);
    // The ramp is never negative, so a maximum of zero means that the whole block is silent.
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    f.mixer->setPaused(false);
    EXPECT_NEAR(f.pull(1)[0], 110 / 1000.0f, 1e-6f);
    f.source.stop();
    EXPECT_EQ(f.pull(4)[0], 0.0f);
}

// Music carried between scenes resumes at a given place: wrapped into a looping clip, clamped to
// the end of a one-off one; a time that is not a number changes nothing.
TEST(AudioMixer, SetTimeMovesThePlayback) {
    struct Case {
        const char* name;
        bool loop;
        double seconds;
        float first;  // the first sample mixed afterwards (the ramp's value at that frame)
    };
    // Positions are in seconds at 48 kHz in a clip of 100 frames. Frame 130 wraps to 30 in a loop.
    // One second is far past the end of a clip that lasts about 2 ms, so the one-off gives
    // silence.
    const Case cases[] = {
        {"inside", false, 60 / 48000.0, 60 / 1000.0f},
        {"wrapped in a loop", true, 130 / 48000.0, 30 / 1000.0f},
        {"past the end of a one-off", false, 1.0, 0.0f},
        {"negative: the start", false, -3.0, 0.0f},
        {"not a number: where it was", false, std::nan(""), 40 / 1000.0f},
    };
    for (const Case& c : cases) {
        MixFixture f;
        f.source.clip = ramp(100);
        f.source.loop = c.loop;
        f.source.play();
        // One frame runs while the source plays, and only then is it moved. mix() is called
        // directly afterwards, without pull() and its extra engine frame, so a new place has to
        // take effect at once.
        f.eng.frame(1.0 / 60.0);
        // Moving to frame 40 first gives the NaN case a place to keep that differs from the start:
        // 0.040 is expected, not 0.
        f.source.setTime(40 / 48000.0);
        f.source.setTime(c.seconds);
        std::vector<float> out(2);
        f.mixer->mix(out.data(), 1);
        EXPECT_NEAR(out[0], c.first, 1e-6f) << c.name;
    }
}

// Between the two distances the gain falls in a straight line: at 60 it is (110 - 60) / (110 - 10)
// = 0.5. Nearer than 10 it stays at 1, and beyond 110 it is 0.
TEST(AudioMixer, SpatialSourcesFadeWithDistanceAndPan) {
    MixFixture f;
    f.scene.createObject("Ears").addComponent<AudioListener>();
    f.source.clip = constant(48000, 1.0f);
    f.source.spatial = true;
    f.source.minDistance = 10.0f;
    f.source.maxDistance = 110.0f;
    f.source.play();
    struct Case {
        glm::vec3 at;
        float mono;  // expected gain before panning
    };
    // These places lie straight ahead on the z axis, so panning leaves both channels equal and
    // only the distance shows.
    for (const Case& c : {Case{{0, 0, 5}, 1.0f}, Case{{0, 0, 60}, 0.5f}, Case{{0, 0, 200}, 0.0f}}) {
        f.source.transform().setPosition(c.at);
        auto out = f.pull(4);
        EXPECT_NEAR(out[0], c.mono, 1e-4f) << c.at.z;
        EXPECT_NEAR(out[1], c.mono, 1e-4f) << c.at.z;
    }
    // At 8 the source is still inside minDistance, so the difference between the channels comes
    // from panning alone.
    f.source.transform().setPosition({8, 0, 0});  // to the right
    auto out = f.pull(4);
    EXPECT_GT(out[1], out[0] + 0.3f);
}

// Each sound is made twice and must match sample for sample. Other tests depend on this, as they
// recognise a synthesised sound by comparing it with a fresh one.
TEST(SoundSynth, EverySoundIsDeterministicInRangeAndLoopsJoinSmoothly) {
    for (auto name : SoundSynth::names()) {
        auto a = SoundSynth::make(name), b = SoundSynth::make(name);
        ASSERT_TRUE(a) << name;
        ASSERT_GT(a->frames(), 1000u) << name;
        EXPECT_EQ(a->samples(), b->samples()) << name;
        float peak = 0.0f, maxStep = 0.0f;
        const auto& s = a->samples();
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            if (i) maxStep = std::max(maxStep, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LE(peak, 1.0f) << name;
        EXPECT_GT(peak, 0.1f) << name << " is audible";
        // These are the names checked as loops. The jump from the last sample back to the first
        // may be at most 1.5 times the largest step inside the clip, since a bigger one would be
        // heard as a click on each pass.
        if (name == "engine" || name == "engine_high" || name == "siren" || name == "squeal" || name == "music") {
            EXPECT_LE(std::abs(s.front() - s.back()), maxStep * 1.5f) << name << " clicks at its loop point";
        }
    }
    EXPECT_EQ(SoundSynth::make("nope"), nullptr);
}

TEST(AudioMixer, WavFilesInTheSoundFolderOverrideSynthesisedSounds) {
    auto dir = std::filesystem::temp_directory_path() / "vantorra_sounds";
    std::filesystem::create_directories(dir);
    {
        // 0.25 s of 16-bit mono silence at 24 kHz.
        std::ofstream w(dir / "click.wav", std::ios::binary);
        // These write the number's bytes as they lie in memory, which matches WAV's little-endian
        // layout on a little-endian machine. Both streams close at the end of this block, so the
        // files are complete before a mixer looks for them.
        auto u32 = [&](std::uint32_t v) { w.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { w.write(reinterpret_cast<const char*>(&v), 2); };
        const std::uint32_t frames = 6000;
        w << "RIFF";
        u32(36 + frames * 2);
        w << "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(24000);
        u32(48000);
        u16(2);
        u16(16);
        w << "data";
        u32(frames * 2);
        for (std::uint32_t i = 0; i < frames; ++i) u16(0);
        std::ofstream bad(dir / "coins.wav", std::ios::binary);
        bad << "RIFF junk";
    }
    // The same whether the sounds are made as they are asked for or ahead, on the mixer's own thread.
    for (bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "made ahead" : "made when asked for");
        // Declared before the fixture and so destroyed after it: lines logged until the mixer is
        // gone still find a live sink.
        test::LogCapture logs;
        MixFixture f({.sampleRate = 48000, .openDevice = false, .soundDir = dir.string(), .startInBackground = ahead});
        auto click = f.mixer->clip("click");
        ASSERT_TRUE(click);
        EXPECT_NEAR(click->lengthSeconds(), 0.25, 0.01);  // resampled to the mixer's rate
        auto coins = f.mixer->clip("coins");              // unreadable file: the synthesised one
        ASSERT_TRUE(coins);
        EXPECT_EQ(coins->samples(), SoundSynth::make("coins")->samples());
        // The folder has no file for this name, so the synthesised sound is used as it is.
        EXPECT_EQ(f.mixer->clip("siren")->samples(), SoundSynth::make("siren")->samples());
        EXPECT_FALSE(logs.lines.empty());
        EXPECT_EQ(f.mixer->clip("click"), click);  // cached
        // An unknown name gives a null clip and exactly one line in the log.
        const std::size_t before = logs.lines.size();
        EXPECT_FALSE(f.mixer->clip("no-such-sound"));
        EXPECT_EQ(logs.lines.size(), before + 1);
    }
    // A mixer gone before its thread has made anything waits for it and leaves nothing running.
    { MixFixture gone({.sampleRate = 48000, .openDevice = false, .soundDir = {}, .startInBackground = true}); }
    std::filesystem::remove_all(dir);
}

// The header of a PCM WAV that declares `rate`, `channels` and `bits`, then `dataBytes` of silence.
std::vector<std::uint8_t> wavBytes(std::uint32_t rate, std::uint16_t channels, std::uint16_t bits, std::uint32_t dataBytes) {
    std::vector<std::uint8_t> b;
    auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
    auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto u16 = [&](std::uint16_t v) { b.push_back(static_cast<std::uint8_t>(v)); b.push_back(static_cast<std::uint8_t>(v >> 8)); };
    // Bytes in one frame over all channels: 2 channels of 8 bits make 2. The byte rate in the
    // header is this times the sample rate.
    const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
    tag("RIFF");
    // The RIFF size leaves out its own first 8 bytes, so it is the remaining 36 bytes of header
    // plus the data.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * align);
    u16(align);
    u16(bits);
    tag("data");
    u32(dataBytes);
    // 8-bit WAV samples are unsigned with silence at 0x80, while 16-bit ones are signed with
    // silence at 0.
    b.resize(b.size() + dataBytes, bits == 8 ? 0x80 : 0);
    return b;
}

// Files that once crashed the start inside the format conversion (a 1 Hz file asks for a minute of
// output per input sample) are refused before converting; the limits are the clip's, not SDL's.
TEST(AudioMixer, WavFilesOverTheLimitsAreRefusedBeforeConverting) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        WavLimits limits;
        bool loads;
    };
    const WavLimits small{.maxFileBytes = 50000, .maxSeconds = 0.5};
    // At 48 kHz, 16-bit mono, half a second is 48000 bytes. The last case has 47998 and passes,
    // while 96000 bytes are a full second and fail on length though well under 1 MiB. The 8-bit
    // stereo case has 8000 bytes, or 4000 frames at 8 kHz: exactly 0.5 s, so a clip right at the
    // limit still loads.
    const Case cases[] = {
        {"1 Hz, 20 KB", wavBytes(1, 1, 16, 20000), {}, false},
        {"1 Hz, 100 KB", wavBytes(1, 2, 8, 100000), {}, false},
        {"3 kHz", wavBytes(3000, 1, 16, 2000), {}, false},
        {"400 kHz", wavBytes(400000, 1, 16, 2000), {}, false},
        {"over the byte limit", wavBytes(48000, 1, 16, 60000), small, false},
        {"over the length limit", wavBytes(48000, 1, 16, 48000 * 2), {.maxFileBytes = 1u << 20, .maxSeconds = 0.5}, false},
        {"8-bit 8 kHz stereo within the limits", wavBytes(8000, 2, 8, 8000), small, true},
        {"just inside the limits", wavBytes(48000, 1, 16, 48000 - 2), small, true},
    };
    for (const Case& c : cases) {
        test::LogCapture logs;
        AudioClipPtr clip = AudioClip::fromWavBytes(c.name, c.bytes, 48000, c.limits);
        EXPECT_EQ(clip != nullptr, c.loads) << c.name;
        // A refusal logs one line, so a player can learn why a file is not heard, and a good file
        // logs none.
        EXPECT_EQ(logs.lines.size(), c.loads ? 0u : 1u) << c.name;
    }
}

TEST(AudioMixer, ABadOrBlockingSoundFileFallsBackToTheSynthesisedSound) {
    auto dir = std::filesystem::temp_directory_path() / ("vantorra_sounds_bad_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<std::uint8_t> slow = wavBytes(1, 1, 16, 20000);
    std::ofstream(dir / "music.wav", std::ios::binary).write(reinterpret_cast<const char*>(slow.data()), static_cast<std::streamsize>(slow.size()));
    const std::string pipe = (dir / "click.wav").string();
    ASSERT_TRUE(test::makeNamedPipe(pipe));
    MixFixture f({.sampleRate = 48000, .openDevice = false, .soundDir = dir.string()});
    for (const char* name : {"music", "click"}) {
        test::LogCapture logs;
        AudioClipPtr clip;
        // The pipe's path is passed for both names, since it serves only to free a call stuck on
        // the pipe. The clip is filled in on another thread, but the helper waits for that thread
        // in either case, so reading it afterwards is sound.
        EXPECT_TRUE(test::returnsPromptly(pipe, [&] { clip = f.mixer->clip(name); })) << name;
        ASSERT_TRUE(clip) << name;
        EXPECT_EQ(clip->samples(), SoundSynth::make(name)->samples()) << name;
        EXPECT_EQ(logs.lines.size(), 1u) << name;
    }
    std::filesystem::remove_all(dir);
}

TEST(AudioMixer, TheDummyDriverIsADeviceAndOneShotsFreeTheirVoices) {
    // The last argument 0 keeps a driver already chosen in the environment. This has to come
    // before the mixer is made, as its default settings open a device.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Engine eng;
    auto& mixer = eng.addModule(std::make_unique<AudioMixer>());
    EXPECT_TRUE(mixer.hasDevice());
    mixer.playOneShot(mixer.clip("click"));
    EXPECT_EQ(mixer.activeVoices(), 1u);
    std::vector<float> out(2 * 4800);
    // The click is mixed to its end and one engine frame follows before the voices are counted
    // again. A voice that stayed taken would show up as 1 here.
    mixer.mix(out.data(), 4800);  // 0.1 s: longer than the click
    eng.frame(1.0 / 60.0);
    EXPECT_EQ(mixer.activeVoices(), 0u);
}

// A recording without a device is mixed on game time: every frame adds its share of samples,
// the file holds what a device would have played, and it reads back as a WAV.
TEST(AudioMixer, ARecordingWithoutADeviceFollowsGameTimeAndReadsBack) {
    auto path = std::filesystem::temp_directory_path() / ("vantorra_capture_" + std::to_string(getpid()) + ".wav");
    {
        MixFixture f;
        ASSERT_TRUE(f.mixer->startCapture(path.string()));
        f.source.clip = constant(48000, 0.5f);
        f.source.loop = true;
        f.source.play();
        // 90 frames of 1/60 s make 72000 samples, and the 30 paused ones below add 24000, so the
        // recording holds 96000, give or take rounding. Nobody calls mix() here: the engine frames
        // alone drive the recording.
        for (int i = 0; i < 90; ++i) f.eng.frame(1.0 / 60.0);  // 1.5 s
        f.mixer->setPaused(true);
        for (int i = 0; i < 30; ++i) f.eng.frame(1.0 / 60.0);  // paused: silence, time still passes
        EXPECT_NEAR(static_cast<double>(f.mixer->capturedFrames()), 2.0 * 48000, 2.0);
    }
    // The file is read only after the block above has destroyed the fixture and its mixer, so the
    // recording is finished by then.
    auto clip = AudioClip::loadWav(path.string());
    ASSERT_TRUE(clip);
    ASSERT_NEAR(clip->lengthSeconds(), 2.0, 0.001);
    const auto& s = clip->samples();
    // Sample 48000 is at 1.0 s, while the source plays. The one at 1.9 s falls in the paused half
    // second after 1.5 s and must be silent.
    EXPECT_NEAR(s[48000], 0.5f, 1e-3f);
    EXPECT_NEAR(s[static_cast<size_t>(1.9 * 48000)], 0.0f, 1e-4f);
    std::filesystem::remove(path);

    test::LogCapture logs;
    MixFixture f;
    // A path that cannot be opened makes the call return false and leaves a line in the log.
    EXPECT_FALSE(f.mixer->startCapture("/nonexistent-dir/x.wav"));
    EXPECT_FALSE(logs.lines.empty());
}
