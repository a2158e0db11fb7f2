#pragma once
// The game's one sound service over the engine's audio engine: music
// themes, effects and voices, the "MUSIC" and "EFFECT" switches, the
// fallback from a missing sound to the folder of language voices, the music
// fade, the button melody and the length of a sound. A sound is named by its
// path under the resources path without extension ("sfx/touch"); its file is
// that name + ".ogg". Main thread only.
#include <string>
#include <vector>

#include "eng/action.h"

namespace eng {
class Node;
}

class KovraAudio {
public:
    // The effect player's answer when nothing was started.
    static constexpr unsigned int INVALID_ID = 0xFFFFFFFFu;

    // Switches on the existence check and the language-voice fallback.
    static bool _autoLanguage;
    // State of the music fade; a second fade shares it with the first.
    static float targetVolume;
    static float volumeNow;
    static float difPerUpdate;
    static int totalUpdate;
    // The button melody: note numbers and the index of the next one.
    static std::vector<int> _arrMelody;
    static int _idxArrMelody;
    // Effect ids that removeEffect removes from; nothing adds to it.
    static std::vector<int> _EffectsID;

    // --- effects and voices -------------------------------------------------
    // Starts name + ".ogg" (pitch 1, pan 0). Not raw: under the resources
    // path, else from the voice folder, else "path/format SALAH!" and
    // INVALID_ID; "EFFECT" off gives INVALID_ID. Raw: the bare path, handed
    // to the engine with no check and no "EFFECT" test.
    static unsigned int playEffect(std::string name, float gain, bool loop, bool raw);
    static unsigned int playEffectLoop(std::string name, bool raw);
    static unsigned int playVoice(std::string name, bool raw);
    static void preloadEffect(std::string name, bool raw);
    static void unloadEffect(std::string name, bool raw);
    static void stop(unsigned int id);
    static void pause(unsigned int id);
    static void resume(unsigned int id);
    static void stopAllEffects();
    static void pauseAllEffects();
    static void resumeAllEffects();
    static void removeEffect(int id);
    static void setMaxStream(int n);
    static void end();

    // name + ".ogg".
    static std::string getFullPath(std::string name);
    // 1: under the resources path (or the check is off), 2: in the voice
    // folder, 0: nowhere ("path/format SALAH!" logged).
    static int isSFXExist(std::string path);
    // Resources path + voice folder of the language + the path without its
    // leading "sfx" (and without its extension) + ".ogg".
    static std::string getNewPath(std::string path);
    static void setAutoLanguage(bool on);

    // --- music ----------------------------------------------------------------
    static void playBackgroundMusic(std::string name, bool loop);
    // "sfx/theme" looped, only when no music plays and "MUSIC" is on.
    static void playMainTheme();
    // With "MUSIC" on: stops the music that plays, then "sfx/gameplay",
    // "sfx/gameplay<n>" or "sfx/gameplay<lo..hi>" looped.
    static void playGameTheme();
    static void playGameTheme(int n);
    static void playGameTheme(int lo, int hi);
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();
    static bool isBackgroundMusicPlaying();

    static bool isMusicEnabled();
    static void setMusicEnabled(bool on);
    static bool isEffectEnabled();
    static void setEffectEnabled(bool on);

    // Fades the music to `target` in steps of 0.06 s run by `layer`; the
    // last step lands exactly on the target.
    static void setVolume(eng::Node* layer, float seconds, float target);
    // Seconds, from the Java side; 0 when it cannot answer.
    static float getDuration(std::string name);

    // --- button melody ------------------------------------------------------------
    // Appends the ints of the "song" array of the JSON file at exactly
    // `path`; a file that cannot be read, does not parse or holds the wrong
    // types changes nothing.
    static void setButtonMelodyData(std::string path);
    // The next note of the melody, or "sfx/touch".
    static void playButtonEffect();

private:
    // `last`: the final step of the newest fade, which lands on the target.
    static void fadeStep(bool last);
};

// The usual call for interface sounds: KovraAudio::playEffect(name, 1, loop, raw).
unsigned int playEffect(std::string name, bool loop = false, bool raw = false);

// Plays an effect at its place in a chain of actions.
class PlayEffect : public eng::InstantAction {
public:
    // Autoreleased.
    static PlayEffect* create(const std::string& name, bool loop = false, bool raw = false);
    bool initData(const std::string& name, bool loop, bool raw);
    ~PlayEffect() override = default;

    PlayEffect* clone() const override;
    // Playing a sound backwards is playing it again.
    PlayEffect* reverse() const override;
    void execute() override;

    const std::string& getName() const { return name_; }
    bool isLoop() const { return loop_; }
    bool isRaw() const { return raw_; }

protected:
    PlayEffect() = default;

private:
    std::string name_;
    bool loop_ = false;
    bool raw_ = false;
};
