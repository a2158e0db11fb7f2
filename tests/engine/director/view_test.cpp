#include <gtest/gtest.h>

#include "eng/director.h"
#include "eng/view.h"
#include "harness.h"

using namespace eng;

TEST(View, DesignResolutionGivesTheWindowSizeOfEachPolicy) {
    using P = ResolutionPolicy;
    // FixedHeight keeps 768 and derives the width: 1920 * 768 / 1080 = 1365.33. FixedWidth keeps
    // 1366 and derives the height: 1024 * 1366 / 1280 = 1092.8. The other policies keep the design
    // size.
    struct Case {
        Size screen;
        P policy;
        Size window;
    } cases[] = {
        {{1024, 768}, P::FixedHeight, {1024, 768}},
        {{1920, 1080}, P::FixedHeight, {1365.3334f, 768}},   // not rounded
        {{1366, 768}, P::FixedHeight, {1366, 768}},
        {{2160, 1080}, P::FixedHeight, {1536, 768}},
        {{2160, 1080}, P::ShowAll, {1366, 768}},
        {{1280, 1024}, P::FixedHeight, {960, 768}},
        {{1280, 1024}, P::FixedWidth, {1366, 1092.8f}},
        {{1280, 1024}, P::ExactFit, {1366, 768}},
        {{1280, 1024}, P::NoBorder, {1366, 768}},
    };
    for (const Case& c : cases) {
        kvtest::Harness h(c.screen, {1366, 768}, c.policy);
        Size w = Director::instance().getWinSize();
        EXPECT_NEAR(w.width, c.window.width, 1e-3) << c.screen.width << "x" << c.screen.height << " " << policyName(c.policy);
        EXPECT_NEAR(w.height, c.window.height, 1e-3) << c.screen.width << "x" << c.screen.height << " " << policyName(c.policy);
        EXPECT_EQ(Director::instance().getView()->getResolutionPolicy(), c.policy);
        EXPECT_EQ(Director::instance().getWinSizeInPixels(), c.screen);
    }
}

TEST(View, ASecondDesignResolutionReplacesTheFirst) {
    kvtest::Harness h({2160, 1080});
    View* v = Director::instance().getView();
    // The harness starts with a fixed height here: 2160 * 768 / 1080 = 1536.
    EXPECT_NEAR(v->getDesignResolutionSize().width, 1536, 1e-3);
    v->setDesignResolutionSize(1366, 768, ResolutionPolicy::ShowAll);
    EXPECT_EQ(Director::instance().getWinSize(), Size(1366, 768));
    EXPECT_EQ(v->getResolutionPolicy(), ResolutionPolicy::ShowAll);
    // Letterboxed: the height fills (scale 1080 / 768), bars left and right.
    Rect vp = v->getViewport();
    // 1366 * 1080 / 768 is about 1920.9 pixels, which leaves a bar of about 119.5 on each side.
    EXPECT_NEAR(vp.size.width, 1366 * 1080 / 768.0, 1e-3);
    EXPECT_NEAR(vp.minX(), (2160 - 1366 * 1080 / 768.0) / 2, 1e-3);
    // Pixel y grows downwards and design y upwards, so pixel row 1080 is design y = 0.
    Vec2 corner = v->pixelToDesign(Vec2(vp.minX(), 1080));   // bottom-left of the design area
    EXPECT_NEAR(corner.x, 0, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
    // Pixel x = 1080 is the middle of the screen, hence 1366 / 2 = 683.
    Vec2 top = v->pixelToDesign(Vec2(1080, 0));
    EXPECT_NEAR(top.x, 683, 1e-2);
    EXPECT_NEAR(top.y, 768, 1e-3);
}

TEST(View, NoBorderShowsOnlyTheMiddleOfTheDesign) {
    kvtest::Harness h({1280, 1024}, {1366, 768}, ResolutionPolicy::NoBorder);
    // Scale = max(1280/1366, 1024/768) = 4/3: the height fills, the sides are cut.
    Size vis = Director::instance().getVisibleSize();
    EXPECT_NEAR(vis.width, 960, 1e-3);
    EXPECT_NEAR(vis.height, 768, 1e-3);
    // 1366 - 960 = 406 design units are cut, 203 on each side.
    EXPECT_NEAR(Director::instance().getVisibleOrigin().x, 203, 1e-3);
}

// A window resized after the layout keeps the design size of the start and
// letterboxes it into the new frame: a design point and the pixel it is
// drawn on map to each other through the one transform.
TEST(View, AResizedFrameKeepsTheDesignSizeLetterboxed) {
    struct Case {
        Size start, resized;
        ResolutionPolicy policy;
        Size design;
        float scale, left, top;   // the design area on the new frame
    } cases[] = {
        {{1366, 768}, {683, 384}, ResolutionPolicy::FixedHeight, {1366, 768}, 0.5f, 0, 0},
        {{1366, 768}, {800, 600}, ResolutionPolicy::FixedHeight, {1366, 768}, 800 / 1366.0f, 0, (600 - 768 * 800 / 1366.0f) / 2},
        {{1366, 768}, {1600, 768}, ResolutionPolicy::FixedHeight, {1366, 768}, 1, 117, 0},
        {{1024, 768}, {1366, 768}, ResolutionPolicy::FixedHeight, {1024, 768}, 1, 171, 0},
        {{1280, 1024}, {640, 512}, ResolutionPolicy::NoBorder, {1366, 768}, 640 / 1366.0f, 0, (512 - 768 * 640 / 1366.0f) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start.width) + "x" + std::to_string(c.start.height) + " to " +
                     std::to_string(c.resized.width) + "x" + std::to_string(c.resized.height));
        kvtest::Harness h(c.start, {1366, 768}, c.policy);
        View* v = Director::instance().getView();
        v->resizeFrame(c.resized);
        EXPECT_EQ(Director::instance().getWinSize(), c.design);
        EXPECT_EQ(Director::instance().getVisibleSize(), c.design);   // the whole design shows
        EXPECT_EQ(v->getFrameSize(), c.resized);
        EXPECT_EQ(v->getResolutionPolicy(), c.policy);
        EXPECT_NEAR(v->getScaleX(), c.scale, 1e-5);
        EXPECT_NEAR(v->getScaleY(), c.scale, 1e-5);
        Rect vp = v->getViewport();
        EXPECT_NEAR(vp.minX(), c.left, 1e-3);
        EXPECT_NEAR(vp.minY(), c.top, 1e-3);
        // Design (300, 200) is drawn at this pixel, and a touch there is (300, 200) again.
        Vec2 px(c.left + 300 * c.scale, c.top + (c.design.height - 200) * c.scale);
        Vec2 back = v->pixelToDesign(px);
        EXPECT_NEAR(back.x, 300, 1e-2);
        EXPECT_NEAR(back.y, 200, 1e-2);
    }
}

TEST(View, ASetFrameSizeAfterAResizeAppliesThePolicyAgain) {
    kvtest::Harness h({1366, 768});
    View* v = Director::instance().getView();
    v->resizeFrame({1024, 768});
    EXPECT_EQ(Director::instance().getWinSize(), Size(1366, 768));
    v->setFrameSize({1024, 768});
    EXPECT_EQ(Director::instance().getWinSize(), Size(1024, 768));
    EXPECT_FLOAT_EQ(v->getScaleX(), 1);
}
