#include "quiz/SceneBermainTebakCepat.h"

#include <algorithm>
#include <cstdio>

#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "eng/actions.h"
#include "eng/label.h"
#include "eng/log.h"
#include "eng/menu.h"
#include "eng/particles.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "learn/CultureCatalog.h"
#include "learn/LearnShared.h"

namespace {

const bool registered =
    KovraScenes::registerScene("SceneBermainTebakCepat", [] { return SceneBermainTebakCepat::scene(); });

// The quiz's own per-category tables, by category.
const char* const kCategoryWords[6] = {"PAKAIAN ADAT", "RUMAH ADAT", "TARIAN", "SENJATA", "ALAT MUSIK", "MAKANAN"};
const char* const kQuestionVoices[6] = {
    "sfx/yang_manakah_pakaian_adat",      "sfx/yang_manakah_rumah_adat",
    "sfx/yang_manakah_tarian_daerah",     "sfx/yang_manakah_senjata_daerah",
    "sfx/yang_manakah_alat_musik_daerah", "sfx/yang_manakah_makanan_khas_daerah",
};
const char* const kPlayTitleVoices[6] = {
    "sfx/title_bermain_pakaian", "sfx/title_bermain_rumah",  "sfx/title_bermain_tarian",
    "sfx/title_bermain_senjata", "sfx/title_bermain_musik",  "sfx/title_bermain_makanan",
};
// Seconds from the question voice to the province's voice.
const float kQuestionDelay[6] = {2.4f, 2.15f, 2.4f, 2.5f, 2.7f, 3.0f};

const eng::Color3B kWhite(255, 255, 255);
const eng::Color3B kRed(255, 0, 0);
const char* const kNameLabel = "LABEL";
constexpr int kRepeatReleaseTag = 16;
constexpr float kSlotScale = 0.45f;   // an answer panel's shown scale

constexpr auto box = &GlobalVar::boxPoint;

} // namespace

eng::Scene* SceneBermainTebakCepat::scene() { return sceneOf<SceneBermainTebakCepat>(); }

SceneBermainTebakCepat::~SceneBermainTebakCepat() = default;

int SceneBermainTebakCepat::category() const {
    // The category choice only ever writes 0..5; anything else plays clothes.
    return CultureCatalog::validCategory(CustomVar::ID_LEARN) ? CustomVar::ID_LEARN : 0;
}

void SceneBermainTebakCepat::announce() {
    KovraAnalytics::logScreen("SceneGameTepatCepat");
    KovraAds::hideBanner();
    KovraAds::showInterstitial(false);
}

bool SceneBermainTebakCepat::addContent() {
    buildLayout();
    return true;
}

void SceneBermainTebakCepat::buildLayout() {
    using eng::Vec2;
    background = KovraRes::createSprite("BGMenu.png", false);
    background->setPosition(box(512, 384));
    addChild(background);

    struct Fixed {
        eng::Sprite*& node;
        const char* image;
        Vec2 at;
    };
    const Fixed fixed[] = {
        {questionPanel, "PanelKontenBawah.png", box(512, -96)},
        {timerPanel, "SceneBermainTebakCepat/PanelTimer.png", box(325, 800)},
        {scorePanel, "SceneBermainTebakCepat/PanelNilai.png", box(690, 800)},
    };
    for (const Fixed& f : fixed) {
        f.node = KovraRes::createSprite(f.image, false);
        f.node->setPosition(f.at);
        f.node->setCascadeOpacityEnabled(true);
        f.node->setOpacity(0);
        addChild(f.node);
    }

    const int c = category();
    const Vec2 slotAt[3] = {box(196, 384), box(512, 384), box(828, 384)};
    for (int n = 0; n < 3; ++n) {
        eng::Sprite* panel = KovraRes::createSprite("PanelKonten.png", false);
        panel->setPosition(slotAt[n]);
        panel->setScale(0);
        panel->setRotation(90);
        addChild(panel);
        eng::Sprite* picture = KovraRes::createSprite(CultureCatalog::itemPicture(c, n), false);
        GlobalVar::addChildFromParent(picture, panel, true);
        slots[n] = QuizSlot{panel, picture};
    }

    struct Counter {
        eng::Label*& label;
        const char* first;
        eng::Sprite* panel;
        Vec2 offset;
    };
    const Counter counters[] = {
        {timerLabel, "01:00", timerPanel, {43, 3}},
        {scoreLabel, "0000", scorePanel, {14, 3}},
    };
    for (const Counter& t : counters) {
        t.label = learn::makeLabel(t.first, 40, 182, 58, false);
        t.label->setPosition(t.panel->getPosition() + t.offset);
        GlobalVar::addChildFromParent(t.label, t.panel, false);
    }
    // The question's brown is the node's colour, not a text colour.
    questionLabel = KovraRes::createLabelTTF("YANG MANAKAH ALAT MUSIK DAERAH\nSULAWESI TENGGARA?", learn::kFont, 35,
                                             eng::Size(800, 120), eng::TextHAlign::Center, eng::TextVAlign::Center);
    questionLabel->setColor(eng::Color3B(51, 22, 22));
    questionLabel->setPosition(questionPanel->getPosition());
    GlobalVar::addChildFromParent(questionLabel, questionPanel, false);

    buttonMenu = eng::Menu::create();
    buttonMenu->setPosition(0, 0);
    addChild(buttonMenu, 1);
    backButton = KovraRes::createButton("ButtonBack.png", [this](eng::Node* s) { ButtonBackCallback(s); }, 0, 0);
    backButton->setPosition(61, 706);
    repeatButton = KovraRes::createButton("SceneBermainTebakCepat/ButtonRepeatVoice.png",
                                          [this](eng::Node* s) { ButtonSoundCallback(s); }, 0, 0);
    repeatButton->setPosition(GlobalVar::rightPoint(953, 701));
    for (eng::ImageMenuItem* b : {backButton, repeatButton}) {
        b->setScale(0);
        buttonMenu->addItem(b);
    }
}

// ---------------------------------------------------------------------------
// Opening, countdown, time over

void SceneBermainTebakCepat::playOpening() {
    KovraAudio::stopBackgroundMusic();
    KovraAudio::playGameTheme(1, 2);
    score = 0;
    secondsLeft = GAME_SECONDS;
    frozen = true;

    const int c = category();
    playEffect(kPlayTitleVoices[c], false, false);

    // The category's picture pops up and away; the game starts 2.25 s in.
    categorySplash = learn::runCategorySplash(this, c, GlobalVar::winSize * 0.5f, 1.5f, [this] { gameStart(); });
}

void SceneBermainTebakCepat::gameStart() {
    using namespace eng;
    schedule([this](float dt) { updateTimer(dt); }, 1.0f, TIMER_KEY);
    generateSoal();

    backButton->runAction(act::sequence(act::delay(0.15f), act::backOut(act::scaleTo(0.25f, 1.0f))));
    const std::pair<Sprite*, float> topPanels[] = {{scorePanel, 0.25f}, {timerPanel, 0.35f}};
    for (const auto& [panel, wait] : topPanels)
        panel->runAction(act::sequence(
            act::delay(wait), act::together(act::fadeIn(0.25f), act::backOut(act::moveBy(0.25f, Vec2(0, -100))))));
    questionPanel->runAction(act::sequence(
        act::delay(0.45f), act::together(act::fadeIn(0.25f), act::backOut(act::moveBy(0.25f, Vec2(0, 200))))));
    repeatButton->runAction(act::sequence(act::delay(0.75f), act::backOut(act::scaleTo(0.25f, 1.0f))));
}

void SceneBermainTebakCepat::updateTimer(float) {
    using namespace eng;
    if (timeOver) return;
    const int t = secondsLeft - 1;
    if (t >= 0 && t <= 8) {
        KovraAudio::playEffect("sfx/timetick", 1.0f, false, false);
        timerLabel->runAction(act::sequence({
            act::together(act::scaleTo(0.25f, 1.1f), act::tintTo(0.25f, kRed)),
            act::delay(0.25f),
            act::together(act::backOut(act::scaleTo(0.25f, 1.0f)), act::tintTo(0.25f, kWhite)),
        }));
    }
    secondsLeft = t;
    if (t <= 0) {
        secondsLeft = 0;
        timeOver = true;
        nextScene = 1;
        frozen = true;
        repeatButton->setEnabled(false);
        KovraAudio::playEffect("sfx/timesover", 1.0f, false, false);
        unschedule(TIMER_KEY);
        runAction(act::sequence(act::delay(TIME_OVER_PAUSE), act::call([this] { afterClosing(); })));
    }
    GlobalVar::setLabelTimer(timerLabel, secondsLeft);
}

int SceneBermainTebakCepat::starsForScore(int score) {
    if (score > 90) return 3;
    if (score > 50) return 2;
    if (score > 30) return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Back and leaving

bool SceneBermainTebakCepat::onTouchBegan(eng::Touch*) { return !frozen && !timeOver; }

void SceneBermainTebakCepat::onBackKey() {
    if (frozen || timeOver || KovraGUI::STATE_DIALOG != 0) return;
    backButton->activate();
}

void SceneBermainTebakCepat::ButtonBackCallback(eng::Node*) {
    if (timeOver) return;
    buttonPressed(0);
}

void SceneBermainTebakCepat::playClosing() {
    frozen = true;
    unschedule(TIMER_KEY);   // no time over behind the promotion page
    buttonMenu->setEnabled(false);
    KovraAds::hideBanner();
    leaveWithInterstitial(this, alive_, false, 0.1f, [this] { afterClosing(); });
}

void SceneBermainTebakCepat::afterClosing() {
    KovraScreen::afterClosing();
    unschedule(TIMER_KEY);
    KovraAudio::stopAllEffects();
    KovraAudio::stopBackgroundMusic();
    if (nextScene == 0) {
        KovraScenes::fadeTo("ScenePilihBermain");
        return;
    }
    if (resultsOpened) return;
    resultsOpened = true;
    background->stopAllActions();
    GlobalVar::resultsScore = score;
    GlobalVar::resultsStar = starsForScore(score);
    KovraGUI::showDialog(this, KovraGUI::DIALOG_RESULT, true, false);
}

void SceneBermainTebakCepat::leaveWithInterstitial(eng::Node* caller, std::weak_ptr<const int> alive, bool flag,
                                                   float delay, std::function<void()> leave) {
    if (KovraAds::isInterstitialReady() || !KovraCrossAdsInterstitial::isLoaded()) {
        KovraAds::showInterstitial(flag);
        leave();
        return;
    }
    auto spent = std::make_shared<bool>(false);
    KovraCrossAdsInterstitial::showInterstitial([caller, alive, delay, leave, spent](auto*) {
        // The callback stays stored after the page closes and may outlive
        // the screen that asked for it.
        if (*spent || alive.expired()) return;
        *spent = true;
        caller->runAction(eng::act::sequence(eng::act::delay(delay), eng::act::call(leave)));
    });
}

// ---------------------------------------------------------------------------
// Questions and answers

void SceneBermainTebakCepat::stopVoice() { KovraAudio::stop(static_cast<unsigned int>(voiceId)); }

void SceneBermainTebakCepat::generateSoal() {
    using namespace eng;
    if (timeOver) return;
    frozen = false;

    int drawn[3];
    do {
        drawn[0] = GlobalVar::getRandom(0, PROVINCES - 1);
        do drawn[1] = GlobalVar::getRandom(0, PROVINCES - 1);
        while (drawn[1] == drawn[0]);
        do drawn[2] = GlobalVar::getRandom(0, PROVINCES - 1);
        while (drawn[2] == drawn[1] || drawn[2] == drawn[0]);
    } while (drawn[0] == SKIPPED_PROVINCE || drawn[1] == SKIPPED_PROVINCE || drawn[2] == SKIPPED_PROVINCE);

    const int c = category();
    for (int n = 0; n < 3; ++n) {
        QuizSlot& slot = slots[n];
        slot.picture->removeChildByName(kNameLabel);
        KovraRes::initSprite(slot.picture, CultureCatalog::itemPicture(c, drawn[n]), false);
        slot.picture->setScale(1.0f);
        slot.picture->setRotation(-90);
        slot.panel->setScale(0);
        slot.panel->setTag(drawn[n]);
        slot.panel->runAction(act::sequence(act::delay(0.15f + 0.1f * n), PlayEffect::create("sfx/drop"),
                                            act::backOut(act::scaleTo(0.25f, kSlotScale))));

        Label* name = KovraRes::createLabelTTF(CultureCatalog::itemName(c, drawn[n]), learn::kFont, 40, Size(430, 150),
                                               TextHAlign::Center, TextVAlign::Center);
        name->setName(kNameLabel);
        name->setLetterSpacing(2);
        name->setOutline(Color4B(100, 100, 100, 255), 6);
        GlobalVar::addChildFromParent(name, slot.picture, 0.0f, -280.0f);
    }

    do answer = drawn[GlobalVar::getRandom(0, 2)];
    while (answer == previousAnswer);

    const std::string& region = CustomVar::txtRegion.size() > static_cast<size_t>(answer)
                                    ? CustomVar::txtRegion[answer]
                                    : std::string();
    char text[160];
    std::snprintf(text, sizeof text, "YANG MANAKAH %s DAERAH\n%s?", kCategoryWords[c], region.c_str());
    questionLabel->setText(text);

    stopVoice();
    voiceId = static_cast<int>(playEffect(kQuestionVoices[c], false, false));
    repeatButton->setEnabled(false);

    background->stopAllActions();
    const int asked = answer;
    background->runAction(act::sequence({
        act::delay(kQuestionDelay[c]),
        act::call([this, asked] {
            stopVoice();
            voiceId = static_cast<int>(playEffect(CultureCatalog::provinceVoice(asked), false, false));
        }),
        act::delay(1.5f),
        act::call([this] { repeatButton->setEnabled(true); }),
    }));
    previousAnswer = answer;
}

void SceneBermainTebakCepat::ButtonSoundCallback(eng::Node*) {
    using namespace eng;
    repeatButton->setEnabled(false);
    background->stopAllActions();
    stopVoice();
    voiceId = static_cast<int>(playEffect(CultureCatalog::provinceVoice(answer), false, false));
    Action* release = runAction(act::sequence(act::delay(2.0f), act::call([this] {
                                                  if (!timeOver) repeatButton->setEnabled(true);
                                              })));
    release->setTag(kRepeatReleaseTag);
}

void SceneBermainTebakCepat::onTouchEnded(eng::Touch* touch) {
    // A touch whose end comes while input is locked (a second finger during
    // an answer, or one held across time over) scores nothing.
    if (frozen || timeOver) return;
    const eng::Vec2 at = convertTouchToNodeSpace(touch);
    for (int n = 0; n < 3; ++n) {
        // A panel that has not begun to grow has an empty box, which still
        // "contains" its own centre.
        const eng::Rect area = slots[n].panel->getBoundingBox();
        if (!(area.size.width > 0 && area.size.height > 0) || !area.contains(at)) continue;
        repeatButton->setEnabled(false);
        // A repeat's pending release would open the button in the middle
        // of the next question's voices.
        stopActionByTag(kRepeatReleaseTag);
        stopVoice();
        background->stopAllActions();
        if (slots[n].panel->getTag() == answer) showBenar(n);
        else showSalah(n);
        return;
    }
}

void SceneBermainTebakCepat::floatingLabel(const std::string& text, eng::Color4B colour) {
    using namespace eng;
    Label* label = KovraRes::createLabelTTF(text, learn::kFont, 30, Size(), TextHAlign::Center, TextVAlign::Center);
    label->setTextColor(colour);
    label->setOutline(Color4B(255, 255, 255, 255), 3);
    GlobalVar::addChildFromParent(label, scoreLabel, true);
    label->runAction(act::sequence(act::moveBy(0.5f, Vec2(0, 50)), act::fadeOut(0.15f), act::removeSelf()));
}

void SceneBermainTebakCepat::showBenar(int n) {
    using namespace eng;
    frozen = true;
    score += 10;

    for (int m = 0; m < 3; ++m) {
        QuizSlot& slot = slots[m];
        if (m != n) {
            slot.panel->runAction(act::backIn(act::scaleTo(0.5f, 0)));
            continue;
        }
        slot.panel->runAction(act::sequence(act::scaleTo(0.2f, 1.2f * kSlotScale), act::scaleTo(0.3f, kSlotScale)));
        for (int k = 1; k <= 4; ++k)
            addChild(createFirework("particles/Partikel" + std::to_string(k) + ".png", slot.panel->getPosition(),
                                    Vec2(40, 40), 0.25f, 70),
                     0);
    }

    Sprite* star = KovraRes::createSprite("PanelBintang.png", false);
    star->setPosition(slots[n].panel->getPosition());
    addChild(star, 1);
    star->runAction(act::sequence({
        act::delay(0.15f),
        act::together(act::jumpTo(0.5f, scorePanel->getPosition() + Vec2(80, 10), -100, 1), act::scaleTo(0.5f, 0.75f),
                      act::rotateBy(0.5f, -360)),
        act::call([this] {
            GlobalVar::setLabelWithValue(scoreLabel, score, 4);
            floatingLabel("+10", Color4B(30, 157, 58, 255));
        }),
        act::fadeOut(0.15f),
        act::removeSelf(),
    }));

    KovraGUI::RESULT_MINI_WRONG = false;
    KovraGUI::showDialog(this, KovraGUI::DIALOG_RESULT_MINI, true, false);
    runAction(act::sequence(act::delay(ANSWER_PAUSE), act::call([this] { generateSoal(); })));
    KovraAudio::playEffect("sfx/cring", 1.0f, false, false);
}

void SceneBermainTebakCepat::showSalah(int n) {
    using namespace eng;
    frozen = true;
    score -= 2;
    if (score < 0) {
        // Nothing to take: the score flashes instead.
        score = 0;
        scoreLabel->setScale(1.1f);
        scoreLabel->setColor(kRed);
        scoreLabel->runAction(act::together(act::tintTo(0.5f, kWhite), act::backOut(act::scaleTo(0.5f, 1.0f))));
    } else {
        floatingLabel("-2", Color4B(255, 0, 0, 255));
    }
    GlobalVar::setLabelWithValue(scoreLabel, score, 4);

    for (int m = 0; m < 3; ++m) {
        QuizSlot& slot = slots[m];
        if (m == n) {
            slot.panel->runAction(
                act::together(act::sequence(act::scaleTo(0.2f, 1.2f * kSlotScale), act::scaleTo(0.3f, kSlotScale)),
                              act::sequence(act::blink(0.5f, 3), act::show())));
        } else {
            slot.panel->runAction(act::sequence(act::scaleTo(0.2f, 0), act::scaleTo(0.3f, kSlotScale)));
        }
    }

    runAction(act::sequence(act::delay(ANSWER_PAUSE), act::call([this] {
                                if (timeOver) return;
                                repeatButton->setEnabled(true);
                                unfreeze();
                            })));
    KovraGUI::RESULT_MINI_WRONG = true;
    KovraGUI::showDialog(this, KovraGUI::DIALOG_RESULT_MINI, true, false);
    KovraAudio::playEffect("sfx/o_o", 1.0f, false, false);
    KovraAudio::playEffect("sfx/fail2", 1.0f, false, false);
}

eng::ParticleEmitter* SceneBermainTebakCepat::createFirework(const std::string& texture, eng::Vec2 position,
                                                             eng::Vec2 positionVar, float emissionTime, float speed) {
    eng::ParticleEmitter* e = eng::ParticleEmitter::createFireworks();
    KovraRes::setParticleTexture(e, texture, true);
    const eng::ParticleEmitter::Color white{1, 1, 1, 1}, none{0, 0, 0, 0};
    e->setStartColor(white);
    e->setStartColorVar(none);
    e->setEndColor(white);
    e->setEndColorVar(none);
    e->setPosition(position);
    e->setPosVar(positionVar);
    e->setTotalParticles(250);
    e->setScale(2.5f);
    e->setDuration(emissionTime);
    e->setLife(0.5f);
    e->setLifeVar(0.5f);
    e->setGravity(eng::Vec2(10, -190));
    e->setSpeed(speed);
    e->setStartSpinVar(100);
    return e;
}
