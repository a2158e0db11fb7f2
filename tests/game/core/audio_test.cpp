#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "eng/actions.h"
#include "eng/audio.h"
#include "eng/node.h"
#include "eng/random.h"
#include "eng/scene.h"
#include "eng/settings.h"
#include "game/core_fixture.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {

// The log line for a sound whose file is not found. salahCount compares whole lines, so the text
// must match to the letter.
const char* const kSalah = "path/format SALAH!";

class Audio : public kvtest::CoreFixture {
protected:
    // The base set-up comes first and the journal is cleared last, so that a test does not count
    // what the resets record. The resources path ends in a slash because relative names are
    // appended to it directly.
    void SetUp() override {
        CoreFixture::SetUp();
        KovraRes::respath = dataDir() + "Resources/";
        GlobalVar::language = 0;
        KovraAudio::_autoLanguage = true;
        KovraAudio::_arrMelody.clear();
        KovraAudio::_idxArrMelody = 0;
        eng::AudioEngine::reset();
        eng::Journal::instance().clear();
    }

    std::string res() const { return KovraRes::respath; }
    // Creates the missing folders first, since writing a file does not. The path rules ask whether
    // a file exists, so a few bytes will do. A failed ASSERT leaves this helper but not the test
    // that called it.
    void addFile(const std::string& rel, const std::string& bytes = "OggS") const {
        fs::create_directories(fs::path(res() + rel).parent_path());
        ASSERT_TRUE(kvtest::writeFile(res() + rel, bytes)) << rel;
    }
    static std::vector<eng::Record> ops(const char* ev, const std::string& op) {
        std::vector<eng::Record> out;
        for (const eng::Record& r : eng::Journal::instance().records(ev))
            if (r.str("op") == op) out.push_back(r);
        return out;
    }
    static std::vector<std::string> played() {
        std::vector<std::string> out;
        for (const eng::Record& r : ops("effect", "play")) out.push_back(r.str("path"));
        return out;
    }
    int salahCount() const {
        int n = 0;
        for (const std::string& line : logLines()) n += line == kSalah;
        return n;
    }
    // A running node to carry actions.
    eng::Node* stage() {
        // The node is put into a running scene and one frame is played, so that actions given to
        // it later advance with the clock.
        eng::Scene* scene = eng::Scene::create();
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        h.run(scene);
        h.frames(1);
        return node;
    }

    kvtest::Harness h;
};

TEST_F(Audio, EffectPathRules) {
    struct Case {
        const char* what;
        std::vector<std::string> files;   // under the resources path
        int language;
        bool raw;
        std::string name;
        std::string expected;             // under the resources path; "" nothing; "=" + bare path for raw
        bool salah;
    };
    // The plain resources path wins even when a voice file exists too. A missing English voice
    // does not fall back to the Indonesian one. A raw name gets its extension but no folder and no
    // check, so it plays without any file.
    const Case cases[] = {
        {"under the resources path", {"sfx/touch.ogg", "sfx/voices_id/touch.ogg"}, 0, false, "sfx/touch", "sfx/touch.ogg", false},
        {"voice folder, Indonesian", {"sfx/voices_id/ayam.ogg"}, 0, false, "sfx/ayam", "sfx/voices_id/ayam.ogg", false},
        {"voice folder, English", {"sfx/voices_id/ayam.ogg", "sfx/voices_en/ayam.ogg"}, 1, false, "sfx/ayam", "sfx/voices_en/ayam.ogg", false},
        {"English voice missing", {"sfx/voices_id/ayam.ogg"}, 1, false, "sfx/ayam", "", true},
        {"nowhere", {}, 0, false, "sfx/nothing", "", true},
        {"raw, bare and unchecked", {}, 0, true, "internal/logo", "=internal/logo.ogg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the English file of the third case would still be there for the fourth,
        // which needs it to be missing.
        fs::remove_all(res());
        for (const std::string& f : c.files) addFile(f);
        GlobalVar::language = c.language;
        eng::Journal::instance().clear();

        const unsigned id = playEffect(c.name, false, c.raw);

        const std::vector<std::string> paths = played();
        if (c.expected.empty()) {
            EXPECT_EQ(id, KovraAudio::INVALID_ID);
            EXPECT_TRUE(paths.empty());
        } else {
            EXPECT_NE(id, KovraAudio::INVALID_ID);
            const std::string want = c.expected[0] == '=' ? c.expected.substr(1) : res() + c.expected;
            ASSERT_EQ(paths.size(), 1u);
            EXPECT_EQ(paths[0], want);
            const eng::Record r = ops("effect", "play")[0];
            EXPECT_FALSE(r.flag("loop"));
            EXPECT_DOUBLE_EQ(r.num("gain"), 1.0);
            EXPECT_DOUBLE_EQ(r.num("pitch"), 1.0);
            EXPECT_DOUBLE_EQ(r.num("pan"), 0.0);
        }
        EXPECT_EQ(salahCount(), c.salah ? 1 : 0);
    }
}

// The single file lies in the voice folder, so each of the first four calls has to find it there.
// The last preload has no file and accounts for the one log line.
TEST_F(Audio, VoicesLoopsPreloadsAndUnloadsTakeTheSameRules) {
    addFile("sfx/voices_id/propinsi3.ogg");
    EXPECT_NE(KovraAudio::playVoice("sfx/propinsi3", false), KovraAudio::INVALID_ID);
    EXPECT_NE(KovraAudio::playEffectLoop("sfx/propinsi3", false), KovraAudio::INVALID_ID);
    KovraAudio::preloadEffect("sfx/propinsi3", false);
    KovraAudio::unloadEffect("sfx/propinsi3", false);
    KovraAudio::preloadEffect("sfx/missing", false);

    const std::string voice = res() + "sfx/voices_id/propinsi3.ogg";
    const auto plays = ops("effect", "play");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].str("path"), voice);
    EXPECT_FALSE(plays[0].flag("loop"));
    EXPECT_EQ(plays[1].str("path"), voice);
    EXPECT_TRUE(plays[1].flag("loop"));
    ASSERT_EQ(ops("effect", "preload").size(), 1u);
    EXPECT_EQ(ops("effect", "preload")[0].str("path"), voice);
    ASSERT_EQ(ops("effect", "unload").size(), 1u);
    EXPECT_EQ(ops("effect", "unload")[0].str("path"), voice);
    EXPECT_EQ(salahCount(), 1);
}

// The file is looked up before the switch is consulted, so a missing sound is logged even while
// effects are off. Both files exist, which leaves the switch as the reason for the invalid ids.
// Raw sounds pass it.
TEST_F(Audio, EffectSwitchOffSilencesAllButRawSounds) {
    addFile("sfx/touch.ogg");
    addFile("sfx/voices_id/ayam.ogg");
    KovraAudio::setEffectEnabled(false);
    EXPECT_FALSE(KovraAudio::isEffectEnabled());
    // The default is true, so a false here can come only from a stored value.
    EXPECT_FALSE(eng::Settings::getBool("EFFECT", true));

    EXPECT_EQ(playEffect("sfx/touch", false, false), KovraAudio::INVALID_ID);
    EXPECT_EQ(KovraAudio::playVoice("sfx/ayam", false), KovraAudio::INVALID_ID);
    KovraAudio::preloadEffect("sfx/touch", false);
    KovraAudio::unloadEffect("sfx/touch", false);
    // A sound that is nowhere is still reported with effects off.
    EXPECT_EQ(playEffect("sfx/nothing", false, false), KovraAudio::INVALID_ID);
    EXPECT_EQ(salahCount(), 1);
    EXPECT_TRUE(played().empty());
    EXPECT_TRUE(ops("effect", "preload").empty());
    EXPECT_TRUE(ops("effect", "unload").empty());

    EXPECT_NE(playEffect("internal/logo", false, true), KovraAudio::INVALID_ID);
    EXPECT_EQ(played(), std::vector<std::string>{"internal/logo.ogg"});
}

// With the check off, an absent file counts as present: it gets the resources path, is played and
// logs nothing.
TEST_F(Audio, WithoutAutoLanguageNothingIsChecked) {
    KovraAudio::setAutoLanguage(false);
    EXPECT_EQ(KovraAudio::isSFXExist("sfx/absent.ogg"), 1);
    EXPECT_NE(playEffect("sfx/absent", false, false), KovraAudio::INVALID_ID);
    EXPECT_EQ(played(), std::vector<std::string>{res() + "sfx/absent.ogg"});
    EXPECT_EQ(salahCount(), 0);
}

// The first three characters are replaced by the voice folder of the language. From
// "sfx/touch.ogg" the rest is "/touch.ogg", ten characters with the extension in place, so nothing
// is added. With automatic language off ".ogg" is added regardless, which doubles it. Language 2
// has no folder, so only the rest remains.
TEST_F(Audio, LanguageVoicePath) {
    struct Case {
        std::string path;
        int language;
        bool autoLanguage;
        std::string expected;   // after the resources path
    };
    const Case cases[] = {
        {"sfx/touch.ogg", 0, true, "sfx/voices_id/touch.ogg"},
        {"sfx/touch.ogg", 1, true, "sfx/voices_en/touch.ogg"},
        {"sfx/touch.ogg", 2, true, "/touch.ogg"},
        {"sfx/touch.ogg", 0, false, "sfx/voices_id/touch.ogg.ogg"},
        {"sfx/a.b", 0, true, "sfx/voices_id/a.b.ogg"},   // the rest "/a.b" is not longer than 4
        {"ab", 0, true, "sfx/voices_idab.ogg"},          // too short to hold "sfx": taken whole
        {"", 0, true, "sfx/voices_id.ogg"},
    };
    for (const Case& c : cases) {
        GlobalVar::language = c.language;
        KovraAudio::_autoLanguage = c.autoLanguage;
        EXPECT_EQ(KovraAudio::getNewPath(c.path), res() + c.expected) << c.path << " language " << c.language;
    }
    // This step adds the extension and nothing else; the resources path is not part of its result.
    EXPECT_EQ(KovraAudio::getFullPath("sfx/touch"), "sfx/touch.ogg");
}

// One test walks through a whole session, as each step depends on what is playing after the step
// before.
TEST_F(Audio, ThemesFollowTheMusicSwitch) {
    const std::string theme = res() + "sfx/theme.ogg";
    const std::string game1 = res() + "sfx/gameplay1.ogg";

    KovraAudio::playMainTheme();
    ASSERT_EQ(ops("music", "play").size(), 1u);
    EXPECT_EQ(ops("music", "play")[0].str("path"), theme);
    EXPECT_TRUE(ops("music", "play")[0].flag("loop"));

    // Back at the menu while the theme plays: left alone.
    KovraAudio::playMainTheme();
    EXPECT_EQ(ops("music", "play").size(), 1u);

    // A game theme stops the music without releasing it, then plays looped.
    KovraAudio::playGameTheme(1);
    ASSERT_EQ(ops("music", "stop").size(), 1u);
    EXPECT_FALSE(ops("music", "stop")[0].flag("release"));
    ASSERT_EQ(ops("music", "play").size(), 2u);
    EXPECT_EQ(ops("music", "play")[1].str("path"), game1);
    EXPECT_TRUE(ops("music", "play")[1].flag("loop"));

    // The main theme does not replace the game theme.
    KovraAudio::playMainTheme();
    EXPECT_EQ(ops("music", "play").size(), 2u);

    KovraAudio::playGameTheme();
    EXPECT_EQ(ops("music", "play").back().str("path"), res() + "sfx/gameplay.ogg");

    // Switched off: no form starts or stops anything; what plays keeps playing.
    KovraAudio::setMusicEnabled(false);
    EXPECT_FALSE(eng::Settings::getBool("MUSIC", true));
    // Drops the earlier plays and stops, so that an empty record proves the four calls below did
    // nothing.
    eng::Journal::instance().clear();
    KovraAudio::playMainTheme();
    KovraAudio::playGameTheme();
    KovraAudio::playGameTheme(2);
    KovraAudio::playGameTheme(1, 2);
    EXPECT_TRUE(eng::Journal::instance().records("music").empty());
    EXPECT_TRUE(KovraAudio::isBackgroundMusicPlaying());

    // Off at a start with nothing playing: still nothing.
    KovraAudio::stopBackgroundMusic();
    KovraAudio::playMainTheme();
    EXPECT_TRUE(ops("music", "play").empty());
}

// The same seed is used twice: once to draw the number here, once for the call, which must make
// the same first draw. If the theme took its number from elsewhere or drew in another way, some
// seed would be likely to differ.
TEST_F(Audio, RandomGameThemeDrawsFromTheSharedGenerator) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        eng::Random::seed(seed);
        const int n = eng::Random::intIn(1, 2);
        eng::Random::seed(seed);
        KovraAudio::playGameTheme(1, 2);
        EXPECT_EQ(ops("music", "play").back().str("path"), res() + "sfx/gameplay" + std::to_string(n) + ".ogg");
    }
    // Music off: nothing drawn.
    KovraAudio::setMusicEnabled(false);
    eng::Random::seed(9);
    KovraAudio::playGameTheme(1, 9);
    // If the call had drawn a number, this would be the second value after seed 9 and not the
    // first.
    const uint32_t next = eng::Random::engine()();
    eng::Random::seed(9);
    EXPECT_EQ(next, eng::Random::engine()());
}

// A fade takes as many whole steps of 0.06 s as fit, but at least one: 0.6 s gives 10, 100 s gives
// 1666 with the remainder dropped, and 0.05 s, shorter than a step, gives 1.
TEST_F(Audio, FadeStepsEveryShortIntervalAndEndsOnItsTarget) {
    struct Case {
        float from, to, seconds;
        size_t steps;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.6f, 10}, {1.0f, 0.0f, 0.05f, 1}, {0.1f, 0.0f, 0.18f, 3},
        {0.2f, 0.9f, 0.42f, 7}, {0.7f, 0.3f, 0.3f, 5},  {0.3f, 1.0f, 1.2f, 20},
        // Long fades, where float rounding over the steps misses the target.
        {0.5f, 0.6f, 6.0f, 100}, {1.0f, 0.0f, 60.0f, 1000}, {0.77f, 0.1f, 100.0f, 1666},
    };
    eng::Node* node = stage();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " in " << c.seconds);
        eng::AudioEngine::setMusicVolume(c.from);
        eng::Journal::instance().clear();
        const double start = h.time();
        KovraAudio::setVolume(node, c.seconds, c.to);
        // The extra 0.1 s is longer than one interval, so a step too many would be recorded. Ten
        // steps end at 0.6 s, the wait at 0.7 s, and an eleventh would fall at 0.66 s.
        h.seconds(c.steps * 0.06 + 0.1);

        const auto steps = ops("music", "volume");
        ASSERT_EQ(steps.size(), c.steps);
        EXPECT_EQ(KovraAudio::totalUpdate, static_cast<int>(c.steps));
        float prev = c.from;
        for (size_t i = 0; i < steps.size(); ++i) {
            // Steps happen on frames, so each may be off by one frame of 1/60 s, but the error
            // must not add up.
            EXPECT_NEAR(steps[i].t - start, 0.06 * (i + 1), 1.0 / 60 + 1e-9) << "step " << i;
            const float v = static_cast<float>(steps[i].num("volume"));
            // Toward the target, never past it.
            if (c.to < c.from) EXPECT_TRUE(v <= prev && v >= c.to) << v;
            else EXPECT_TRUE(v >= prev && v <= c.to) << v;
            prev = v;
        }
        // Compared exactly, not nearly: the last step has to set the target itself, as a sum of
        // 1666 small changes would not land on it.
        EXPECT_EQ(eng::AudioEngine::getMusicVolume(), c.to);
        EXPECT_EQ(KovraAudio::volumeNow, c.to);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A second fade shares the fields of the one still running: the older
    // one's steps go on toward the new target and its end does not cut the
    // newer fade short.
    eng::AudioEngine::setMusicVolume(1.0f);
    // At the half of this fade the volume is about 0.5. The second then sets out for 0.8 over 1.2
    // s, while the first still has about 0.3 s to run.
    KovraAudio::setVolume(node, 0.6f, 0.0f);
    h.seconds(0.3 + 0.01);
    const float mid = KovraAudio::volumeNow;
    KovraAudio::setVolume(node, 1.2f, 0.8f);
    h.seconds(0.3 + 0.02);   // the first fade has made its last step
    // Above mid, the volume has turned and rises although the first fade was going down. Below
    // 0.8, the end of the first has not jumped to the new target.
    EXPECT_GT(KovraAudio::volumeNow, mid);
    EXPECT_LT(KovraAudio::volumeNow, 0.8f);
    h.seconds(1.0);
    EXPECT_EQ(eng::AudioEngine::getMusicVolume(), 0.8f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Audio, PlayEffectRunsAtItsPlaceInASequenceAndReversesToItself) {
    addFile("sfx/crash.ogg");
    eng::Node* node = stage();
    const double start = h.time();
    node->runAction(eng::act::sequence(eng::act::delay(0.5f), PlayEffect::create("sfx/crash", false, false),
                                       eng::act::delay(0.25f)));
    h.seconds(0.45);
    EXPECT_TRUE(played().empty());
    h.seconds(0.1);
    ASSERT_EQ(played(), std::vector<std::string>{res() + "sfx/crash.ogg"});
    EXPECT_NEAR(ops("effect", "play")[0].t - start, 0.5, 1.0 / 60 + 1e-9);
    h.seconds(0.5);
    // By now 1.05 s have passed and the sequence, 0.75 s long, is over.
    EXPECT_EQ(played().size(), 1u);   // once per turn

    // The reverse (alone or inside a reversed sequence) plays the same sound.
    eng::Journal::instance().clear();
    PlayEffect* original = PlayEffect::create("sfx/crash", false, false);
    node->runAction(original->reverse());
    // Reversed, the sound comes before the delay, so two frames are enough to hear it along with
    // the one above.
    node->runAction(eng::act::sequence(eng::act::delay(0.1f), PlayEffect::create("sfx/crash", false, false))->reverse());
    h.frames(2);
    EXPECT_EQ(played(), (std::vector<std::string>{res() + "sfx/crash.ogg", res() + "sfx/crash.ogg"}));

    // Clone and reverse keep every member.
    for (PlayEffect* copy : {PlayEffect::create("internal/logo", true, true)->clone(),
                             PlayEffect::create("internal/logo", true, true)->reverse()}) {
        EXPECT_EQ(copy->getName(), "internal/logo");
        EXPECT_TRUE(copy->isLoop());
        EXPECT_TRUE(copy->isRaw());
        EXPECT_DOUBLE_EQ(copy->getDuration(), 0.0);
    }
    eng::Journal::instance().clear();
    node->runAction(PlayEffect::create("internal/logo", true, true)->clone());
    h.frames(1);
    ASSERT_EQ(played(), std::vector<std::string>{"internal/logo.ogg"});
    EXPECT_TRUE(ops("effect", "play")[0].flag("loop"));
}

// Note n is the file sfx/melodi/n.ogg. The index moves on after each note and wraps at the end, so
// three presses on 2, 4 give 2, 4, 2.
TEST_F(Audio, ButtonMelodyStepsThroughItsNotes) {
    addFile("sfx/touch.ogg");
    addFile("sfx/melodi/2.ogg");
    addFile("sfx/melodi/4.ogg");
    const std::string file = dataDir() + "melody.json";

    // No melody yet: the touch sound.
    KovraAudio::playButtonEffect();
    kvtest::writeFile(file, R"({"song":[2,4]})");
    KovraAudio::setButtonMelodyData(file);
    EXPECT_EQ(KovraAudio::_arrMelody, (std::vector<int>{2, 4}));
    for (int i = 0; i < 3; ++i) KovraAudio::playButtonEffect();
    EXPECT_EQ(played(), (std::vector<std::string>{res() + "sfx/touch.ogg", res() + "sfx/melodi/2.ogg",
                                                  res() + "sfx/melodi/4.ogg", res() + "sfx/melodi/2.ogg"}));

    // A note without a file plays the touch sound and keeps its place.
    kvtest::writeFile(file, R"({"song":[9]})");
    KovraAudio::setButtonMelodyData(file);   // appended, not replacing
    EXPECT_EQ(KovraAudio::_arrMelody, (std::vector<int>{2, 4, 9}));
    // Points straight at the 9, which has no file. The index must stay at 2 after the press
    // instead of wrapping to 0.
    KovraAudio::_idxArrMelody = 2;
    eng::Journal::instance().clear();
    KovraAudio::playButtonEffect();
    EXPECT_EQ(played(), std::vector<std::string>{res() + "sfx/touch.ogg"});
    EXPECT_EQ(KovraAudio::_idxArrMelody, 2);
}

TEST_F(Audio, MelodyFileOfTheWrongShapeChangesNothing) {
    const std::string file = dataDir() + "melody.json";
    const std::string texts[] = {
        "",                     "not json",           R"([1, 2])",            R"("song")",
        R"({"song": 3})",       R"({"song": {"a": 1}})", R"({"song": [1, "2"]})", R"({"song": [1, 2.5]})",
        R"({"song": [null]})",  R"({"tune": [1, 2]})",  R"({"song": [1, 2)",
        R"({"song": [1], "x": )" + std::string(200000, '[') + std::string(200000, ']') + "}",
    };
    KovraAudio::_arrMelody = {7};
    for (const std::string& text : texts) {
        kvtest::writeFile(file, text);
        KovraAudio::setButtonMelodyData(file);
        EXPECT_EQ(KovraAudio::_arrMelody, std::vector<int>{7}) << text.substr(0, 40);
    }
    // The deep one is refused for its nesting, in one line.
    size_t deep = 0;
    for (const std::string& line : h.logLines()) deep += line.find("nested deeper than") != std::string::npos;
    EXPECT_EQ(deep, 1u);
    KovraAudio::setButtonMelodyData(dataDir() + "absent.json");
    EXPECT_EQ(KovraAudio::_arrMelody, std::vector<int>{7});
}

// No reply is set for the Java method, so the duration is 0. The name is sent with its extension
// but without the resources path.
TEST_F(Audio, DurationAsksTheJavaSideAndIsZeroWithoutIt) {
    EXPECT_EQ(KovraAudio::getDuration("sfx/touch"), 0.0f);
    const eng::Record r = h.last("java");
    EXPECT_EQ(r.str("class"), "com/kovralabs/wrapper/CreativeWrapper");
    EXPECT_EQ(r.str("method"), "getSoundDuration");
    EXPECT_EQ(r.str("sig"), "(Ljava/lang/String;)F");
    const auto* args = std::get_if<std::vector<std::string>>(r.get("args"));
    // get_if gives null when the field holds another type, and an ASSERT stops the test before the
    // pointer is used.
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(*args, std::vector<std::string>{"sfx/touch.ogg"});
}

} // namespace
