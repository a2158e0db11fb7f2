// The full-screen promotion of the exit unit and the exit-ads state and
// overlay, the pictures cached by the real client from a server on
// 127.0.0.1.
#include <gtest/gtest.h>

#include <cmath>

#include "ads/KovraCrossAdsDialog.h"
#include "ads/KovraCrossAdsInterstitial.h"
#include "core/KovraRes.h"
#include "crossviews_fixture.h"
#include "eng/actions.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "eng/touch.h"
#include "eng/view.h"

namespace {

using Ad = KovraCrossAdsInterstitial;
using Exit = KovraCrossAdsDialog;

class CrossAdsViews : public kvtest::CrossViewsTest {
protected:
    static eng::Sprite* pictureIn(eng::Node* root) { return findSprite(root, "unit_exit_ads"); }

    std::vector<eng::Record> sceneOps(const std::string& op) const {
        std::vector<eng::Record> out;
        for (const eng::Record& r : h().journal("scene"))
            if (r.str("op") == op) out.push_back(r);
        return out;
    }

    // Shows the promotion and waits until it has slid in.
    Ad* showShown(Ad::Callback cb) {
        Ad::showInterstitial(std::move(cb));
        h().seconds(0.3);
        return dynamic_cast<Ad*>(h().scene());
    }
};

TEST_F(CrossAdsViews, NotCachedCallsBackAtOnceWithNoPushAndNoImpression) {
    host();
    EXPECT_FALSE(Ad::isLoaded());
    int calls = 0;
    eng::Ref* given = nullptr;
    Ad::showInterstitial([&](eng::Ref* r) {
        ++calls;
        given = r;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(given, h().scene());
    Ad::showInterstitial(nullptr);   // an empty callback is not called
    h().seconds(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h().count("scene"), 0u);
    EXPECT_TRUE(impressions(0).empty());
}

TEST_F(CrossAdsViews, CachedSlidesInFromTheTopOverAPausedSceneWithOneImpression) {
    cache({{"exit_ads_id", 1024, 768}});
    eng::Layer* below = host();
    int ticks = 0;
    below->runAction(eng::act::forever(eng::act::sequence(eng::act::delay(0.1f), eng::act::call([&] { ++ticks; }))));
    int calls = 0;
    Ad::showInterstitial([&](eng::Ref*) { ++calls; });
    h().frames(1);
    auto pushes = sceneOps("push");
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].str("transition"), "slide");
    EXPECT_DOUBLE_EQ(pushes[0].num("duration"), 0.25);
    h().seconds(0.3);
    ASSERT_NE(dynamic_cast<Ad*>(h().scene()), nullptr);
    const int before = ticks;
    h().seconds(1);
    EXPECT_EQ(ticks, before);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(impressions(1), std::vector<std::string>{impression(idOf(0))});
    EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

TEST_F(CrossAdsViews, EachWayOutPopsOnceAndCallsBackOnce) {
    cache({{"exit_ads_id", 1024, 768}});
    eng::Layer* below = host();
    struct Case {
        const char* name;
        std::function<void(Ad*)> leave;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"close", [this](Ad* ad) { tapNode(ad->_closeButton); }, false},
        {"install", [this](Ad* ad) { tapNode(ad->_installButton); }, true},
        {"back", [this](Ad*) { h().keyPress(eng::key::Back); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        eng::Ref* given = nullptr;
        Ad* ad = showShown([&](eng::Ref* r) {
            ++calls;
            given = r;
        });
        ASSERT_NE(ad, nullptr);
        eng::RefPtr<Ad> keep(ad);
        eng::Journal::instance().clear();
        c.leave(ad);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(given, ad);   // still the running scene as the callback runs
        // Everything else pressed before the pop takes effect does nothing.
        tapNode(ad->_closeButton);
        tapNode(ad->_installButton);
        h().keyPress(eng::key::Back);
        h().keyRelease(eng::key::Back);
        h().seconds(0.2);
        h().back();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(sceneOps("pop").size(), 1u);
        EXPECT_EQ(h().scene(), below->getParent());
        EXPECT_EQ(h().director().sceneCount(), 1u);
        ASSERT_EQ(h().count("browser"), c.opens ? 1u : 0u);
        if (c.opens) {
            EXPECT_EQ(h().last("browser").str("url"), clickUrl(idOf(0)));
        }
    }
}

TEST_F(CrossAdsViews, PictureFitsTheHeightOnAPhoneAndTheWidthOnExactFit) {
    struct Case {
        const char* name;
        eng::ResolutionPolicy policy;
        const char* picture;   // the cached unit's picture: 1024 x 768, or a 0 x 0 stand-in when it vanished
        float scale;
    };
    const std::vector<Case> cases = {
        {"phone", eng::ResolutionPolicy::FixedHeight, "1024x768", 1.0f},
        {"exact fit", eng::ResolutionPolicy::ExactFit, "1024x768", 1366.0f / 1024},
        {"vanished", eng::ResolutionPolicy::FixedHeight, "none", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window({1366, 768}, c.policy);
        ASSERT_EQ(h().winSize(), eng::Size(1366, 768));
        cache({{"exit_ads_id", 1024, 768}});
        if (std::string(c.picture) == "none") eng::Files::remove(KovraCrossAds::picturePath("exit_ads_id"));
        eng::RefPtr<Ad> ad(Ad::scene());
        ASSERT_TRUE(ad);
        // the vanished picture's stand-in has no file: the scene's own sprite child
        eng::Sprite* picture = nullptr;
        for (eng::Node* n : ad->getChildren())
            if (auto* s = dynamic_cast<eng::Sprite*>(n)) picture = s;
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->getScale(), c.scale);
        EXPECT_TRUE(std::isfinite(picture->getScaleY()));
        EXPECT_EQ(picture->getPosition(), eng::Vec2(683, 384));
        EXPECT_EQ(ad->_installButton->getPosition(), eng::Vec2(683, 55));
        EXPECT_EQ(ad->_closeButton->getPosition(), eng::Vec2(1366 - 60, 768 - 40));
    }
}

TEST_F(CrossAdsViews, PictureFitsTheWidthOnATablet) {
    window({1366, 768});
    answerTablet();
    cache({{"exit_ads_id", 1024, 768}});
    eng::RefPtr<Ad> ad(Ad::scene());
    ASSERT_TRUE(ad);
    eng::Sprite* picture = pictureIn(ad.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_FLOAT_EQ(picture->getScale(), 1366.0f / 1024);
}

TEST_F(CrossAdsViews, EnglishUsesOnlyTheEnglishUnitAndInstallPicture) {
    GlobalVar::setLanguage(1);   // English
    cache({{"exit_ads_id", 1024, 768}, {"exit_ads_en", 1024, 768}});
    host();
    int calls = 0;
    Ad* ad = showShown([&](eng::Ref*) { ++calls; });
    ASSERT_NE(ad, nullptr);
    eng::Sprite* picture = pictureIn(ad);
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture->getFile().find("unit_exit_ads_en"), std::string::npos);
    auto* installImage = dynamic_cast<eng::Sprite*>(ad->_installButton->getNormalImage());
    ASSERT_NE(installImage, nullptr);
    EXPECT_NE(installImage->getFile().find("ExitDialog/EN_ButtonInstall.png"), std::string::npos);
    tapNode(ad->_installButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(h().last("browser").str("url"), clickUrl(idOf(1)));
    EXPECT_EQ(impressions(1), std::vector<std::string>{impression(idOf(1))});
}

TEST_F(CrossAdsViews, ExitAdsStateFollowsTheCachedPictureOfTheLanguagesUnit) {
    EXPECT_TRUE(Exit::shouldShowExitAds);
    EXPECT_FALSE(Exit::isShowingExitAds());
    cache({{"exit_ads_id", 64, 48}});
    EXPECT_TRUE(Exit::isExitAdsLoaded());
    EXPECT_TRUE(Ad::isLoaded());
    GlobalVar::setLanguage(1);   // English
    EXPECT_FALSE(Exit::isExitAdsLoaded());
    EXPECT_FALSE(Ad::isLoaded());
    int calls = 0;
    host();
    Ad::showInterstitial([&](eng::Ref*) { ++calls; });
    EXPECT_EQ(calls, 1);
}

class ExitAdsOverlay : public CrossAdsViews {
protected:
    void SetUp() override {
        CrossAdsViews::SetUp();
        cache({{"exit_ads_id", 400, 300}});
        layer_ = host(171);
    }
    static eng::Sprite* panel() { return KovraRes::createSprite("internal/ExitDialog/TitleExitAds.png", true); }
    static eng::ImageMenuItem* closeButton() { return KovraRes::createButton("internal/ButtonClose.png", 0, 1); }
    eng::Node* overlay(const char* name = Exit::OVERLAY_NAME) const { return layer_->getChildByName(name); }

    eng::Layer* layer_ = nullptr;
};

TEST_F(ExitAdsOverlay, FitsThePanelCountsThreeImpressionsAndHidesOnce) {
    int closes = 0;
    eng::Sprite* p = panel();
    Exit::showExitAds(layer_, p, closeButton(), [&](eng::Ref*) { ++closes; }, 4);
    EXPECT_FALSE(Exit::shouldShowExitAds);
    EXPECT_TRUE(Exit::isShowingExitAds());
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getLocalZOrder(), 4);
    EXPECT_EQ(overlay()->getPositionX(), -171);
    EXPECT_FLOAT_EQ(p->getScaleX(), 723.0f / 540);   // any panel picture fits 723 x 547
    EXPECT_FLOAT_EQ(p->getScaleY(), 547.0f / 100);
    h().seconds(0.6);
    EXPECT_EQ(p->getPosition(), GlobalVar::winSize * 0.5f);
    EXPECT_EQ(impressions(3).size(), 3u);

    Exit::hideExitAds(layer_);
    Exit::hideExitAds(layer_);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_NE(overlay(Exit::USED_NAME), nullptr);
    h().seconds(0.3);
    EXPECT_TRUE(Exit::isShowingExitAds());
    h().seconds(0.1);
    EXPECT_FALSE(Exit::isShowingExitAds());
    EXPECT_EQ(overlay(Exit::USED_NAME), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

TEST_F(ExitAdsOverlay, LocalCallbackFormHidesOnCloseAndCallsBackOnceAfterwards) {
    int closed = 0;
    Exit::showExitAdsWithLocalCallback(layer_, panel(), closeButton(), [&](eng::Ref*) { ++closed; }, 3);
    ASSERT_NE(overlay(), nullptr);
    EXPECT_EQ(overlay()->getLocalZOrder(), 99);
    h().seconds(0.6);
    tapNode(overlay()->getChildByName(Exit::MENU_NAME)->getChildByName(Exit::CLOSE_NAME));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(closed, 0);
    h().seconds(0.4);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(Exit::isShowingExitAds());
    Exit::hideExitAds(layer_);   // nothing left to hide
    h().seconds(0.4);
    EXPECT_EQ(closed, 1);
}

TEST_F(ExitAdsOverlay, ExitLeadsToTheGoodByeScene) {
    Exit::showExitAds(layer_, panel(), closeButton(), nullptr, 1);
    h().seconds(0.6);
    h().tap(GlobalVar::winSize.x / 2 - 120, 192);
    h().seconds(0.5);
    EXPECT_EQ(layerClass(), "SceneBye");
}

} // namespace
