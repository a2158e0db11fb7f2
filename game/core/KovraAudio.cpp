#include "core/KovraAudio.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "core/GlobalVar.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/audio.h"
#include "eng/files.h"
#include "eng/java/jni_call.h"
#include "eng/json.h"
#include "eng/log.h"
#include "eng/node.h"
#include "eng/random.h"
#include "eng/settings.h"

bool KovraAudio::_autoLanguage = true;
float KovraAudio::targetVolume = 1.0f;
float KovraAudio::volumeNow = 1.0f;
float KovraAudio::difPerUpdate = 0.0f;
int KovraAudio::totalUpdate = 0;
std::vector<int> KovraAudio::_arrMelody;
int KovraAudio::_idxArrMelody = 0;
std::vector<int> KovraAudio::_EffectsID;

namespace {

const char* const kMusicKey = "MUSIC";
const char* const kEffectKey = "EFFECT";
const double kFadeStepSeconds = 0.06;
// Counts the fades started, so that a step knows whether its fade is the newest.
unsigned fadeGeneration = 0;

// The engine takes paths through a buffer of 1,024 bytes.
void cutPath(std::string& path) {
    if (path.size() > 1023) path.resize(1023);
}

// The file an effect call hands to the engine; false when nothing is to
// be played (no such sound, or effects switched off).
bool effectPath(const std::string& name, bool raw, std::string& path) {
    path = KovraAudio::getFullPath(name);
    if (!raw) {
        const int where = KovraAudio::isSFXExist(path);
        if (where == 0) return false;
        if (!KovraAudio::isEffectEnabled()) return false;
        path = where == 1 ? KovraRes::getResourcesPath() + path : KovraAudio::getNewPath(path);
    }
    cutPath(path);
    return true;
}

void startTheme(const std::string& name) {
    if (!KovraAudio::isMusicEnabled()) return;
    if (eng::AudioEngine::isMusicPlaying()) eng::AudioEngine::stopMusic(false);
    KovraAudio::playBackgroundMusic(name, true);
}

} // namespace

// --- effects and voices ------------------------------------------------------

unsigned int KovraAudio::playEffect(std::string name, float gain, bool loop, bool raw) {
    std::string path;
    if (!effectPath(name, raw, path)) return INVALID_ID;
    return eng::AudioEngine::playEffect(path, loop, 1.0f, 0.0f, gain);
}

unsigned int KovraAudio::playEffectLoop(std::string name, bool raw) { return playEffect(std::move(name), 1.0f, true, raw); }

unsigned int KovraAudio::playVoice(std::string name, bool raw) { return playEffect(std::move(name), 1.0f, false, raw); }

void KovraAudio::preloadEffect(std::string name, bool raw) {
    std::string path;
    if (effectPath(name, raw, path)) eng::AudioEngine::preloadEffect(path);
}

void KovraAudio::unloadEffect(std::string name, bool raw) {
    std::string path;
    if (effectPath(name, raw, path)) eng::AudioEngine::unloadEffect(path);
}

void KovraAudio::stop(unsigned int id) { eng::AudioEngine::stopEffect(id); }
void KovraAudio::pause(unsigned int id) { eng::AudioEngine::pauseEffect(id); }
void KovraAudio::resume(unsigned int id) { eng::AudioEngine::resumeEffect(id); }
void KovraAudio::stopAllEffects() { eng::AudioEngine::stopAllEffects(); }
void KovraAudio::pauseAllEffects() { eng::AudioEngine::pauseAllEffects(); }
void KovraAudio::resumeAllEffects() { eng::AudioEngine::resumeAllEffects(); }

void KovraAudio::removeEffect(int id) {
    for (auto it = _EffectsID.begin(); it != _EffectsID.end(); ++it) {
        if (*it == id) {
            _EffectsID.erase(it);
            return;
        }
    }
}

void KovraAudio::setMaxStream(int n) { eng::AudioEngine::setMaxStreams(n); }
void KovraAudio::end() { eng::AudioEngine::end(); }

std::string KovraAudio::getFullPath(std::string name) { return name + ".ogg"; }

int KovraAudio::isSFXExist(std::string path) {
    if (!_autoLanguage) return 1;
    if (eng::Files::exists(KovraRes::getResourcesPath() + path)) return 1;
    if (eng::Files::exists(getNewPath(path))) return 2;
    eng::log("path/format SALAH!");
    return 0;
}

std::string KovraAudio::getNewPath(std::string path) {
    const char* folder = GlobalVar::language == 0 ? "sfx/voices_id" : GlobalVar::language == 1 ? "sfx/voices_en" : "";
    // Every sound name starts with "sfx"; a shorter text is taken whole
    // rather than cut past its end.
    std::string rest = path.size() >= 3 ? path.substr(3) : path;
    if (_autoLanguage && rest.size() > 4 && rest[rest.size() - 4] == '.') rest.resize(rest.size() - 4);
    return KovraRes::getResourcesPath() + folder + rest + ".ogg";
}

void KovraAudio::setAutoLanguage(bool on) { _autoLanguage = on; }

// --- music ----------------------------------------------------------------------

void KovraAudio::playBackgroundMusic(std::string name, bool loop) {
    std::string path = KovraRes::getResourcesPath() + name + ".ogg";
    cutPath(path);
    eng::AudioEngine::playMusic(path, loop);
}

// Music that already plays is left alone, so coming back to the menu does
// not restart the theme.
void KovraAudio::playMainTheme() {
    if (!eng::AudioEngine::isMusicPlaying() && isMusicEnabled()) playBackgroundMusic("sfx/theme", true);
}

void KovraAudio::playGameTheme() { startTheme("sfx/gameplay"); }

void KovraAudio::playGameTheme(int n) {
    if (!isMusicEnabled()) return;
    startTheme("sfx/gameplay" + std::to_string(n));
}

void KovraAudio::playGameTheme(int lo, int hi) {
    // Tested before the draw, so a silent game leaves the shared random
    // sequence as it was.
    if (!isMusicEnabled()) return;
    startTheme("sfx/gameplay" + std::to_string(eng::Random::intIn(lo, hi)));
}

void KovraAudio::stopBackgroundMusic() { eng::AudioEngine::stopMusic(false); }
void KovraAudio::pauseBackgroundMusic() { eng::AudioEngine::pauseMusic(); }
void KovraAudio::resumeBackgroundMusic() { eng::AudioEngine::resumeMusic(); }
bool KovraAudio::isBackgroundMusicPlaying() { return eng::AudioEngine::isMusicPlaying(); }

bool KovraAudio::isMusicEnabled() { return eng::Settings::getBool(kMusicKey, true); }
void KovraAudio::setMusicEnabled(bool on) { eng::Settings::setBool(kMusicKey, on); }
bool KovraAudio::isEffectEnabled() { return eng::Settings::getBool(kEffectKey, true); }
void KovraAudio::setEffectEnabled(bool on) { eng::Settings::setBool(kEffectKey, on); }

void KovraAudio::setVolume(eng::Node* layer, float seconds, float target) {
    if (!layer) {
        eng::log("KovraAudio::setVolume : no layer to run the fade");
        return;
    }
    targetVolume = target;
    // Seconds arrive as float (0.9f is 0.89999998): a hair of tolerance keeps
    // a whole number of steps from being cut one short.
    const double steps = static_cast<double>(seconds) / kFadeStepSeconds + 1e-4;
    if (!(steps >= 1.0)) totalUpdate = 1;   // also negative or not a number
    else if (steps >= static_cast<double>(std::numeric_limits<int>::max())) totalUpdate = std::numeric_limits<int>::max();
    else totalUpdate = static_cast<int>(steps);

    volumeNow = eng::AudioEngine::getMusicVolume();
    difPerUpdate = std::fabs(volumeNow - targetVolume) / static_cast<float>(totalUpdate);
    // Rounding over many float steps can leave the volume short of the
    // target, so the last step of the newest fade sets it outright; an older
    // fade still running keeps stepping the shared fields.
    const unsigned fade = ++fadeGeneration;
    auto left = std::make_shared<int>(totalUpdate);
    layer->runAction(eng::act::repeat(
        eng::act::sequence(eng::Delay::createExact(kFadeStepSeconds),
                           eng::act::call([fade, left] { fadeStep(--*left == 0 && fade == fadeGeneration); })),
        static_cast<unsigned>(totalUpdate)));
}

// One step toward the target that never passes it.
void KovraAudio::fadeStep(bool last) {
    if (targetVolume < volumeNow) volumeNow = std::fmax(volumeNow - difPerUpdate, targetVolume);
    else if (targetVolume > volumeNow) volumeNow = std::fmin(volumeNow + difPerUpdate, targetVolume);
    if (last) volumeNow = targetVolume;
    if (!(volumeNow >= 0.0f)) volumeNow = 0.0f;
    if (volumeNow > 1.0f) volumeNow = 1.0f;
    eng::AudioEngine::setMusicVolume(volumeNow);
}

float KovraAudio::getDuration(std::string name) {
    return eng::jni::callStaticFloat("com/kovralabs/wrapper/CreativeWrapper", "getSoundDuration", {name + ".ogg"});
}

// --- button melody ------------------------------------------------------------------

void KovraAudio::setButtonMelodyData(std::string path) {
    const std::string text = eng::Files::readText(path);
    rapidjson::Document doc;
    const eng::json::Outcome parsed = eng::json::parse(doc, text);
    if (!parsed.ok) {
        eng::log("KovraAudio: melody file " + path + " unreadable (" + parsed.error + "); the melody stays as it was");
        return;
    }
    if (!doc.IsObject()) return;
    auto song = doc.FindMember("song");
    if (song == doc.MemberEnd()) return;
    if (!song->value.IsArray()) return;
    std::vector<int> notes;
    for (const auto& note : song->value.GetArray()) {
        if (!note.IsInt()) return;   // the whole melody or nothing
        notes.push_back(note.GetInt());
    }
    _arrMelody.insert(_arrMelody.end(), notes.begin(), notes.end());
}

void KovraAudio::playButtonEffect() {
    if (_arrMelody.empty()) {
        ::playEffect("sfx/touch", false, false);
        return;
    }
    if (_idxArrMelody < 0 || static_cast<size_t>(_idxArrMelody) >= _arrMelody.size()) _idxArrMelody = 0;
    const std::string note = "sfx/melodi/" + std::to_string(_arrMelody[_idxArrMelody]);
    const std::string base = KovraRes::getResourcesPath() + note;
    for (const char* ext : {".mp3", ".aac", ".ogg"}) {
        if (eng::Files::exists(base + ext)) {
            playEffect(note, 1.0f, false, false);
            ++_idxArrMelody;
            return;
        }
    }
    ::playEffect("sfx/touch", false, false);
}

// --- the free function and the action ---------------------------------------------

unsigned int playEffect(std::string name, bool loop, bool raw) { return KovraAudio::playEffect(std::move(name), 1.0f, loop, raw); }

PlayEffect* PlayEffect::create(const std::string& name, bool loop, bool raw) {
    auto* action = new PlayEffect();
    action->initData(name, loop, raw);
    action->autorelease();
    return action;
}

bool PlayEffect::initData(const std::string& name, bool loop, bool raw) {
    name_ = name;
    loop_ = loop;
    raw_ = raw;
    return true;
}

PlayEffect* PlayEffect::clone() const { return create(name_, loop_, raw_); }

PlayEffect* PlayEffect::reverse() const { return create(name_, loop_, raw_); }

void PlayEffect::execute() { ::playEffect(name_, loop_, raw_); }
