#pragma once
// The last scene: on a white screen a character waves good-bye, says so at
// 0.3 s, and at 2 s the app ends. There is no way back: no buttons, and
// touches and keys change nothing.
#include "core/KovraScreen.h"

namespace eng {
class Scene;
}
namespace eng::skel {
class SkeletonNode;
}

class SceneBye : public KovraScreen {
public:
    static constexpr float VOICE_AT = 0.3f;
    static constexpr float END_AT = 2.0f;

    static eng::Scene* scene();

    void playOpening() override;
    // Here the closing is the good-bye voice; it closes nothing.
    void playClosing() override;
    // The end of the opening ends the app.
    void afterOpening() override;
    void afterClosing() override;

    ~SceneBye() override = default;

protected:
    SceneBye() = default;
    friend class KovraScreen;   // its factory makes the layer

    void announce() override;
    bool addContent() override;

private:
    eng::skel::SkeletonNode* character_ = nullptr;
};
