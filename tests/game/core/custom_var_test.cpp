/*
 * Checks that the province list stays empty until initData fills it, and follows a sparkle from
 * its creation on the running scene's layer with tag 1 to its removal. The first two tests share
 * the static txtRegion, so the check for an empty list holds only if it runs before initData is
 * called in the same process.
 */
#include <gtest/gtest.h>

#include "core/CustomVar.h"
#include "core/KovraRes.h"
#include "core/KovraUserData.h"
#include "eng/layer.h"
#include "eng/scene.h"
#include "eng/sprite.h"
#include "game/core_fixture.h"
#include "harness.h"

namespace {

TEST(CustomVar, ProcessStartsOnTheFirstCategoryAndProvince) {
    EXPECT_EQ(CustomVar::ID_LEARN, 0);
    EXPECT_EQ(CustomVar::ID_VIEW, 0);
    EXPECT_TRUE(CustomVar::txtRegion.empty());
}

TEST(CustomVar, InitDataFillsTheProvinceOrderOnce) {
    CustomVar::initData();
    // The second call must find the list filled and add nothing; appending again would give 66
    // entries instead of 33.
    CustomVar::initData();
    ASSERT_EQ(CustomVar::txtRegion.size(), 33u);
    const std::pair<int, const char*> samples[] = {
        {0, "NANGROE ACEH DARUSSALAM"}, {11, "D.K.I JAKARTA"}, {14, "D.I. YOGYAKARTA"},
        {20, "SELAWESI UTARA"},         {21, "GORONTALO"},     {32, "PAPUA"},
    };
    for (auto [index, name] : samples) EXPECT_EQ(CustomVar::txtRegion[index], name) << index;
}

class Sparkle : public kvtest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        KovraUserData::init();
        KovraRes::respath = dataDir() + "Resources/";
    }
};

TEST_F(Sparkle, LivesOnTheSceneLayerFor065Seconds) {
    kvtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    eng::Layer* layer = eng::Layer::create();
    scene->addChild(layer, 0, 1);
    h.run(scene);
    h.frames(1);

    CustomVar::createSparkle(eng::Rect(100, 200, 0, 50));   // zero width: on the edge line
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    eng::Node* s = layer->getChildren()[0];
    auto* sprite = dynamic_cast<eng::Sprite*>(s);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getFile(), KovraRes::respath + "particles/PartikelKinclong.png");
    EXPECT_EQ(s->getLocalZOrder(), 100);
    // With a width of 0 the random x can only be 100, while the height of 50 leaves y anywhere
    // from 200 up to, but not including, 250.
    EXPECT_FLOAT_EQ(s->getPosition().x, 100.0f);
    EXPECT_GE(s->getPosition().y, 200.0f);
    EXPECT_LT(s->getPosition().y, 250.0f);
    EXPECT_FLOAT_EQ(s->getScale(), 0.0f);

    h.seconds(0.15);
    EXPECT_NEAR(s->getScale(), 1.3f, 1e-4);
    // The turn may go either way, hence the absolute value: 0.15 s at 5 degrees per 0.1 s gives
    // 7.5.
    EXPECT_NEAR(std::abs(s->getRotation()), 7.5f, 1e-3);   // 5 degrees every 0.1 s
    h.seconds(0.5);
    // 0.15 s and 0.5 s make up the lifetime of 0.65 s; one more frame lets the removal happen.
    h.frames(1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

TEST_F(Sparkle, NothingWithoutALayerOfTag1) {
    kvtest::Harness h;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(eng::Layer::create(), 0, 2);
    h.run(scene);
    h.frames(1);
    CustomVar::createSparkle(eng::Rect(0, 0, 100, 100));
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0]->getChildrenCount(), 0u);
}

} // namespace
