/*
 * Launch makes sure there is a view, settles the design resolution and then runs a scene whose
 * single layer builds its nodes in init and handles touches and keys itself. That order matters,
 * because init lays the nodes out from the window size, which the resolution policy decides. The
 * layer keeps a pointer to the picture so that a released touch can move it. Going to the
 * background and coming back are mirrored calls on the director and the audio engine.
 */
#include "demo_app.h"

#include <cmath>
#include <memory>
#include <vector>

#include "eng/actions.h"
#include "eng/audio.h"
#include "eng/color_layer.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "eng/view.h"

namespace app {

namespace {

constexpr const char* kPicture = "splash/hd_gfx/LogoKovra.png";
constexpr const char* kFont = "splash/fonts/glenbold.ttf";
constexpr const char* kSound = "splash/sfx/kovralabs.ogg";

// A round badge drawn in memory, for an assets folder without the picture.
eng::TexturePtr badge() {
    auto t = std::make_shared<eng::Texture>();
    const int n = 160;
    t->path = "demo:badge";
    t->width = t->height = n;
    t->pixels = std::make_shared<std::vector<uint8_t>>(static_cast<size_t>(n) * n * 4, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The half-pixel shift measures from pixel centres: x = 0 gives -79.5 and x = 159
            // gives 79.5, so the circle is symmetric.
            float dx = x - n / 2.0f + 0.5f, dy = y - n / 2.0f + 0.5f;
            float r = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &(*t->pixels)[(static_cast<size_t>(y) * n + x) * 4];
            // Pixels beyond the radius of 80 keep the zero fill and stay transparent; the white
            // ring covers radii above 68.
            if (r > n / 2.0f) continue;
            bool ring = r > n / 2.0f - 12;
            p[0] = ring ? 255 : 250;
            p[1] = ring ? 255 : 176;
            p[2] = ring ? 255 : 38;
            p[3] = 255;
        }
    return t;
}

class DemoLayer : public eng::Layer {
public:
    static eng::Scene* scene() {
        auto* s = eng::Scene::create();
        auto* l = new DemoLayer();
        l->init();
        l->autorelease();
        s->addChild(l, 0, 1);
        return s;
    }

    std::string className() const override { return "DemoLayer"; }

    bool init() override {
        if (!eng::Layer::init()) return false;
        eng::Size win = eng::Director::instance().getWinSize();
        // The 1024 x 768 layout box, centred in the window.
        eng::Vec2 box((win.width - 1024) / 2, (win.height - 768) / 2);

        addChild(eng::ColorLayer::create(eng::Color4B(24, 60, 84, 255)), -1);
        auto* panel = eng::ColorLayer::create(eng::Color4B(240, 232, 214, 255), 1024, 560);
        panel->setPosition(box + eng::Vec2(0, 104));
        addChild(panel, 0);

        picture_ = eng::Files::exists(kPicture) ? eng::Sprite::create(kPicture) : eng::Sprite::createWithTexture(badge());
        // A file that exists but gives a sprite without width falls back to the badge too.
        if (picture_->getContentSize().width <= 0) picture_->initWithTexture(badge());
        picture_->setPosition(box + eng::Vec2(512, 420));
        addChild(picture_, 1);
        // One pulse takes 1.6 seconds and changes only the scale, so the move started by a touch
        // can run beside it.
        picture_->runAction(eng::act::forever(eng::act::sequence(
            {eng::act::scaleTo(0.8f, 1.06f), eng::act::scaleTo(0.8f, 1.0f)})));

        auto* title = eng::Label::createTtf("Tobrel Sawerna", kFont, 64, {}, eng::TextHAlign::Center);
        title->setTextColor(eng::Color4B(255, 255, 255, 255));
        title->setOutline(eng::Color4B(51, 22, 22, 255), 3);
        title->setPosition(box + eng::Vec2(512, 712));
        addChild(title, 2);

        auto* hint = eng::Label::createTtf("Tap to move the picture; Back (Esc) ends the demo", kFont, 26, {900, 40},
                                           eng::TextHAlign::Center, eng::TextVAlign::Center);
        hint->setTextColor(eng::Color4B(51, 22, 22, 255));
        hint->setPosition(box + eng::Vec2(512, 150));
        addChild(hint, 2);

        // Input is switched on last, since onTouchEnded uses picture_ without a null check.
        listenForTouches(true);
        listenForKeys();
        return true;
    }

    bool onTouchBegan(eng::Touch*) override { return true; }

    void onTouchEnded(eng::Touch* t) override {
        picture_->runAction(eng::act::moveTo(0.3f, t->getLocation()));
        eng::AudioEngine::playEffect(kSound);
    }

    void onKeyReleased(int code) override {
        if (code == eng::key::Back) eng::Director::instance().end();
    }

private:
    eng::Sprite* picture_ = nullptr;
};

} // namespace

bool DemoApplication::applicationDidFinishLaunching() {
    eng::Director& d = eng::Director::instance();
    if (!d.getView()) d.setView(eng::View::create("Tobrel Sawerna"));
    eng::View* v = d.getView();
    v->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::FixedHeight);
    // The fixed height makes the width follow the window's shape, so it can only be tested after
    // the first call. A 4:3 window gives 1024 and keeps that policy; a 2:1 window gives 1536 and
    // changes to the whole 1366 x 768 area.
    if (d.getWinSize().width > 1366) v->setDesignResolutionSize(1366, 768, eng::ResolutionPolicy::ShowAll);
    d.setAnimationInterval(1.0 / 60.0);
    d.runWithScene(DemoLayer::scene());
    return true;
}

// Whatever is halted here needs its counterpart in applicationWillEnterForeground, or it stays
// halted after the return.
void DemoApplication::applicationDidEnterBackground() {
    eng::Director::instance().stopAnimation();
    eng::AudioEngine::pauseAllEffects();
    eng::AudioEngine::pauseMusic();
}

void DemoApplication::applicationWillEnterForeground() {
    eng::Director::instance().startAnimation();
    eng::AudioEngine::resumeAllEffects();
    eng::AudioEngine::resumeMusic();
}

} // namespace app
