#include "eng/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>

#include "eng/files.h"
#include "eng/log.h"
#include "eng/main_queue.h"

namespace eng::sdl {

namespace {
constexpr int kDefaultStreams = 16;

// The mixer's channel-finished callback is a plain function; it reaches the
// open backend through this.
std::mutex g_mutex;
SdlAudioBackend::State* g_state = nullptr;

void reportFinished(unsigned id) {
    MainQueue::post([id] { AudioEngine::effectFinished(id); });
}
} // namespace

struct SdlAudioBackend::State {
    // Guarded by g_mutex (the mixer thread reads them).
    std::map<int, unsigned> channelId;
    std::map<unsigned, int> idChannel;
    std::set<int> endedUnclaimed;   // channels that ended before their id was written down

    // Main thread only.
    std::map<std::string, Mix_Chunk*> chunks;
    Mix_Music* music = nullptr;
    int streams = kDefaultStreams;
    bool open = false;
};

namespace {
void channelDone(int channel) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_state) return;
    auto it = g_state->channelId.find(channel);
    if (it == g_state->channelId.end()) {
        g_state->endedUnclaimed.insert(channel);
        return;
    }
    unsigned id = it->second;
    g_state->idChannel.erase(id);
    g_state->channelId.erase(it);
    reportFinished(id);
}
} // namespace

SdlAudioBackend::SdlAudioBackend() : s_(std::make_unique<State>()) {}

namespace {
// The sound libraries under SDL write their own complaints to standard
// error while SDL looks for a device (a machine without one gets a page of
// them). While this lives, standard error goes to a scratch file; finish()
// puts it back and passes the text on only when asked (the device opened,
// so what they said may matter). Opening happens once, at start-up.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        scratch_ = std::tmpfile();
        saved_ = scratch_ ? dup(STDERR_FILENO) : -1;
        if (saved_ < 0 || dup2(fileno(scratch_), STDERR_FILENO) < 0) release();
    }
    ~QuietStderr() { finish(false); }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

    void finish(bool passOn) {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        if (passOn) {
            std::rewind(scratch_);
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, scratch_)) > 0) std::fwrite(buf, 1, n, stderr);
            std::fflush(stderr);
        }
        release();
    }

private:
    void release() {
        if (saved_ >= 0) close(saved_);
        saved_ = -1;
        if (scratch_) std::fclose(scratch_);
        scratch_ = nullptr;
    }
    std::FILE* scratch_ = nullptr;
    int saved_ = -1;
};
} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string* why) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (why) *why = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (why) *why = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    quiet.finish(true);
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    b->s_->open = true;
    Mix_AllocateChannels(b->s_->streams);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_state = b->s_.get();
    }
    Mix_ChannelFinished(channelDone);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() { shutdown(); }

void SdlAudioBackend::shutdown() {
    if (!s_->open) return;
    Mix_ChannelFinished(nullptr);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (g_state == s_.get()) g_state = nullptr;
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (s_->music) Mix_FreeMusic(s_->music);
    s_->music = nullptr;
    for (auto& c : s_->chunks)
        if (c.second) Mix_FreeChunk(c.second);
    s_->chunks.clear();
    s_->channelId.clear();
    s_->idChannel.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s_->open = false;
}

namespace {
Mix_Chunk* loadChunk(SdlAudioBackend::State& s, const std::string& path) {
    auto it = s.chunks.find(path);
    if (it != s.chunks.end()) return it->second;
    Mix_Chunk* c = Mix_LoadWAV(Files::fullPath(path).c_str());
    // A failure is remembered too, so a missing sound logs once.
    if (!c) log("sound: cannot read " + path + " (" + Mix_GetError() + ")");
    s.chunks.emplace(path, c);
    return c;
}
} // namespace

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!s_->open) return;
    Mix_HaltMusic();
    if (s_->music) Mix_FreeMusic(s_->music);
    s_->music = Mix_LoadMUS(Files::fullPath(path).c_str());
    if (!s_->music) {
        log("sound: cannot read music " + path + " (" + Mix_GetError() + ")");
        return;
    }
    if (Mix_PlayMusic(s_->music, loop ? -1 : 1) != 0) log("sound: cannot play music " + path + " (" + Mix_GetError() + ")");
}

void SdlAudioBackend::stopMusic() {
    if (!s_->open) return;
    Mix_HaltMusic();
    if (s_->music) Mix_FreeMusic(s_->music);
    s_->music = nullptr;
}

void SdlAudioBackend::pauseMusic() {
    if (s_->open) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (s_->open) Mix_ResumeMusic();
}

bool SdlAudioBackend::isMusicPlaying() { return s_->open && Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlAudioBackend::setMusicVolume(float v) {
    if (s_->open) Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan, float gain) {
    if (!s_->open) return;
    Mix_Chunk* chunk = loadChunk(*s_, path);
    if (!chunk) {
        reportFinished(id);
        return;
    }
    // The mixer is not locked while it starts the sound (its callback takes
    // our lock under the mixer's); a sound that ended before it was written
    // down is caught below.
    int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (ch < 0) {
        // Every stream is busy: the effect is dropped, as on the device.
        reportFinished(id);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        if (s_->endedUnclaimed.erase(ch)) {
            reportFinished(id);
            return;
        }
        s_->channelId[ch] = id;
        s_->idChannel[id] = ch;
    }
    float g = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    Mix_Volume(ch, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
    float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Pitch is not something the mixer can change; the sound plays as it is.
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p))));
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (!s_->open) return;
    int ch = -1;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = s_->idChannel.find(id);
        if (it == s_->idChannel.end()) return;
        ch = it->second;
        s_->idChannel.erase(it);
        s_->channelId.erase(ch);
    }
    Mix_HaltChannel(ch);
    // The halt ran the finished callback, which found no id for the channel.
    std::lock_guard<std::mutex> lock(g_mutex);
    s_->endedUnclaimed.erase(ch);
}

namespace {
// Never call the mixer under g_mutex: its callback takes g_mutex while the
// mixer is locked.
int channelOf(SdlAudioBackend::State& s, unsigned id) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = s.idChannel.find(id);
    return it == s.idChannel.end() ? -1 : it->second;
}
} // namespace

void SdlAudioBackend::pauseEffect(unsigned id) {
    if (!s_->open) return;
    int ch = channelOf(*s_, id);
    if (ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    if (!s_->open) return;
    int ch = channelOf(*s_, id);
    if (ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::preload(const std::string& path) {
    if (s_->open) loadChunk(*s_, path);
}

void SdlAudioBackend::unload(const std::string& path) {
    if (!s_->open) return;
    auto it = s_->chunks.find(path);
    if (it == s_->chunks.end()) return;
    Mix_Chunk* chunk = it->second;
    s_->chunks.erase(it);
    if (!chunk) return;
    // The engine stops the effects of a sound before unloading it; halt any
    // channel still on it all the same, since freeing a playing chunk is fatal.
    for (int ch = 0; ch < s_->streams; ++ch)
        if (Mix_GetChunk(ch) == chunk && Mix_Playing(ch)) {
            unsigned id = 0;
            {
                std::lock_guard<std::mutex> lock(g_mutex);
                auto c = s_->channelId.find(ch);
                if (c != s_->channelId.end()) id = c->second;
            }
            if (id) stopEffect(id);
            else Mix_HaltChannel(ch);
        }
    Mix_FreeChunk(chunk);
}

void SdlAudioBackend::setMaxStreams(int n) {
    if (!s_->open || n <= 0) return;
    // Channels past the new count are halted by the mixer (their callback
    // reports those effects finished).
    s_->streams = n;
    Mix_AllocateChannels(n);
}

int SdlAudioBackend::streams() const { return s_->open ? Mix_AllocateChannels(-1) : 0; }

int SdlAudioBackend::playingEffects() const { return s_->open ? Mix_Playing(-1) : 0; }

bool installSdlAudio() {
    std::string why;
    auto b = SdlAudioBackend::open(&why);
    if (!b) {
        log("sound: no sound device (" + why + "); effects and music are recorded only");
        return false;
    }
    AudioEngine::setBackend(std::move(b));
    return true;
}

} // namespace eng::sdl
