#pragma once
// The audio engine: one music channel and an effect player with ids.
// Every call goes to the journal (ev "music" / "effect"), whichever
// backend plays it. After end() nothing plays.
//
// Records: ev "effect" op play (path, id, loop, pitch, pan, gain), stop /
// pause / resume (id, active: false when the id names no live effect, and
// then no backend is called), stop-all (count), pause-all, resume-all,
// preload / unload (path), finished (id); ev "music" op play (path, loop),
// stop (release), pause, resume, volume (volume, clamped to 0..1); ev
// "audio" op max-streams (n), end. After end() every call is recorded as
// op "ignored" with "call" naming it. Ids start at 1, are never 0 nor
// kInvalidId, and are not reused while the process lives (reset() included).
// Effects count as live until stopped, unloaded or reported finished.
#include <memory>
#include <string>

namespace eng {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() = 0;
    virtual void setMusicVolume(float v) = 0;
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void preload(const std::string& path) = 0;
    virtual void unload(const std::string& path) = 0;
    virtual void setMaxStreams(int n) = 0;
    virtual void shutdown() = 0;
};

class AudioEngine {
public:
    static constexpr unsigned kInvalidId = 0xFFFFFFFFu;
    // Null restores the recording backend (plays nothing, journals all).
    static void setBackend(std::unique_ptr<AudioBackend> backend);

    static void playMusic(const std::string& path, bool loop = false);
    static void stopMusic(bool release = false);
    static void pauseMusic();
    static void resumeMusic();
    static bool isMusicPlaying();
    static float getMusicVolume();
    static void setMusicVolume(float v);

    static unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                               float pan = 0.0f, float gain = 1.0f);
    static void stopEffect(unsigned id);
    static void pauseEffect(unsigned id);
    static void resumeEffect(unsigned id);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void preloadEffect(const std::string& path);
    static void unloadEffect(const std::string& path);

    static void setMaxStreams(int n);
    static int maxStreams();
    static void end();
    static bool isEnded();
    static void reset();   // tests: a fresh engine in the same process

    // An effect that was started and has neither ended nor been stopped.
    static bool isEffectActive(unsigned id);
    static bool isEffectPaused(unsigned id);
    // A backend (or a test) reports that an effect came to its natural end.
    // Call it on the main thread (a backend's mixer callback posts it there).
    static void effectFinished(unsigned id);
};

} // namespace eng
