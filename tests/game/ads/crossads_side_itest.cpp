// The cross-promotion strip on a host layer, its icon pictures cached by the
// real client from a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ads/KovraCrossAdsSide.h"
#include "core/KovraRes.h"
#include "crossviews_fixture.h"
#include "eng/actions.h"
#include "eng/gradient_layer.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"

namespace {

using Side = KovraCrossAdsSide;

class CrossAdsSide : public kvtest::CrossViewsTest {
protected:
    // The first `n` icon units, 120 x 120 each (the icon panel's size).
    void cacheIcons(int n) {
        std::vector<Unit> units;
        for (int i = 0; i < n; ++i) units.push_back({Side::ICON_UNITS[i], 120, 120});
        cache(units);
    }

    struct Strip {
        eng::Node* layer = nullptr;
        eng::GradientLayer* gradient = nullptr;
        eng::Menu* menu = nullptr;
        eng::ImageMenuItem* more = nullptr;
        std::vector<eng::ImageMenuItem*> icons;
    };
    Strip strip(eng::Layer* hostLayer) const {
        Strip s;
        s.layer = hostLayer->getChildByName(Side::LAYER_NAME);
        if (!s.layer) return s;
        for (eng::Node* c : s.layer->getChildren()) {
            if (!s.gradient) s.gradient = dynamic_cast<eng::GradientLayer*>(c);
            if (!s.menu) s.menu = dynamic_cast<eng::Menu*>(c);
        }
        if (!s.menu) return s;
        for (eng::Node* c : s.menu->getChildren()) {
            auto* item = dynamic_cast<eng::ImageMenuItem*>(c);
            if (!s.more) s.more = item;
            else s.icons.push_back(item);
        }
        return s;
    }

    // The last time the value was still `from`, and the first time from which it stays `to`.
    static std::pair<double, double> span(const std::vector<std::pair<double, float>>& s, float from, float to) {
        double left = 0, settled = -1;
        for (const auto& [t, v] : s) {
            if (std::abs(v - from) < 1e-3f) left = t;
            if (std::abs(v - to) < 1e-3f) {
                if (settled < 0) settled = t;
            } else {
                settled = -1;
            }
        }
        return {left, settled};
    }

    // The left column on a new host once every icon has popped in.
    Strip grownColumn() {
        layer_ = host();
        Side::add(layer_, Side::LEFT, 0);
        h().seconds(1.2);
        return strip(layer_);
    }
    eng::Layer* layer_ = nullptr;
};

constexpr double kFrame = 1.0 / 60;

TEST_F(CrossAdsSide, AllFourCachedBuildsTheColumnWithItsTimingsAndFourImpressions) {
    cacheIcons(4);
    eng::Layer* layer = host(171);   // an offset layer: the strip still sits at the screen's edge
    Side::add(layer, Side::LEFT, 3);

    size_t named = 0;
    for (eng::Node* c : layer->getChildren()) named += c->getName() == Side::LAYER_NAME;
    EXPECT_EQ(named, 1u);
    Strip s = strip(layer);
    ASSERT_TRUE(s.gradient && s.more);
    ASSERT_EQ(s.icons.size(), 4u);
    EXPECT_EQ(s.layer->getLocalZOrder(), 3);
    EXPECT_EQ(s.gradient->getContentSize(), eng::Size(130, 768));
    EXPECT_EQ(s.gradient->getStartColor(), eng::Color3B::black());
    EXPECT_EQ(s.gradient->getEndColor(), eng::Color3B(102, 51, 51));

    // Gradient 0.15 -> 0.41 s, column 0.25 -> 0.40 s, icon i full size at 0.9 + 0.05 i s.
    const double t0 = h().time();
    std::vector<std::pair<double, float>> opacity, x;
    std::vector<std::vector<std::pair<double, float>>> scales(4);
    while (h().time() - t0 < 1.3) {
        h().frames(1);
        const double t = h().time() - t0;
        opacity.emplace_back(t, s.gradient->getOpacity());
        x.emplace_back(t, s.layer->getPositionX());
        for (int i = 0; i < 4; ++i) scales[i].emplace_back(t, s.icons[i]->getScale());
    }
    auto near = [](double got, double want) { EXPECT_NEAR(got, want, kFrame + 1e-6); };
    auto [fadeStart, fadeEnd] = span(opacity, 0, 155);
    near(fadeStart, 0.15);
    near(fadeEnd, 0.41);
    auto [slideStart, slideEnd] = span(x, -171 - 130, -171);
    near(slideStart, 0.25);
    near(slideEnd, 0.40);
    for (int i = 0; i < 4; ++i) {
        auto [growStart, grown] = span(scales[i], 0, 1);
        near(growStart, 0.4 + 0.05 * i);
        near(grown, 0.9 + 0.05 * i);
    }
    std::vector<std::string> seen = impressions(4), want;
    EXPECT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) want.push_back(impression(idOf(i)));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, want);
}

TEST_F(CrossAdsSide, ColumnLayoutFollowsThePictureSizes) {
    cacheIcons(4);
    Strip s = grownColumn();
    ASSERT_EQ(s.icons.size(), 4u);

    // Shipped sizes: more-games panel 130 x 200, icon panel 110 x 110,
    // bottom panel 120 x 40, window 768 high: the gap is
    // (768 - 43 - 200 - 440) / 5 = 17.
    EXPECT_EQ(s.more->getContentSize(), eng::Size(130, 200));
    EXPECT_EQ(s.more->getPosition(), eng::Vec2(65, 668));
    EXPECT_EQ(s.more->getScale(), 1.0f);
    // the badge in the button's top-left corner (64 x 32 at 0.75)
    eng::Sprite* badge = findSprite(s.more->getNormalImage(), "AdColor");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->getBoundingBox().size, eng::Size(48, 24));
    EXPECT_EQ(badge->getPosition(), eng::Vec2(24, 200 - 12));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(s.icons[i]->getPosition(), eng::Vec2(65, 496 - 127 * i));
        auto* unit = dynamic_cast<Side::UnitName*>(s.icons[i]->getUserObject());
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->value(), Side::ICON_UNITS[i]);
        // the cached picture at its own size, centred on the panel
        eng::Sprite* picture = findSprite(s.icons[i], "unit_icon_ads");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getPosition(), eng::Vec2(55, 55));
        EXPECT_EQ(picture->getScale(), 1.0f);
    }
    eng::Node* panel = s.layer->getChildren().back();
    EXPECT_NE(dynamic_cast<eng::ImageMenuItem*>(panel), nullptr);
    EXPECT_NE(panel->getParent(), s.menu);
    EXPECT_EQ(panel->getPosition(), eng::Vec2(65, 20 + 5));
    EXPECT_EQ(missingPictures(), std::vector<std::string>{});
}

TEST_F(CrossAdsSide, EachIconOpensItsOwnClickAddress) {
    cacheIcons(4);
    Strip s = grownColumn();
    ASSERT_EQ(s.icons.size(), 4u);
    for (int i : {2, 0, 3, 1}) {
        SCOPED_TRACE(i);
        const size_t before = h().count("browser");
        tapNode(s.icons[i]);
        ASSERT_EQ(h().count("browser"), before + 1);
        EXPECT_EQ(h().last("browser").str("url"), clickUrl(idOf(i)));
        EXPECT_EQ(soundNames().back(), "sfx/touch");
    }
    h().seconds(0.5);
    EXPECT_EQ(h().scene(), layer_->getParent());   // the screen does not change
}

TEST_F(CrossAdsSide, ThreeOfFourShowsTheMoreGamesButtonOnly) {
    cacheIcons(3);
    eng::Layer* layer = host();
    Side::add(layer, Side::LEFT, 0);
    h().seconds(1.5);
    Strip s = strip(layer);
    ASSERT_NE(s.more, nullptr);
    EXPECT_TRUE(s.icons.empty());
    EXPECT_EQ(s.gradient->getOpacity(), 0);
    EXPECT_EQ(s.layer->getPosition(), eng::Vec2(0, 0));   // no slide-in
    EXPECT_EQ(s.layer->getChildrenCount(), 2u);            // gradient and menu, no bottom panel
    EXPECT_TRUE(impressions(0).empty());

    // Still leads to the page of the maker's apps, with the main theme.
    tapNode(s.more);
    EXPECT_EQ(soundNames(), std::vector<std::string>{"sfx/touch"});
    h().seconds(0.5);
    EXPECT_EQ(layerClass(), "SceneMore");
}

TEST_F(CrossAdsSide, MoreGamesIconCyclesEverySecondAndLeftNeverAsksForATablet) {
    eng::Layer* layer = host();
    Side::add(layer, Side::LEFT, 0);
    Strip s = strip(layer);
    ASSERT_NE(s.more, nullptr);
    eng::Sprite* icon = findSprite(s.more->getNormalImage(), "IconMore");
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->getScale(), 100.0f / 96);
    std::vector<std::string> shown;
    for (int second = 0; second < 5; ++second) {
        h().seconds(0.5);
        const std::string& file = icon->getFile();
        shown.push_back(file.substr(file.rfind('/') + 1));
        h().seconds(0.5);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"IconMore1.png", "IconMore2.png", "IconMore3.png", "IconMore1.png",
                                               "IconMore2.png"}));
    EXPECT_FLOAT_EQ(icon->getScale(), 100.0f / 96);
    EXPECT_EQ(javaCalls("isTablet").size(), 0u);

    // The bars ask (and with no Java side get "no": factor 1).
    Side::add(host(), Side::TOP, 0);
    EXPECT_EQ(javaCalls("isTablet").size(), 1u);
}

TEST_F(CrossAdsSide, BarsLayTheIconsInARowAndSlideInVertically) {
    cacheIcons(4);
    struct Case {
        Side::Position position;
        const char* panel;
        float moreY, iconY, gradientY, slideFrom;
    };
    // Shipped sizes as above; the bar is 130 high, the icons 130 apart.
    const std::vector<Case> cases = {
        {Side::TOP, "PanelMoreGamesA.png", 768 - 100, 768 - 65, 768 - 130, 130},
        {Side::BOTTOM, "PanelMoreGamesB.png", 100, 65, 0, -130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        eng::Layer* layer = host();
        Side::add(layer, c.position, 0);
        Strip s = strip(layer);
        ASSERT_EQ(s.icons.size(), 4u);
        EXPECT_EQ(s.layer->getPosition(), eng::Vec2(0, c.slideFrom));
        auto* normal = dynamic_cast<eng::Sprite*>(s.more->getNormalImage());
        ASSERT_NE(normal, nullptr);
        EXPECT_NE(normal->getFile().find(c.panel), std::string::npos) << normal->getFile();
        EXPECT_EQ(s.more->getPosition(), eng::Vec2(65, c.moreY));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.icons[i]->getPosition(), eng::Vec2(205 + 130 * i, c.iconY)) << i;
        EXPECT_EQ(s.gradient->getContentSize(), eng::Size(130 + 130 * 4, 130));
        EXPECT_EQ(s.gradient->getPositionY(), c.gradientY);
        ASSERT_EQ(s.gradient->getChildrenCount(), 1u);
        eng::Node* tail = s.gradient->getChildren()[0];
        EXPECT_EQ(tail->getPosition(), eng::Vec2(650, 0));
        EXPECT_EQ(tail->getContentSize(), eng::Size(40, 130));
        h().seconds(0.5);
        EXPECT_EQ(s.layer->getPosition(), eng::Vec2(0, 0));
    }
}

TEST_F(CrossAdsSide, FixedWidthTabletShrinksTheColumnToItsLayoutBox) {
    // 1366 x 1024.5 design window: the strip is the 768 high layout box, 128.25 up.
    window({1024, 768}, eng::ResolutionPolicy::FixedWidth);
    ASSERT_EQ(h().winSize(), eng::Size(1366, 1024.5f));
    answerTablet();
    cacheIcons(4);
    Strip s = grownColumn();
    ASSERT_EQ(s.icons.size(), 4u);
    EXPECT_EQ(s.layer->getPosition(), eng::Vec2(0, 128.25f));
    EXPECT_EQ(s.gradient->getContentSize(), eng::Size(130, 768));
    EXPECT_FLOAT_EQ(s.more->getPositionX(), 0.7f * 65);
    EXPECT_FLOAT_EQ(s.more->getPositionY(), 768 - 0.7f * 100);
    // gap (768 - 43 - 0.7 * 200 - 4 * 0.7 * 110) / 5 = 55.4
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(s.icons[i]->getScale(), 0.7f);
        EXPECT_NEAR(s.icons[i]->getPositionY(), 698 - 70 - 38.5f - 55.4f - i * (55.4f + 77), 1e-3);
    }
}

TEST_F(CrossAdsSide, MissingPicturesLeaveTheMoreGamesIconAtScaleOne) {
    KovraRes::respath = dataDir() + "no-resources/";   // every picture of the strip is missing
    eng::Layer* layer = host();
    Side::add(layer, Side::LEFT, 0);
    h().seconds(1.5);
    Strip s = strip(layer);
    ASSERT_NE(s.more, nullptr);
    const auto& decorations = s.more->getNormalImage()->getChildren();
    ASSERT_FALSE(decorations.empty());
    EXPECT_EQ(decorations.front()->getScale(), 1.0f);   // the icon, the first decoration
    EXPECT_TRUE(std::isfinite(s.more->getPositionY()));
}

TEST_F(CrossAdsSide, StripOperationsActOnTheStripOrAnswerItsAbsence) {
    eng::Layer* bare = host();
    Side::setZOrder(bare, 5);
    Side::setVisible(bare, true);
    EXPECT_EQ(Side::getZOrder(bare), 0);
    EXPECT_FALSE(Side::isVisible(bare));

    Side::add(bare, Side::LEFT, 2);
    EXPECT_EQ(Side::getZOrder(bare), 2);
    EXPECT_TRUE(Side::isVisible(bare));
    Side::setZOrder(bare, 7);
    Side::setVisible(bare, false);
    EXPECT_EQ(Side::getZOrder(bare), 7);
    EXPECT_FALSE(Side::isVisible(bare));
}

} // namespace
