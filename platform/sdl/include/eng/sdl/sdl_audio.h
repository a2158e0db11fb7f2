#pragma once
// The audio engine's real backend on SDL_mixer: OGG (and WAV) music on the
// music channel and effects on mixer channels, as many at once as the
// engine's stream limit allows. An effect that cannot play (missing or
// unreadable file, every stream busy) is reported finished at once, so it
// never counts as live. Effects that end by themselves are reported
// finished on the main thread (through the main-thread queue).
#include <memory>
#include <string>

#include "eng/audio.h"

namespace eng::sdl {

class SdlAudioBackend : public AudioBackend {
public:
    // Opens the sound device; null when there is none (with the reason in
    // `why`). One backend at a time per process. What the sound libraries
    // print to standard error while looking for a device is dropped when
    // none opens (the caller logs one line instead).
    static std::unique_ptr<SdlAudioBackend> open(std::string* why = nullptr);
    ~SdlAudioBackend() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() override;
    void setMusicVolume(float v) override;
    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void preload(const std::string& path) override;
    void unload(const std::string& path) override;
    void setMaxStreams(int n) override;
    void shutdown() override;

    int streams() const;          // mixer channels allocated
    int playingEffects() const;   // effects on a channel now

    struct State;

private:
    SdlAudioBackend();
    std::unique_ptr<State> s_;
};

// Puts the SDL_mixer backend into the audio engine when a sound device
// opens; false keeps the recording backend (and says so in one log line).
bool installSdlAudio();

} // namespace eng::sdl
