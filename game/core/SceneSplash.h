#pragma once
// The first scene of every start: the maker's logo animation, the install
// and open reports to the content server, the unpacking of the resource
// archive when it is new (first start, another archive, another app
// version) with its progress text, then the preload of the texture packs
// and the two character skeletons behind a progress bar, and the fade to
// the opening title. It takes no input.
#include <string>

#include "core/KovraScreen.h"

namespace eng {
class Label;
class ProgressBar;
class Scene;
class Sprite;
}

class SceneSplash : public KovraScreen {
public:
    // The shown status texts.
    static const char* const TEXT_INITIALIZING;   // "Initializing..."
    static const char* const TEXT_PREPARING;      // "Preparing for first use " + the progress
    static const char* const TEXT_FAILED;         // when the unpacking did not succeed
    static const char* const TEXT_NO_SPACE;       // when the data folder is full
    // The splash sound, played by its bare name from the app's assets.
    static const char* const SOUND;
    static constexpr int PRELOAD_STEPS = 8;        // six texture packs, two skeletons

    // An engine scene holding the splash layer at tag 1 (null when its
    // creation step failed).
    static eng::Scene* scene();

    void update(float dt) override;

    // Starts the eight timed preload steps; the last one leads to finish().
    void loadAsset();
    // Unloads the splash sound and fades to the opening title.
    void finish();

    ~SceneSplash() override = default;

protected:
    SceneSplash() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    unsigned inputRules() const override { return NO_INPUT; }
    bool addContent() override;
    // Its animation starts with its content; with no input there is
    // nothing to lock.
    void playOpening() override {}

private:
    void sendReport(const char* path);
    void preloadStep(int i);
    void showFailure();

    std::string folder_;   // the splash art folder in the app's assets
    eng::Sprite* loadingPanel_ = nullptr;
    eng::ProgressBar* loadingBar_ = nullptr;
    eng::Label* statusLabel_ = nullptr;
};
