// The dance page: its descriptions' shape, what it shows for a province,
// the picture fit, the scrolled text's top margin, and Back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "core/CustomVar.h"
#include "core/GlobalVar.h"
#include "core/KovraGUI.h"
#include "eng/journal.h"
#include "eng/label.h"
#include "eng/layer.h"
#include "game/learn_helpers.h"
#include "learn/CultureCatalog.h"
#include "learn/DialogBelajarDetail.h"
#include "learn/SceneBelajar.h"

namespace {

using namespace kvtest::learn;

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return s;
}

TEST(DanceDescriptions, Shape) {
    std::set<std::string> distinct;
    for (int p = 0; p < 33; ++p) {
        const std::string& text = DialogBelajarDetail::danceDescription(p);
        distinct.insert(text);
        EXPECT_GE(text.size(), 175u) << p;
        EXPECT_LE(text.size(), 1081u) << p;
        EXPECT_EQ(text.find('\n'), std::string::npos) << p;
        EXPECT_EQ(lower(text).rfind("tari " + lower(CultureCatalog::itemName(Tarian, p)), 0), 0u) << p << ": " << text;
    }
    EXPECT_EQ(distinct.size(), 29u);
    EXPECT_EQ(DialogBelajarDetail::danceDescription(1).size(), 175u);
    EXPECT_EQ(DialogBelajarDetail::danceDescription(22).size(), 1081u);
    EXPECT_EQ(DialogBelajarDetail::danceDescription(2).rfind("Tari payung adalah tarian yang melambangkan kasih sayang.", 0),
              0u);
    for (auto [a, b] : {std::pair{3, 6}, {7, 8}, {29, 30}, {31, 32}})
        EXPECT_EQ(DialogBelajarDetail::danceDescription(a), DialogBelajarDetail::danceDescription(b)) << a;

    eng::Journal::instance().clear();
    EXPECT_EQ(DialogBelajarDetail::danceDescription(33), "");
    EXPECT_EQ(DialogBelajarDetail::danceDescription(-1), "");
    EXPECT_EQ(eng::Journal::instance().records("log").size(), 2u);
}

TEST(DanceDescriptions, PictureFit) {
    struct Case {
        float w, h, scale;
    };
    const Case cases[] = {
        {400, 400, 123.0f / 400},   // the height limits
        {100, 400, 123.0f / 400},
        {400, 100, 129.0f / 400},   // the width limits: 129, not 127
        {127, 123, 1.0f},
        {0, 100, 1.0f},             // an empty frame keeps its scale
        {100, 0, 1.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(DialogBelajarDetail::pictureFit(c.w, c.h), c.scale) << c.w << "x" << c.h;
}

class DancePage : public kvtest::SceneFixture {
protected:
    // A learn mode one over dances with the page opened on a province.
    void openOn(int province) {
        CustomVar::ID_LEARN = Tarian;
        start(SceneBelajar::scene());
        h().seconds(8);
        CustomVar::ID_VIEW = province;
        KovraGUI::showDialog(layer(), KovraGUI::DIALOG_BELAJAR_DETAIL, true, false);
        page = dynamic_cast<DialogBelajarDetail*>(KovraGUI::_currDialog);
        ASSERT_NE(page, nullptr);
    }
    eng::Label* text() const {
        return dynamic_cast<eng::Label*>(page->descriptionView->getInner()->getChildren().front());
    }
    DialogBelajarDetail* page = nullptr;
};

TEST_F(DancePage, ShowsTheProvincesDance) {
    for (int p : {0, 1, 2, 3, 6, 22, 31, 32}) {
        SCOPED_TRACE(p);
        prepare();
        openOn(p);
        h().seconds(0.3);
        EXPECT_NE(h().findByText(CustomVar::txtRegion[p]), nullptr);
        EXPECT_NE(h().findByText(CultureCatalog::itemName(Tarian, p)), nullptr);
        const auto* picture = dynamic_cast<eng::Sprite*>(
            h().find([&](eng::Node* n) { return n->getParent() == page && frameOf(n) == CultureCatalog::itemPicture(Tarian, p); }));
        ASSERT_NE(picture, nullptr);
        const eng::Size size = picture->getContentSize();
        EXPECT_NEAR(picture->getScale(), DialogBelajarDetail::pictureFit(size.width, size.height), 1e-4);

        eng::Label* label = text();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), DialogBelajarDetail::danceDescription(p));
        const float inner = page->descriptionView->getInnerSize().height;
        const float view = page->descriptionView->getContentSize().height;
        EXPECT_NEAR(view, 486, 0.01);
        EXPECT_NEAR(page->descriptionView->getContentSize().width, 701.04, 0.01);
        // Centred on the content panel.
        const eng::Rect viewBox = kvtest::Harness::worldBox(page->descriptionView);
        EXPECT_NEAR(viewBox.midX(), GlobalVar::relativeSize.x + 512, 0.01);
        EXPECT_NEAR(viewBox.midY(), 342, 0.01);
        EXPECT_FLOAT_EQ(label->getPositionY(), inner - DialogBelajarDetail::TEXT_TOP_MARGIN);
        EXPECT_GE(inner, view);
        if (p == 22) {
            EXPECT_GT(inner, view) << "the long text scrolls";
        }
        if (p == 1) {
            EXPECT_FLOAT_EQ(inner, view) << "the short one fits";
        }
        // The long province name shrinks into its box.
        if (p == 0) {
            auto* title = dynamic_cast<eng::Label*>(h().findByText(CustomVar::txtRegion[0]));
            EXPECT_LT(title->getShownFontSize(), 66);
        }
        EXPECT_EQ(missingContentLines(), std::vector<std::string>{});
    }
}

// The long text follows a drag of many moves all the way.
TEST_F(DancePage, TheTextFollowsALongDrag) {
    openOn(22);
    h().seconds(0.3);
    eng::ui::ScrollView* view = page->descriptionView;
    const float range = view->getInnerSize().height - view->getContentSize().height;
    ASSERT_GT(range, 60);
    const eng::Rect box = kvtest::Harness::worldBox(view);
    const float before = view->getContentOffset().y;
    h().touchDown(1, box.midX(), box.midY());
    for (int i = 1; i <= 30; ++i) {
        h().touchMove(1, box.midX(), box.midY() + 2.0f * static_cast<float>(i));
        h().frames(1);
    }
    h().touchUp(1, box.midX(), box.midY() + 60);
    h().seconds(0.5);
    EXPECT_NEAR(view->getContentOffset().y - before, 60, 0.5);
}

TEST_F(DancePage, BackIsLockedHalfASecondThenClosesOnlyThePage) {
    openOn(4);
    h().seconds(0.3);
    h().back();
    h().seconds(0.1);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_BELAJAR_DETAIL);
    h().seconds(0.2);
    h().back();
    h().frames(1);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, KovraGUI::DIALOG_BELAJAR_DETAIL) << "for the 0.15 s of the fade";
    h().seconds(0.2);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(lastSwitch(h()), "");
    EXPECT_EQ(layerClass(), "SceneBelajar");
}

// A tap during the page's opening must not reach the scene below.
TEST_F(DancePage, ClaimsEveryTouchFromTheStart) {
    openOn(0);
    auto* scene = dynamic_cast<SceneBelajar*>(layer());
    const int before = scene->provinceIndex;
    tapNode(itemWith(h(), "ButtonNext.png"));
    h().seconds(0.6);
    tapNode(itemWith(h(), "ButtonNext.png"));
    EXPECT_EQ(scene->provinceIndex, before);
}

} // namespace
