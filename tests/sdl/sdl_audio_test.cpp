// The SDL_mixer backend on SDL's dummy sound device (it plays in real time
// and makes no sound), driven through the audio engine as the game does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "eng/audio.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "eng/sdl/sdl_audio.h"
#include "temp_dir.h"

using namespace eng;

namespace {

// A mono 16-bit WAV of silence lasting `seconds`.
std::string wav(double seconds) {
    const uint32_t rate = 22050, samples = static_cast<uint32_t>(rate * seconds), data = samples * 2;
    std::string s;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); };
    auto u16 = [&](uint16_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); };
    s += "RIFF";
    u32(36 + data);
    s += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    s += "data";
    u32(data);
    s.append(data, '\0');
    return s;
}

const std::string kOgg = std::string(KV_BINARY_DIR) + "/assets/splash/sfx/kovralabs.ogg";

class SdlAudio : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kOgg)) << "the demo content pack (build target 'content') is needed: " << kOgg;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        MainQueue::markMainThread();
        AudioEngine::reset();
        Journal::instance().clear();
        std::string why;
        auto b = sdl::SdlAudioBackend::open(&why);
        ASSERT_TRUE(b) << why;
        backend_ = b.get();
        AudioEngine::setBackend(std::move(b));
        shortWav_ = dir_ / "short.wav";
        kvtest::writeFile(shortWav_, wav(0.05));
    }
    void TearDown() override { AudioEngine::reset(); }

    // Runs the main-thread queue until the condition holds (or 3 s pass).
    template <class F>
    bool pumpUntil(F done) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            MainQueue::drain();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    kvtest::TempDir dir_;
    std::string shortWav_;
    sdl::SdlAudioBackend* backend_ = nullptr;
};

} // namespace

// An effect that ends by itself is reported finished on the main thread.
TEST_F(SdlAudio, EffectThatEndsIsReportedFinished) {
    unsigned id = AudioEngine::playEffect(shortWav_);
    EXPECT_TRUE(AudioEngine::isEffectActive(id));
    ASSERT_TRUE(pumpUntil([&] { return !AudioEngine::isEffectActive(id); }));
    bool reported = false;
    for (const Record& r : Journal::instance().records("effect"))
        reported = reported || (r.str("op") == "finished" && r.num("id") == id);
    EXPECT_TRUE(reported);
    EXPECT_EQ(backend_->playingEffects(), 0);
}

// With every stream busy a new effect is dropped (and so not live); a
// stopped one frees its stream.
TEST_F(SdlAudio, StreamLimit) {
    AudioEngine::setMaxStreams(2);
    EXPECT_EQ(backend_->streams(), 2);
    unsigned a = AudioEngine::playEffect(kOgg, true);
    unsigned b = AudioEngine::playEffect(kOgg, true);
    unsigned c = AudioEngine::playEffect(kOgg, true);
    ASSERT_TRUE(pumpUntil([&] { return !AudioEngine::isEffectActive(c); }));
    EXPECT_TRUE(AudioEngine::isEffectActive(a));
    EXPECT_TRUE(AudioEngine::isEffectActive(b));
    EXPECT_EQ(backend_->playingEffects(), 2);

    AudioEngine::stopEffect(a);
    EXPECT_EQ(backend_->playingEffects(), 1);
    unsigned d = AudioEngine::playEffect(kOgg, true);
    MainQueue::drain();
    EXPECT_TRUE(AudioEngine::isEffectActive(d));
    EXPECT_EQ(backend_->playingEffects(), 2);
    // Stopping an effect reports nothing finished later.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    MainQueue::drain();
    EXPECT_TRUE(AudioEngine::isEffectActive(b));
    EXPECT_TRUE(AudioEngine::isEffectActive(d));
}

// A sound that cannot be read plays nothing, is not live, and is said once.
TEST_F(SdlAudio, MissingSoundIsDroppedWithOneLine) {
    unsigned a = AudioEngine::playEffect("no/such.ogg");
    unsigned b = AudioEngine::playEffect("no/such.ogg");
    ASSERT_TRUE(pumpUntil([&] { return !AudioEngine::isEffectActive(a) && !AudioEngine::isEffectActive(b); }));
    int lines = 0;
    for (const Record& r : Journal::instance().records("log"))
        lines += r.str("text").find("no/such.ogg") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(SdlAudio, OggMusicPlaysPausesAndStops) {
    AudioEngine::playMusic(kOgg, true);
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::pauseMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    AudioEngine::resumeMusic();
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::stopMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());

    // A music that does not loop has stopped once it has run out.
    AudioEngine::playMusic(shortWav_, false);
    ASSERT_TRUE(pumpUntil([] { return !AudioEngine::isMusicPlaying(); }));
}

// A machine without a sound device: the sound libraries' own complaints
// (ALSA prints a page of them for a PCM it cannot find) stay off standard
// error, and the engine logs one line.
TEST(SdlAudioNoDevice, StartsSilentlyWithOneLogLine) {
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("AUDIODEV", "kv-no-such-pcm", 1);
    MainQueue::markMainThread();
    AudioEngine::reset();
    Journal::instance().clear();
    // Captured at the file descriptor, so the C libraries' writes count too.
    testing::internal::CaptureStderr();
    const bool installed = sdl::installSdlAudio();
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("AUDIODEV");
    unsetenv("SDL_AUDIODRIVER");
    if (installed) {
        AudioEngine::reset();
        GTEST_SKIP() << "a PCM by that name opened here";
    }
    EXPECT_EQ(err, "");
    int lines = 0;
    for (const Record& r : Journal::instance().records("log"))
        lines += r.str("text").find("no sound device") != std::string::npos;
    EXPECT_EQ(lines, 1);
    AudioEngine::reset();
}
