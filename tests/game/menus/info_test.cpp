// The parents' information page: what each of the six links reports and
// opens and when, the lock during a pulse, Back to the parents' area, and
// the placement on windows of different widths.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/GlobalVar.h"
#include "eng/config.h"
#include "eng/menu_item.h"
#include "eng/sprite.h"
#include "game/parents_helpers.h"
#include "menus/SceneInfo.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kTol = kFrame + 1e-6;

class Info : public kvtest::ParentsFixture {
protected:
    SceneInfo* page() const { return dynamic_cast<SceneInfo*>(layer()); }

    // (what opened, time) of every address handed to the browser and every
    // mail action of the Java side.
    std::vector<std::pair<std::string, double>> opened() const {
        std::vector<std::pair<std::string, double>> out;
        for (const eng::Record& r : h().journal()) {
            if (r.ev == "browser") out.emplace_back(r.str("url"), r.t);
            if (r.ev == "java" && r.str("method") == "showMail") out.emplace_back("mail", r.t);
        }
        return out;
    }
};

TEST_F(Info, EachLinkReportsAndOpensAtItsTime) {
    start(SceneInfo::scene());
    h().seconds(1.0);   // the opening is over
    // The addresses are the configuration's.
    const std::string portal = "https://portal.test.invalid/learn";
    const std::string channel = "https://channel.test.invalid/watch";
    eng::Config::set("page.portal", portal);
    eng::Config::set("page.channel", channel);
    eng::Config::set("page.website", "https://maker.test.invalid/");
    eng::Config::set("page.facebook", "https://social.test.invalid/f");
    eng::Config::set("page.instagram", "https://social.test.invalid/i");

    struct Case {
        const char* name;
        std::function<eng::Node*(SceneInfo*)> button;
        std::vector<std::string> atPress;   // analytics actions in the press's frame
        double openAt;
        std::string opens;
        std::vector<std::string> atOpen;    // analytics actions with the open step
    } cases[] = {
        {"portal", [](SceneInfo* p) { return p->portalButton; }, {}, 0.4, portal, {"Web:" + portal}},
        {"channel", [](SceneInfo* p) { return p->channelButton; }, {"Twitter"}, 0.4, channel, {"Web:" + channel}},
        {"facebook", [](SceneInfo* p) { return p->facebookButton; }, {"Facebook"}, 0.4,
         eng::Config::get("page.facebook", ""), {}},
        {"instagram", [](SceneInfo* p) { return p->instagramButton; }, {"Instagram"}, 0.4,
         eng::Config::get("page.instagram", ""), {}},
        {"website", [](SceneInfo* p) { return p->websiteButton; }, {}, 0.25, eng::Config::get("page.website", ""), {}},
        {"mail", [](SceneInfo* p) { return p->mailButton; }, {}, 0.25, "mail", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Journal::instance().clear();
        const double pressed = h().time();
        tapNode(c.button(page()));
        ASSERT_TRUE(page()->frozen);
        h().seconds(c.openAt + 0.2);

        const auto o = opened();
        ASSERT_EQ(o.size(), 1u);
        EXPECT_EQ(o[0].first, c.opens);
        EXPECT_NEAR(o[0].second - pressed, c.openAt, kTol);

        std::vector<std::string> atPress, atOpen;
        for (const auto& a : analyticsActions()) {
            EXPECT_EQ(a.category, "Button");
            (a.t - pressed < 0.1 ? atPress : atOpen).push_back(a.action);
            if (a.t - pressed >= 0.1) {
                EXPECT_NEAR(a.t, o[0].second, 1e-9) << "right after the address opens";
            }
        }
        EXPECT_EQ(atPress, c.atPress);
        EXPECT_EQ(atOpen, c.atOpen);
        EXPECT_FALSE(page()->frozen) << "the page takes input again";
        EXPECT_EQ(switches().size(), 0u) << "the page stays";
        EXPECT_EQ(soundNames(), std::vector<std::string>{"sfx/touch"});
    }
}

TEST_F(Info, APulseLocksTheOtherLinksAndBack) {
    start(SceneInfo::scene());
    h().seconds(1.0);
    tapNode(page()->facebookButton);
    h().seconds(0.2);
    tapNode(page()->portalButton);
    tapNode(page()->mailButton);
    h().back();
    h().seconds(0.5);
    EXPECT_EQ(browserUrls().size(), 1u) << "only the Facebook page";
    EXPECT_EQ(soundNames().size(), 1u);
    EXPECT_TRUE(switches().empty());

    // The mail button unlocks after its own 0.25 s, before the icon's 0.5 s ends.
    eng::Journal::instance().clear();
    tapNode(page()->mailButton);
    h().seconds(0.27);
    tapNode(page()->websiteButton);
    h().seconds(0.3);
    EXPECT_EQ(browserUrls().size(), 1u) << "the website opened after the mail";
}

TEST_F(Info, BackReturnsToTheParentsAreaWithoutAFadeEvenDuringTheOpening) {
    for (bool useKey : {true, false}) {
        SCOPED_TRACE(useKey ? "key" : "button");
        prepare();
        start(SceneInfo::scene());
        h().seconds(0.1);   // the page takes input at once
        const double at = h().time();
        if (useKey)
            h().back();
        else
            tapNode(page()->backButton_);
        EXPECT_TRUE(page()->frozen);
        ASSERT_TRUE(framesUntil([&] { return !switches().empty(); }, 1));
        const auto s = switches();
        EXPECT_EQ(s[0].layer, "SceneKhususOrangTua");
        EXPECT_EQ(s[0].transition, "none");
        EXPECT_NEAR(s[0].t - at, 0.2, kTol);
        EXPECT_EQ(soundNames(), std::vector<std::string>{"sfx/touch"});
    }
}

TEST_F(Info, CornersFollowTheEdgesAndTheLinksStayCentred) {
    struct Case {
        eng::Size screen;
        float width;
    } cases[] = {{{1024, 768}, 1024}, {{1920, 1080}, 1365.33f}, {{1366, 768}, 1366}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        prepare(c.screen);
        start(SceneInfo::scene());
        h().seconds(1.5);
        SceneInfo* p = page();
        const float w = GlobalVar::winSize.x;
        EXPECT_NEAR(w, c.width, 0.01);
        auto centre = [](eng::Node* n) {
            const eng::Rect b = kvtest::Harness::worldBox(n);
            return eng::Vec2(b.midX(), b.midY());
        };
        EXPECT_NEAR(centre(p->websiteButton).x, w - 144, 0.01);
        EXPECT_NEAR(centre(p->websiteButton).y, 74, 0.01);
        EXPECT_NEAR(centre(p->backButton_).x, 68, 0.01);
        EXPECT_NEAR(centre(p->backButton_).y, 713, 0.01);
        EXPECT_NEAR(centre(p->mailButton).x, 223, 0.01);
        EXPECT_NEAR(centre(p->mailButton).y, 63, 0.01);
        EXPECT_NEAR(centre(p->mailText).y, 101, 0.01);
        EXPECT_NEAR(p->mailIcon->getPosition().x - p->mailButton->getContentSize().width / 2, -134, 0.01);
        const float xs[4] = {242, 422, 602, 782};
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(centre(p->panel[i]).x - w / 2, xs[i] - 512, 0.01) << i;
        EXPECT_NEAR(centre(p->portalButton).x - w / 2, 243 - 512, 0.01);
        EXPECT_NEAR(centre(p->infoText).x, w / 2, 0.01);
        EXPECT_NEAR(centre(p->title).x, w / 2, 0.01);
        EXPECT_NEAR(centre(p->title).y, 709, 0.01);
    }
}

} // namespace
