/*
 * Keeps the state of music and sound effects, journals the calls and passes the accepted ones to a
 * replaceable backend. The public methods lock one mutex around a single State. Those that change
 * playback first ask whether the engine has ended, then journal the call, then update the state
 * and call the backend. An id from playEffect names an entry in the effects map until a stop, an
 * unload, end(), reset() or a report through effectFinished removes it. After end() such calls are
 * journaled as ignored until reset() starts afresh with the recording backend.
 */
#include "eng/audio.h"

#include <map>
#include <mutex>

#include "eng/journal.h"
#include "eng/log.h"

namespace eng {

namespace {

// Plays nothing; the facade's journal is the whole record. Music counts as
// playing from play until stop or pause.
class RecordingBackend : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override { playing_ = true; }
    void stopMusic() override { playing_ = false; }
    void pauseMusic() override { playing_ = false; }
    void resumeMusic() override { playing_ = true; }
    bool isMusicPlaying() override { return playing_; }
    void setMusicVolume(float) override {}
    void playEffect(unsigned, const std::string&, bool, float, float, float) override {}
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void preload(const std::string&) override {}
    void unload(const std::string&) override {}
    void setMaxStreams(int) override {}
    void shutdown() override { playing_ = false; }

private:
    bool playing_ = false;
};

// The value stored under an effect id. The path is what unloadEffect matches on, and the flag
// keeps a repeated pause or resume from reaching the backend.
struct Effect {
    std::string path;
    bool paused = false;
};

struct State {
    // Being recursive, it lets a backend call back into AudioEngine on the same thread, for
    // instance to report a finished effect, without a deadlock.
    std::recursive_mutex mutex;
    std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingBackend>();
    std::map<unsigned, Effect> effects;   // started and not ended
    bool musicLoaded = false;             // between play and stop
    bool musicPaused = false;
    float musicVolume = 1.0f;
    int maxStreams = 0;                   // 0: the backend's own default
    bool ended = false;
};

State& st() {
    static State s;
    return s;
}

// Ids live as long as the process, across reset(), so an old id never
// names a new effect.
unsigned g_nextId = 1;

unsigned takeId() {
    unsigned id = g_nextId++;
    // When the counter reaches kInvalidId or wraps round to 0 it goes back to 1, so neither value
    // is handed out next.
    if (g_nextId == AudioEngine::kInvalidId || g_nextId == 0) g_nextId = 1;
    return id;
}

using Lock = std::lock_guard<std::recursive_mutex>;

void effectRecord(const char* op, std::vector<Journal::Field> more = {}) {
    // The op is put in front, so a record starts with it whatever extra fields the caller adds.
    more.insert(more.begin(), {"op", std::string(op)});
    journal("effect", std::move(more));
}

void musicRecord(const char* op, std::vector<Journal::Field> more = {}) {
    more.insert(more.begin(), {"op", std::string(op)});
    journal("music", std::move(more));
}

// After end() every call is recorded as ignored and reaches no backend.
bool ignoredAfterEnd(State& s, const char* ev, const char* op, std::vector<Journal::Field> more = {}) {
    if (!s.ended) return false;
    // Both inserts go to the front, so the one made last comes first: a play after end() reads
    // op=ignored, call=play, then the path.
    more.insert(more.begin(), {"call", std::string(op)});
    more.insert(more.begin(), {"op", std::string("ignored")});
    journal(ev, std::move(more));
    return true;
}

float clamp01(float v) {
    // NaN fails the comparison, so the negated test catches it together with negative values: -0.5
    // and NaN give 0, 0.3 stays 0.3 and 1.7 gives 1.
    if (!(v >= 0.0f)) return 0.0f;   // also NaN
    return v > 1.0f ? 1.0f : v;
}

} // namespace

// Null brings back the recording backend, so s.backend stays non-null and the other methods can
// call it without a check. The previous backend is destroyed here, under the lock.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    auto& s = st();
    Lock lock(s.mutex);
    s.backend = backend ? std::move(backend) : std::make_unique<RecordingBackend>();
}

// Music that is already playing gets no separate stop; the backend receives just the new play. A
// pause left from the earlier music is forgotten.
void AudioEngine::playMusic(const std::string& path, bool loop) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "music", "play", {{"path", path}, {"loop", loop}})) return;
    musicRecord("play", {{"path", path}, {"loop", loop}});
    s.musicLoaded = true;
    s.musicPaused = false;
    s.backend->playMusic(path, loop);
}

// The release flag goes into the journal but not to the backend. A stop with no music loaded is
// still passed on.
void AudioEngine::stopMusic(bool release) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "music", "stop")) return;
    musicRecord("stop", {{"release", release}});
    s.musicLoaded = false;
    s.musicPaused = false;
    s.backend->stopMusic();
}

void AudioEngine::pauseMusic() {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "music", "pause")) return;
    musicRecord("pause");
    // The call is in the journal by now. A pause without music, or a second pause in a row, ends
    // here and does not reach the backend.
    if (!s.musicLoaded || s.musicPaused) return;
    s.musicPaused = true;
    s.backend->pauseMusic();
}

void AudioEngine::resumeMusic() {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "music", "resume")) return;
    musicRecord("resume");
    if (!s.musicLoaded || !s.musicPaused) return;
    s.musicPaused = false;
    s.backend->resumeMusic();
}

bool AudioEngine::isMusicPlaying() {
    auto& s = st();
    Lock lock(s.mutex);
    // These flags win over the backend: paused or stopped music reports false without asking it.
    if (s.ended || !s.musicLoaded || s.musicPaused) return false;
    // The backend knows when a music that does not loop has run out.
    return s.backend->isMusicPlaying();
}

float AudioEngine::getMusicVolume() {
    auto& s = st();
    Lock lock(s.mutex);
    return s.musicVolume;
}

void AudioEngine::setMusicVolume(float v) {
    auto& s = st();
    Lock lock(s.mutex);
    // Clamped before anything else, so journal, state and backend agree: 1.7 is recorded, kept and
    // sent as 1.0. The ignored record carries the clamped value too.
    float c = clamp01(v);
    if (ignoredAfterEnd(s, "music", "volume", {{"volume", double(c)}})) return;
    musicRecord("volume", {{"volume", double(c)}});
    s.musicVolume = c;
    s.backend->setMusicVolume(c);
}

// Starts an effect and returns the id for the later stop, pause and resume calls, or kInvalidId
// after end(). Pitch, pan and gain are passed on as given, without clamping.
unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "play", {{"path", path}})) return kInvalidId;
    unsigned id = takeId();
    effectRecord("play", {{"path", path},
                          {"id", int64_t(id)},
                          {"loop", loop},
                          {"pitch", double(pitch)},
                          {"pan", double(pan)},
                          {"gain", double(gain)}});
    // Entered before the backend is called, so that an effect reported as finished during
    // playEffect already has an entry for effectFinished to remove.
    s.effects[id] = Effect{path, false};
    s.backend->playEffect(id, path, loop, pitch, pan, gain);
    return id;
}

// Unknown, ended and invalid ids reach no backend; the record says so.
void AudioEngine::stopEffect(unsigned id) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "stop", {{"id", int64_t(id)}})) return;
    auto it = s.effects.find(id);
    effectRecord("stop", {{"id", int64_t(id)}, {"active", it != s.effects.end()}});
    if (it == s.effects.end()) return;
    // Erased before the backend is told, so a finished report sent back during the stop finds no
    // entry and adds no second record.
    s.effects.erase(it);
    s.backend->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "pause", {{"id", int64_t(id)}})) return;
    auto it = s.effects.find(id);
    effectRecord("pause", {{"id", int64_t(id)}, {"active", it != s.effects.end()}});
    // A repeated pause is journaled as active but goes no further, because the flag already says
    // paused.
    if (it == s.effects.end() || it->second.paused) return;
    it->second.paused = true;
    s.backend->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "resume", {{"id", int64_t(id)}})) return;
    auto it = s.effects.find(id);
    effectRecord("resume", {{"id", int64_t(id)}, {"active", it != s.effects.end()}});
    if (it == s.effects.end() || !it->second.paused) return;
    it->second.paused = false;
    s.backend->resumeEffect(id);
}

void AudioEngine::stopAllEffects() {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "stop-all")) return;
    effectRecord("stop-all", {{"count", int64_t(s.effects.size())}});
    // The entries move to a local map first, so a backend that calls effectFinished during the
    // loop cannot disturb the iteration. The clear() is needed because a moved-from map is not
    // guaranteed to be empty.
    auto effects = std::move(s.effects);
    s.effects.clear();
    for (const auto& e : effects) s.backend->stopEffect(e.first);
}

void AudioEngine::pauseAllEffects() {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "pause-all")) return;
    effectRecord("pause-all");
    for (auto& [id, e] : s.effects) {
        // Effects paused earlier are left alone, so the backend gets no second pause for them.
        if (e.paused) continue;
        e.paused = true;
        s.backend->pauseEffect(id);
    }
}

// Resumes paused effects however they were paused, so one stopped short by pauseEffect starts
// again here as well.
void AudioEngine::resumeAllEffects() {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "resume-all")) return;
    effectRecord("resume-all");
    for (auto& [id, e] : s.effects) {
        if (!e.paused) continue;
        e.paused = false;
        s.backend->resumeEffect(id);
    }
}

void AudioEngine::preloadEffect(const std::string& path) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "preload", {{"path", path}})) return;
    effectRecord("preload", {{"path", path}});
    s.backend->preload(path);
}

void AudioEngine::unloadEffect(const std::string& path) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "effect", "unload", {{"path", path}})) return;
    effectRecord("unload", {{"path", path}});
    // Effects still playing this sound end with it.
    for (auto it = s.effects.begin(); it != s.effects.end();) {
        if (it->second.path == path) {
            s.backend->stopEffect(it->first);
            it = s.effects.erase(it);
        } else {
            ++it;
        }
    }
    s.backend->unload(path);
}

void AudioEngine::setMaxStreams(int n) {
    auto& s = st();
    Lock lock(s.mutex);
    if (ignoredAfterEnd(s, "audio", "max-streams", {{"n", int64_t(n)}})) return;
    // Zero means the backend's default in State, but it cannot be set through this call; reset()
    // is what brings it back.
    if (n <= 0) {
        logf("audio: ignoring a maximum of %d effect streams", n);
        return;
    }
    journal("audio", {{"op", std::string("max-streams")}, {"n", int64_t(n)}});
    s.maxStreams = n;
    s.backend->setMaxStreams(n);
}

int AudioEngine::maxStreams() {
    auto& s = st();
    Lock lock(s.mutex);
    return s.maxStreams;
}

void AudioEngine::end() {
    auto& s = st();
    Lock lock(s.mutex);
    // A second end() returns without a journal record and does not shut the backend down again.
    if (s.ended) return;
    journal("audio", {{"op", std::string("end")}});
    s.ended = true;
    s.effects.clear();
    s.musicLoaded = false;
    s.musicPaused = false;
    s.backend->shutdown();
}

bool AudioEngine::isEnded() {
    auto& s = st();
    Lock lock(s.mutex);
    return s.ended;
}

void AudioEngine::reset() {
    auto& s = st();
    Lock lock(s.mutex);
    // After end() the backend has already been shut down, so this avoids doing it twice.
    if (!s.ended) s.backend->shutdown();
    s.backend = std::make_unique<RecordingBackend>();
    s.effects.clear();
    s.musicLoaded = false;
    s.musicPaused = false;
    s.musicVolume = 1.0f;
    s.maxStreams = 0;
    s.ended = false;
}

bool AudioEngine::isEffectActive(unsigned id) {
    auto& s = st();
    Lock lock(s.mutex);
    // Needs no check for the ended state, because end() empties the map.
    return s.effects.count(id) != 0;
}

bool AudioEngine::isEffectPaused(unsigned id) {
    auto& s = st();
    Lock lock(s.mutex);
    auto it = s.effects.find(id);
    return it != s.effects.end() && it->second.paused;
}

// For reporting that an effect ran out by itself. An id that was already stopped or is unknown has
// no entry, so a late or repeated report is dropped without a record.
void AudioEngine::effectFinished(unsigned id) {
    auto& s = st();
    Lock lock(s.mutex);
    if (s.effects.erase(id) == 0) return;
    effectRecord("finished", {{"id", int64_t(id)}});
}

} // namespace eng
