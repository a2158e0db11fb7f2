#pragma once
// The quick-guess quiz: one timed game of 60 seconds for the category in
// CustomVar::ID_LEARN. Three pictures of the category are shown, a spoken
// and written question names a province, and the child taps the picture
// that belongs to it: +10 for a right answer, -2 for a wrong one (never
// below 0). At 00:00 the score turns into 0..3 stars and the results
// dialog opens over the scene.
//
// The score at 00:00 is final: from the time-over step on no answer
// follow-up reopens input or makes a question, and the hand-over to the
// results happens once.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/KovraScreen.h"
#include "eng/geometry.h"
#include "learn/CultureCatalog.h"

namespace eng {
class Label;
class Menu;
class ImageMenuItem;
class ParticleEmitter;
class Scene;
class Sprite;
}

// One of the three answer places.
struct QuizSlot {
    eng::Sprite* panel = nullptr;    // takes the taps; its tag is the province it shows
    eng::Sprite* picture = nullptr;  // child of the panel
};

class SceneBermainTebakCepat : public KovraScreen {
public:
    static constexpr int GAME_SECONDS = 60;
    static constexpr int PROVINCES = CultureCatalog::kProvinceCount;
    static constexpr int SKIPPED_PROVINCE = CultureCatalog::kSkippedProvince;   // never shown in the quiz
    static constexpr float ANSWER_PAUSE = 1.5f;   // input locked after an answer
    static constexpr float TIME_OVER_PAUSE = 1.5f;
    static constexpr const char* TIMER_KEY = "updateTimer";

    static eng::Scene* scene();

    ~SceneBermainTebakCepat() override;

    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch*) override {}
    void onTouchEnded(eng::Touch* touch) override;

    virtual void ButtonSoundCallback(eng::Node* sender);
    virtual void ButtonBackCallback(eng::Node* sender);

    void playOpening() override;
    void gameStart();
    void updateTimer(float elapsed);
    void playClosing() override;
    void afterClosing() override;

    void generateSoal();
    void showBenar(int slot);
    void showSalah(int slot);

    // Stars earned by a final score: above 90 three, 51..90 two, 31..50 one.
    static int starsForScore(int score);

    // The rule both the quiz and the results run before they leave: a
    // network interstitial when one is ready or no cross-promotion picture
    // is cached, and `leave` at once; otherwise the cross-promotion page,
    // and `leave` on `caller` `delay` seconds after its close callback. The
    // callback acts only while `alive` still holds (the caller's layer
    // exists) and only once.
    static void leaveWithInterstitial(eng::Node* caller, std::weak_ptr<const int> alive, bool flag, float delay,
                                      std::function<void()> leave);
    // The fireworks of a right answer and of a lit star: the ready-made
    // emitter with the quiz's settings, white, texture from a file under
    // the resources path.
    static eng::ParticleEmitter* createFirework(const std::string& texture, eng::Vec2 position, eng::Vec2 positionVar,
                                                float emissionTime, float speed);

    // --- state ---
    int secondsLeft = 0;
    int score = 0;
    int answer = 0;
    int previousAnswer = -1;
    int voiceId = -1;
    // Set by the time-over step; from then on the score stays as it is.
    bool timeOver = false;
    bool resultsOpened = false;

    std::array<QuizSlot, 3> slots;

    eng::Sprite* background = nullptr;
    eng::Sprite* scorePanel = nullptr;
    eng::Sprite* timerPanel = nullptr;
    eng::Sprite* questionPanel = nullptr;
    eng::Sprite* categorySplash = nullptr;
    eng::Menu* buttonMenu = nullptr;
    eng::ImageMenuItem* backButton = nullptr;
    eng::ImageMenuItem* repeatButton = nullptr;
    eng::Label* timerLabel = nullptr;
    eng::Label* scoreLabel = nullptr;
    eng::Label* questionLabel = nullptr;

protected:
    SceneBermainTebakCepat() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return OPENS_DIALOGS; }
    bool addContent() override;

    // Back key: the Back button as if tapped, while playing and no dialog is open.
    void onBackKey() override;

private:
    int category() const;
    void buildLayout();
    void floatingLabel(const std::string& text, eng::Color4B colour);
    void stopVoice();

    // Expires with the layer, so a late callback can tell it is gone.
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};
