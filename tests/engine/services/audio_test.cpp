/*
 * Exercises the static AudioEngine from both of its outputs: the calls it makes on its backend and
 * the records it leaves in the Journal. The fixture resets the engine, plugs in a backend that
 * only writes strings into a vector, and empties the journal, since all of this state outlives a
 * single test. The two outputs are compared separately because they differ on purpose: a call can
 * be journalled without reaching the backend, and one call on all effects makes one record but
 * several backend calls. Tests clear the vector midway to look only at what follows.
 */
#include <gtest/gtest.h>

#include <set>

#include "eng/audio.h"
#include "eng/journal.h"

using namespace eng;

namespace {
// Writes down what reaches a backend.
struct CallLog : AudioBackend {
    // Points at the fixture's vector and does not own it, so the vector has to outlive the
    // backend.
    std::vector<std::string>* calls;
    // Follows only play and stop; pauseMusic leaves it true. When the engine reports no music
    // after a pause, that answer therefore comes from the engine's own state and not from here.
    bool playing = false;
    explicit CallLog(std::vector<std::string>* c) : calls(c) {}
    void note(std::string s) { calls->push_back(std::move(s)); }
    void playMusic(const std::string& p, bool loop) override { note("playMusic " + p + (loop ? " loop" : "")); playing = true; }
    void stopMusic() override { note("stopMusic"); playing = false; }
    void pauseMusic() override { note("pauseMusic"); }
    void resumeMusic() override { note("resumeMusic"); }
    bool isMusicPlaying() override { return playing; }
    void setMusicVolume(float) override { note("volume"); }
    // The loop flag and the three floats are left out of the note, so tests that care about them
    // read the journal instead.
    void playEffect(unsigned id, const std::string& p, bool, float, float, float) override {
        note("play " + std::to_string(id) + " " + p);
    }
    void stopEffect(unsigned id) override { note("stop " + std::to_string(id)); }
    void pauseEffect(unsigned id) override { note("pause " + std::to_string(id)); }
    void resumeEffect(unsigned id) override { note("resume " + std::to_string(id)); }
    void preload(const std::string& p) override { note("preload " + p); }
    void unload(const std::string& p) override { note("unload " + p); }
    void setMaxStreams(int n) override { note("max " + std::to_string(n)); }
    void shutdown() override { note("shutdown"); }
};

struct AudioTest : ::testing::Test {
    std::vector<std::string> calls;
    void SetUp() override {
        AudioEngine::reset();
        AudioEngine::setBackend(std::make_unique<CallLog>(&calls));
        // Comes last so that anything the reset or the backend change may have recorded is not
        // counted by the test.
        Journal::instance().clear();
    }
    void TearDown() override { AudioEngine::reset(); }
    // Gives the "op" of each record of one event kind, in the order recorded, so a whole sequence
    // can be compared at once.
    std::vector<std::string> ops(const char* ev) {
        std::vector<std::string> out;
        for (const auto& r : Journal::instance().records(ev)) out.push_back(r.str("op"));
        return out;
    }
};
using Ops = std::vector<std::string>;
} // namespace

TEST_F(AudioTest, EffectsJournalEveryArgumentAndIdsNeverRepeat) {
    unsigned a = AudioEngine::playEffect("/r/sfx/touch.ogg", false, 1.0f, 0.0f, 1.0f);
    unsigned b = AudioEngine::playEffect("splash/sfx/kovralabs.ogg", true, 0.5f, -1.0f, 0.25f);
    EXPECT_GE(a, 1u);
    EXPECT_GT(b, a);
    auto recs = Journal::instance().records("effect");
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[1].str("op"), "play");
    EXPECT_EQ(recs[1].str("path"), "splash/sfx/kovralabs.ogg");
    EXPECT_EQ(recs[1].num("id"), b);
    EXPECT_TRUE(recs[1].flag("loop"));
    // 0.5, -1 and 0.25 are exact in binary, so they survive the step from float to double
    // unchanged.
    EXPECT_DOUBLE_EQ(recs[1].num("pitch"), 0.5);
    EXPECT_DOUBLE_EQ(recs[1].num("pan"), -1.0);
    EXPECT_DOUBLE_EQ(recs[1].num("gain"), 0.25);

    // Unique for the life of the process, across engine resets.
    std::set<unsigned> seen{a, b};
    for (int round = 0; round < 3; ++round) {
        AudioEngine::reset();
        for (int i = 0; i < 100; ++i) {
            unsigned id = AudioEngine::playEffect("x.ogg");
            EXPECT_NE(id, AudioEngine::kInvalidId);
            // insert() reports false for a value already in the set. The set starts with the two
            // ids from before the first reset and grows by 100 a round, so an id counter that
            // restarted on reset would be caught.
            EXPECT_TRUE(seen.insert(id).second) << id;
        }
    }
}

TEST_F(AudioTest, StopPauseResumeTouchOnlyLiveEffects) {
    unsigned a = AudioEngine::playEffect("a.ogg");
    unsigned b = AudioEngine::playEffect("b.ogg");
    calls.clear();
    AudioEngine::stopEffect(AudioEngine::kInvalidId);
    // b is the newest id, so b + 1000 has not been handed out yet.
    AudioEngine::stopEffect(b + 1000);
    AudioEngine::pauseEffect(b + 1000);
    EXPECT_TRUE(calls.empty());
    auto stops = Journal::instance().records("effect");
    EXPECT_FALSE(stops.back().flag("active"));

    AudioEngine::stopEffect(a);
    AudioEngine::stopEffect(a);   // already stopped
    EXPECT_FALSE(AudioEngine::isEffectActive(a));
    AudioEngine::pauseEffect(b);
    AudioEngine::pauseEffect(b);
    EXPECT_TRUE(AudioEngine::isEffectPaused(b));
    AudioEngine::resumeEffect(b);
    // Five engine calls lead to three backend calls: the second stop of a and the second pause of
    // b are dropped before they get there.
    EXPECT_EQ(calls, (Ops{"stop " + std::to_string(a), "pause " + std::to_string(b), "resume " + std::to_string(b)}));

    // An effect that ended by itself is gone too.
    AudioEngine::effectFinished(b);
    calls.clear();
    AudioEngine::stopEffect(b);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AudioTest, AllEffectCallsLeaveTheMusicAlone) {
    AudioEngine::playMusic("/r/sfx/theme.ogg", true);
    unsigned a = AudioEngine::playEffect("a.ogg");
    unsigned b = AudioEngine::playEffect("b.ogg");
    AudioEngine::pauseEffect(b);
    calls.clear();
    AudioEngine::pauseAllEffects();   // b is paused already
    EXPECT_EQ(calls, Ops{"pause " + std::to_string(a)});
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    calls.clear();
    AudioEngine::resumeAllEffects();
    // Both effects resume, a paused by the call on all and b paused on its own earlier.
    EXPECT_EQ(calls.size(), 2u);
    calls.clear();
    AudioEngine::stopAllEffects();
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_FALSE(AudioEngine::isEffectActive(a));
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    // A call on all effects is journalled once however many effects it touches: resume-all is one
    // record here but made two backend calls above.
    EXPECT_EQ(ops("effect"), (Ops{"play", "play", "pause", "pause-all", "resume-all", "stop-all"}));
    EXPECT_EQ(ops("music"), Ops{"play"});
}

TEST_F(AudioTest, MusicChannel) {
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    AudioEngine::pauseMusic();   // nothing to pause
    AudioEngine::playMusic("/r/sfx/gameplay1.ogg", true);
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::pauseMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    AudioEngine::resumeMusic();
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    // The volume is held within 0 to 1: 0.4 is kept, 3.0 becomes 1.0 and -1.0 becomes 0.0. Each of
    // the three calls still reaches the backend.
    AudioEngine::setMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(AudioEngine::getMusicVolume(), 0.4f);
    AudioEngine::setMusicVolume(3.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getMusicVolume(), 1.0f);
    AudioEngine::setMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getMusicVolume(), 0.0f);
    AudioEngine::stopMusic(false);
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    // The first pauseMusic, made before any music, is absent from this list yet stands first in
    // the journal below.
    EXPECT_EQ(calls, (Ops{"playMusic /r/sfx/gameplay1.ogg loop", "pauseMusic", "resumeMusic", "volume", "volume",
                          "volume", "stopMusic"}));
    auto music = Journal::instance().records("music");
    EXPECT_EQ(ops("music"), (Ops{"pause", "play", "pause", "resume", "volume", "volume", "volume", "stop"}));
    // That early pause takes index 0, so the play is record 1, the first volume is 4 and the stop
    // is 7.
    EXPECT_EQ(music[1].str("path"), "/r/sfx/gameplay1.ogg");
    EXPECT_TRUE(music[1].flag("loop"));
    // The expected value must be the float 0.4f widened to double. A plain 0.4 is a different
    // double and would not match.
    EXPECT_DOUBLE_EQ(music[4].num("volume"), 0.4f);
    // The argument given to stopMusic comes back as the "release" flag.
    EXPECT_FALSE(music[7].flag("release"));

    // The recording backend, the default, keeps the same state.
    AudioEngine::setBackend(nullptr);
    AudioEngine::playMusic("/r/sfx/theme.ogg", true);
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::pauseMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    AudioEngine::resumeMusic();
    EXPECT_TRUE(AudioEngine::isMusicPlaying());
    AudioEngine::stopMusic();
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
}

TEST_F(AudioTest, PreloadUnloadAndStreams) {
    unsigned a = AudioEngine::playEffect("s.ogg");
    AudioEngine::preloadEffect("s.ogg");
    AudioEngine::setMaxStreams(12);
    AudioEngine::setMaxStreams(15);
    AudioEngine::setMaxStreams(0);   // refused
    // The refused 0 leaves the limit at 15 and adds no record, which is why only two "audio"
    // records are expected below.
    EXPECT_EQ(AudioEngine::maxStreams(), 15);
    calls.clear();
    AudioEngine::unloadEffect("s.ogg");   // ends what still plays it
    // The order matters: the effect is stopped before the sound it plays is unloaded. The journal
    // shows the unload alone, without a separate stop.
    EXPECT_EQ(calls, (Ops{"stop " + std::to_string(a), "unload s.ogg"}));
    EXPECT_FALSE(AudioEngine::isEffectActive(a));
    auto streams = Journal::instance().records("audio");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].str("op"), "max-streams");
    EXPECT_EQ(streams[0].num("n"), 12);
    EXPECT_EQ(streams[1].num("n"), 15);
    EXPECT_EQ(ops("effect"), (Ops{"play", "preload", "unload"}));
}

TEST_F(AudioTest, AfterEndNothingPlays) {
    AudioEngine::playMusic("m.ogg", true);
    AudioEngine::playEffect("a.ogg", true);
    AudioEngine::end();
    // Ending twice is allowed and changes nothing more.
    AudioEngine::end();
    EXPECT_TRUE(AudioEngine::isEnded());
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    calls.clear();
    Journal::instance().clear();
    EXPECT_EQ(AudioEngine::playEffect("b.ogg"), AudioEngine::kInvalidId);
    AudioEngine::playMusic("m.ogg", true);
    AudioEngine::resumeMusic();
    AudioEngine::resumeAllEffects();
    AudioEngine::preloadEffect("c.ogg");
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(AudioEngine::isMusicPlaying());
    auto recs = Journal::instance().records();
    // Five calls were made since the journal was cleared and each leaves one "ignored" record,
    // with the name of the refused call under "call". None of them reaches the backend.
    ASSERT_EQ(recs.size(), 5u);
    for (const auto& r : recs) EXPECT_EQ(r.str("op"), "ignored") << r.toJson();
    EXPECT_EQ(recs[0].str("call"), "play");
    EXPECT_EQ(recs[0].str("path"), "b.ogg");

    AudioEngine::reset();   // tests start again
    EXPECT_FALSE(AudioEngine::isEnded());
    EXPECT_NE(AudioEngine::playEffect("b.ogg"), AudioEngine::kInvalidId);
}
