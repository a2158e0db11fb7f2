// The dialog manager and the screen convention, on a small host scene and a
// test dialog registered under ids the game leaves free.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/KovraGUI.h"
#include "core/KovraRes.h"
#include "core/KovraScreen.h"
#include "eng/actions.h"
#include "eng/audio.h"
#include "eng/color_layer.h"
#include "eng/menu.h"
#include "eng/menu_item.h"
#include "eng/scene.h"
#include "eng/transition.h"
#include "game/core_fixture.h"
#include "harness.h"

namespace {

constexpr int kTestDialog = 42;
constexpr int kOtherDialog = 44;
constexpr int kBrokenDialog = 43;   // its creation step fails
// Tests wait this long plus a margin before pressing a dialog's button, because presses during the
// opening are ignored.
constexpr float kOpening = 0.5f;

// A dialog as the game's dialogs are made: a panel with a badge (a running
// action that the close must stop), a close button that is also its Back
// button, an opening of 0.5 s, and close mode 0 closing it.
class TestDialog : public KovraScreen {
public:
    // These pointers are borrowed: the node tree owns the nodes, so they are valid only while the
    // dialog still has its children.
    eng::Node* panel = nullptr;
    eng::Node* badge = nullptr;
    eng::MenuItem* closeItem = nullptr;

    unsigned inputRules() const override { return DIALOG_INPUT; }
    bool addContent() override {
        panel = eng::Node::create();
        addChild(panel);
        badge = eng::Node::create();
        panel->addChild(badge);
        badge->runAction(eng::act::forever(eng::act::rotateBy(1.0f, 90.0f)));
        closeItem = eng::MenuItem::create([this](eng::Node*) { buttonPressed(0); });
        closeItem->setContentSize({100, 100});
        closeItem->setPosition(800, 600);
        addChild(eng::Menu::create({closeItem}));
        return true;
    }
    void playOpening() override {
        onfreeze();
        finishOpeningAfter(kOpening);
    }
    void afterClosing() override {
        KovraScreen::afterClosing();
        if (nextScene == 0) KovraGUI::closeDialog(this);
    }
    eng::MenuItem* backButton() override { return closeItem; }
};

// Behaves exactly like TestDialog but is a type of its own, so a dynamic_cast can tell which of
// two dialogs is open.
class OtherDialog : public TestDialog {};

class BrokenDialog : public KovraScreen {
public:
    bool addContent() override { return false; }
};

// A scene layer that opens dialogs: touches and Back only while no dialog
// is open; its Back button leaves for a new host scene, stopping effects.
class HostLayer : public KovraScreen {
public:
    int claimedTouches = 0;
    int leaves = 0;
    eng::MenuItem* backItem = nullptr;

    unsigned inputRules() const override { return OPENS_DIALOGS; }
    bool addContent() override {
        backItem = eng::MenuItem::create([this](eng::Node*) {
            if (buttonPressed(1)) ++leaves;
        });
        backItem->setContentSize({80, 80});
        backItem->setPosition(0, 0);
        addChild(eng::Menu::create({backItem}));
        return true;
    }
    bool onTouchBegan(eng::Touch* t) override {
        bool claimed = KovraScreen::onTouchBegan(t);
        if (claimed) ++claimedTouches;
        return claimed;
    }
    void afterClosing() override {
        KovraScreen::afterClosing();
        eng::AudioEngine::stopAllEffects();
        switchTo(sceneOf<HostLayer>());
    }
    eng::MenuItem* backButton() override { return backItem; }
};

class FailingLayer : public KovraScreen {
public:
    bool addContent() override { return false; }
};

class DialogTest : public kvtest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The resource path is set before the sound files are written and any screen is made, so
        // that they all agree on one folder in the test's data directory.
        KovraRes::respath = dataDir() + "Resources/";
        writeFile("Resources/sfx/ui_dialog.ogg");
        writeFile("Resources/sfx/touch.ogg");
        // What is registered is a function, not an instance: each showDialog call makes a fresh
        // dialog, and the same id can be opened again after a close.
        KovraGUI::registerDialog(kTestDialog, [] { return KovraScreen::make<TestDialog>(); });
        KovraGUI::registerDialog(kOtherDialog, [] { return KovraScreen::make<OtherDialog>(); });
        KovraGUI::registerDialog(kBrokenDialog, [] { return KovraScreen::make<BrokenDialog>(); });
    }

    void writeFile(const std::string& rel) const {
        std::filesystem::path p = std::filesystem::path(dataDir()) / rel;
        // The folders must exist before the file can be written. ASSERT_TRUE may only be used in a
        // function that returns void, which fixes this helper's return type.
        std::filesystem::create_directories(p.parent_path());
        ASSERT_TRUE(kvtest::writeFile(p.string(), "OggS"));
    }

    // Runs a host scene (tag 1 unless asked) past its opening.
    HostLayer* runHost(bool tagged = true) {
        // Without the tag the layer cannot be found as the scene's dialog layer, which one of the
        // failure cases needs.
        eng::Scene* scene = KovraScreen::sceneOf<HostLayer>(tagged);
        h.run(scene);
        h.frames(1);
        return h.findByClass<HostLayer>();
    }

    // Lists the paths in the order they were played. Other effect records, such as stop-all, are
    // left out, so tests about order read the journal itself.
    std::vector<std::string> effectsPlayed() const {
        std::vector<std::string> out;
        for (const eng::Record& r : h.journal("effect"))
            if (r.str("op") == "play") out.push_back(r.str("path"));
        return out;
    }
    // The name is given without the resource path and extension, for example sfx/touch. Counting
    // rather than searching also reveals a sound played twice.
    size_t played(const std::string& name) const {
        std::vector<std::string> all = effectsPlayed();
        return std::count(all.begin(), all.end(), KovraRes::respath + name + ".ogg");
    }
    std::vector<std::string> dialogOps() const {
        std::vector<std::string> out;
        for (const eng::Record& r : h.journal("dialog"))
            out.push_back(r.str("op") + " " + std::to_string(static_cast<int>(r.num("id"))));
        return out;
    }

    kvtest::Harness h;
};

TEST_F(DialogTest, OpensOnItsParentWithABackdropFadingTo155AndTheDialogSound) {
    HostLayer* host = runHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);

    // The third argument asks for the backdrop, the fourth for stacking on top of an open dialog
    // instead of replacing it.
    KovraGUI::showDialog(host, kTestDialog, true, false);

    auto* dialog = dynamic_cast<TestDialog*>(KovraGUI::_currDialog);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kTestDialog);
    EXPECT_EQ(dialog->getParent(), host);
    EXPECT_EQ(dialog->getLocalZOrder(), 200);
    EXPECT_EQ(played("sfx/ui_dialog"), 1u);
    ASSERT_EQ(h.journal("dialog").size(), 1u);
    EXPECT_EQ(h.last("dialog").str("op"), "open");
    EXPECT_EQ(h.last("dialog").num("id"), kTestDialog);
    EXPECT_NE(h.last("dialog").str("class").find("TestDialog"), std::string::npos);

    // The z order of -1 puts the backdrop behind the dialog's content and first in the list of
    // children.
    auto* backdrop = dynamic_cast<eng::ColorLayer*>(dialog->getChildren().front());
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getLocalZOrder(), -1);
    EXPECT_EQ(backdrop->getColor(), eng::Color3B::black());
    EXPECT_EQ(backdrop->getContentSize(), h.winSize());
    EXPECT_EQ(backdrop->getOpacity(), 0);
    // Four frames and then five make nine, which at 60 frames a second is the 0.15 s of the fade.
    // The first check falls in the middle, so a backdrop that jumps straight to 155 fails.
    h.frames(4);
    EXPECT_GT(backdrop->getOpacity(), 0);
    EXPECT_LT(backdrop->getOpacity(), 155);
    h.frames(5);   // 0.15 s
    EXPECT_EQ(backdrop->getOpacity(), 155);

    // Without a backdrop the content is all there is.
    KovraGUI::showDialog(host, kOtherDialog, false, false);
    ASSERT_NE(KovraGUI::_currDialog, nullptr);
    for (eng::Node* c : KovraGUI::_currDialog->getChildren()) EXPECT_EQ(dynamic_cast<eng::ColorLayer*>(c), nullptr);
}

TEST_F(DialogTest, CloseKeepsTheIdForTheExitAnimationThenRemovesTheDialog) {
    HostLayer* host = runHost();
    KovraGUI::showDialog(host, kTestDialog, true, false);
    // The reference keeps the dialog alive after it has left the tree, so its final opacity, scale
    // and parent can still be read.
    eng::RefPtr<TestDialog> dialog(dynamic_cast<TestDialog*>(KovraGUI::_currDialog));
    ASSERT_TRUE(dialog);
    h.seconds(kOpening + 0.1);
    eng::Node* backdrop = dialog->getChildren().front();
    // Read before the close: at 90 degrees a second, an action left running would add 13.5 degrees
    // in 0.15 s and fail the last check.
    const float badgeTurn = dialog->badge->getRotation();

    KovraGUI::closeDialog(dialog.get());
    // The pointer and the id are released at different times: the pointer at the call, the id when
    // the exit animation ends. Code that asks whether a dialog is still in the way must look at
    // STATE_DIALOG.
    EXPECT_EQ(KovraGUI::_currDialog, nullptr);   // forgotten at once
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kTestDialog);
    EXPECT_EQ(dialogOps(), (std::vector<std::string>{"open 42", "close 42"}));

    // Eight frames are about 0.133 s, just short of the end, so the dialog must still be on the
    // host and between its start and end values.
    h.frames(8);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kTestDialog) << "the scene below stays locked during the close";
    EXPECT_EQ(dialog->getParent(), host);
    EXPECT_GT(dialog->getOpacity(), 200);
    EXPECT_GT(dialog->getScale(), 1.0f);
    EXPECT_LT(dialog->getScale(), 1.2f);

    h.frames(1);   // 0.15 s
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    // The dialog itself only goes down to 200 while it grows to 1.2; it is its descendants that
    // fade to 0, as the checks below show.
    EXPECT_EQ(dialog->getOpacity(), 200);
    EXPECT_FLOAT_EQ(dialog->getScale(), 1.2f);
    EXPECT_TRUE(dialog->isCascadeOpacityEnabled());
    // Children and grandchildren faded out, their own actions stopped.
    EXPECT_EQ(backdrop->getOpacity(), 0);
    EXPECT_EQ(dialog->panel->getOpacity(), 0);
    EXPECT_EQ(dialog->badge->getOpacity(), 0);
    EXPECT_EQ(dialog->closeItem->getOpacity(), 0);
    EXPECT_FLOAT_EQ(dialog->badge->getRotation(), badgeTurn);
}

TEST_F(DialogTest, ADialogWithoutChildrenOrParentStillCloses) {
    HostLayer* host = runHost();
    KovraGUI::showDialog(host, kTestDialog, false, false);
    eng::RefPtr<eng::Layer> dialog(KovraGUI::_currDialog);
    // This takes the backdrop and the content away, so the close has no child to fade and must
    // still finish on time.
    dialog->removeAllChildren();
    KovraGUI::closeDialog(dialog.get());
    h.seconds(0.15);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);

    // Already off the tree: its actions would never run, so it ends at once.
    KovraGUI::showDialog(host, kTestDialog, true, false);
    eng::RefPtr<eng::Layer> second(KovraGUI::_currDialog);
    second->removeFromParent();
    KovraGUI::closeDialog(second.get());
    // No frame is run between the close and this check, which proves that the removal was
    // immediate.
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(KovraGUI::_currDialog, nullptr);
}

TEST_F(DialogTest, TouchesAndTheBackKeyStayWithTheDialogUntilItHasGone) {
    HostLayer* host = runHost();
    // The point lies clear of the host's Back item, 80 x 80 at the origin, and of the dialog's
    // close button at (800, 600).
    h.tap(500, 300);
    EXPECT_EQ(host->claimedTouches, 1);

    KovraGUI::showDialog(host, kTestDialog, true, false);
    h.tap(500, 300);   // away from every button
    EXPECT_EQ(host->claimedTouches, 1) << "the dialog claims every touch";

    // During the dialog's opening its Back button does nothing and plays nothing.
    h.back();
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kTestDialog);
    EXPECT_EQ(played("sfx/touch"), 0u);

    h.seconds(kOpening + 0.1);
    h.back();   // closes the dialog; the host sees the same release and ignores it
    EXPECT_EQ(KovraGUI::_currDialog, nullptr);
    EXPECT_EQ(played("sfx/touch"), 1u);
    EXPECT_EQ(host->leaves, 0);
    // The dialog is already forgotten here, but its id is still set, and that alone keeps the host
    // from leaving.
    h.back();   // still closing
    EXPECT_EQ(host->leaves, 0);

    h.seconds(0.15);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    h.tap(500, 300);
    EXPECT_EQ(host->claimedTouches, 2);
    // With the id back at 0 the same key press finally reaches the host's own Back button.
    h.back();
    EXPECT_EQ(host->leaves, 1);
}

TEST_F(DialogTest, AButtonStopsTheEffectsBeforeItsTouchSoundAndSwitchesWithAFade) {
    HostLayer* host = runHost();
    eng::AudioEngine::playEffect("loop.ogg", true);

    host->backItem->activate();
    EXPECT_TRUE(host->frozen);
    std::vector<eng::Record> effects = h.journal("effect");
    ASSERT_GE(effects.size(), 2u);
    // The order matters: stopping all effects after the touch sound had started would silence that
    // sound as well.
    EXPECT_EQ(effects[effects.size() - 2].str("op"), "stop-all");
    EXPECT_EQ(effects.back().str("op"), "play");
    EXPECT_EQ(effects.back().str("path"), KovraRes::respath + "sfx/touch.ogg");

    host->backItem->activate();   // frozen: nothing, no sound
    EXPECT_EQ(host->leaves, 1);
    EXPECT_EQ(played("sfx/touch"), 1u);

    // The scene change is recorded only once a frame has run, so the journal is read after this
    // step.
    h.frames(1);
    eng::Record change = h.last("scene");
    EXPECT_EQ(change.str("op"), "replace");
    EXPECT_EQ(change.str("transition"), "fade");
    EXPECT_NEAR(change.num("duration"), 0.25, 1e-6);
}

TEST_F(DialogTest, OpeningOverAnOpenDialogReplacesItAtOnceOnTheSceneLayer) {
    HostLayer* host = runHost();
    eng::Layer* side = eng::Layer::create();
    host->addChild(side, 5);
    KovraGUI::showDialog(host, kTestDialog, true, false);
    // The replacement takes the first dialog off the tree; the reference keeps it alive for the
    // checks that follow.
    eng::RefPtr<eng::Layer> first(KovraGUI::_currDialog);

    // Opened from the first dialog's own layer, as a dialog opening another does.
    KovraGUI::showDialog(first.get(), kOtherDialog, true, false);
    EXPECT_EQ(first->getParent(), nullptr) << "removed at once, without animation";
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    auto* second = dynamic_cast<OtherDialog*>(KovraGUI::_currDialog);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getParent(), host);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kOtherDialog);

    // Any other parent passed while a dialog is open gives way to the tag-1 layer too.
    KovraGUI::showDialog(side, kTestDialog, true, false);
    EXPECT_EQ(KovraGUI::_currDialog->getParent(), host);
    // Each replacement logs the close of the old dialog before the open of the new one. The last
    // dialog is still open, so the list ends without a close.
    EXPECT_EQ(dialogOps(), (std::vector<std::string>{"open 42", "close 42", "open 44", "close 44", "open 42"}));
    EXPECT_EQ(played("sfx/ui_dialog"), 3u);
}

TEST_F(DialogTest, ADialogOpenedDuringAnotherOnesCloseKeepsItsId) {
    HostLayer* host = runHost();
    KovraGUI::showDialog(host, kTestDialog, true, false);
    h.seconds(kOpening + 0.1);
    eng::RefPtr<eng::Layer> first(KovraGUI::_currDialog);
    KovraGUI::closeDialog(first.get());
    // Three frames into the close, six of the nine remain; the later wait of six frames relies on
    // this split.
    h.frames(3);

    KovraGUI::showDialog(host, kOtherDialog, true, false);
    eng::Layer* second = KovraGUI::_currDialog;
    EXPECT_EQ(second->getParent(), host);
    EXPECT_EQ(first->getParent(), host) << "the closing one is not cut short";
    // The repeated close must neither restart the removal timer nor clear _currDialog, which now
    // belongs to the second dialog.
    KovraGUI::closeDialog(first.get());   // a second close of the same dialog
    EXPECT_EQ(KovraGUI::_currDialog, second) << "closing one dialog never forgets another";

    h.frames(6);   // the first one's removal, timed by its first close
    EXPECT_EQ(first->getParent(), nullptr);
    // When the first dialog's removal ends it must not set the id to 0, because the id now stands
    // for the second dialog; otherwise the host would react to input underneath it.
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kOtherDialog);
    EXPECT_EQ(KovraGUI::_currDialog, second);
    h.back();
    EXPECT_EQ(h.findByClass<HostLayer>()->leaves, 0) << "the scene below stays locked";

    // The second dialog's opening has to be over before it is closed in the ordinary way; after
    // that the id must return to 0 as usual.
    h.seconds(kOpening);
    KovraGUI::closeDialog(second);
    h.seconds(0.15);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
}

TEST_F(DialogTest, WhenNothingCanOpenTheScreenAndTheStateStayAsTheyWere) {
    struct Case {
        const char* what;
        int id;
        bool firstOpen;    // a dialog is open before the call
        bool taggedScene;  // the running scene's layer carries tag 1
        const char* logLine;
    };
    const Case cases[] = {
        {"id without a dialog", 3, false, true, "die"},
        {"id without a dialog over an open one", 3, true, true, "die"},
        {"creation step fails", kBrokenDialog, true, true, "KovraGUI: dialog 43 could not be created"},
        {"no tag-1 layer to replace on", kOtherDialog, true, false, "KovraGUI: no layer to open dialog 44 on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A dialog opened by the case before would still be remembered, so the manager is reset
        // before a new host runs.
        KovraGUI::resetState();
        HostLayer* host = runHost(c.taggedScene);
        // The first dialog opens even on an untagged layer, because with nothing open the given
        // parent is used as it is. Only a replacement looks for tag 1.
        if (c.firstOpen) KovraGUI::showDialog(host, kTestDialog, true, false);
        eng::Layer* before = KovraGUI::_currDialog;
        const int state = KovraGUI::STATE_DIALOG;
        const size_t children = host->getChildrenCount();
        // Cleared after the first dialog has opened, so the counts below see only the failing
        // call.
        eng::Journal::instance().clear();

        KovraGUI::showDialog(host, c.id, true, false);

        EXPECT_EQ(KovraGUI::STATE_DIALOG, state);
        EXPECT_EQ(KovraGUI::PREVIOUS_STATE_DIALOG, 0);
        // The new dialog and its layer have to be secured before the open one is closed; otherwise
        // a failed call would leave the player without either dialog.
        EXPECT_EQ(KovraGUI::_currDialog, before);
        if (before) {
            EXPECT_EQ(before->getParent(), host);
        }
        EXPECT_EQ(host->getChildrenCount(), children);
        EXPECT_EQ(h.count("dialog"), 0u);
        EXPECT_EQ(played("sfx/ui_dialog"), 0u);
        // The whole list is compared, so a failure must log exactly one line.
        EXPECT_EQ(h.logLines(), std::vector<std::string>{c.logLine});
    }
}

TEST_F(DialogTest, AStackedDialogGivesThePreviousIdBack) {
    HostLayer* host = runHost();
    KovraGUI::showDialog(host, kTestDialog, true, false);
    eng::Layer* below = KovraGUI::_currDialog;
    // With stacking on, the lower dialog stays current, the new one is kept in _currDialogAdder,
    // and the lower id 42 is saved in PREVIOUS_STATE_DIALOG while 44 becomes the active id.
    KovraGUI::showDialog(below, kOtherDialog, true, true);
    EXPECT_EQ(KovraGUI::PREVIOUS_STATE_DIALOG, kTestDialog);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kOtherDialog);
    EXPECT_EQ(KovraGUI::_currDialog, below);
    ASSERT_NE(KovraGUI::_currDialogAdder, nullptr);
    EXPECT_EQ(KovraGUI::_currDialogAdder->getParent(), below);

    KovraGUI::closeDialog(KovraGUI::_currDialogAdder);
    EXPECT_EQ(KovraGUI::_currDialog, below) << "closing the stacked one keeps the one below";
    // Once the stacked dialog is gone the saved id is put back: the state returns to 42, not 0,
    // because the lower dialog is still open.
    h.seconds(0.15);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kTestDialog);
    EXPECT_EQ(KovraGUI::PREVIOUS_STATE_DIALOG, 0);

    // A plain dialog opened while a stacked one (on the scene's layer) fades
    // replaces the one below; the saved id is spent by the removal, so
    // closing the new one leaves no lock behind.
    KovraGUI::showDialog(host, kOtherDialog, true, true);
    EXPECT_EQ(KovraGUI::PREVIOUS_STATE_DIALOG, kTestDialog);
    KovraGUI::closeDialog(KovraGUI::_currDialogAdder);
    h.frames(3);
    KovraGUI::showDialog(host, kOtherDialog, true, false);
    eng::Layer* plain = KovraGUI::_currDialog;
    ASSERT_NE(plain, below);
    h.seconds(0.15);
    // The fading stacked dialog finishes during this wait. Putting 42 back now would name a dialog
    // that has been replaced, so the state has to stay at 44.
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kOtherDialog);
    EXPECT_EQ(KovraGUI::PREVIOUS_STATE_DIALOG, 0);
    h.seconds(kOpening);
    KovraGUI::closeDialog(plain);
    h.seconds(0.15);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
}

TEST_F(DialogTest, ResetStateAndADialogLeavingWithItsScene) {
    HostLayer* host = runHost();
    KovraGUI::showDialog(host, kTestDialog, true, false);
    // The reset clears the manager's record but does not touch the node tree, so the dialog layer
    // remains a child of the host.
    KovraGUI::resetState();
    EXPECT_EQ(KovraGUI::STATE_DIALOG, 0);
    EXPECT_EQ(KovraGUI::_currDialog, nullptr);
    EXPECT_NE(h.findByClass<TestDialog>(), nullptr) << "it leaves with its scene";

    // Left with its scene without a reset: the manager forgets it, and the
    // next dialog opens normally (no stale pointer is touched).
    KovraGUI::showDialog(h.findByClass<HostLayer>(), kOtherDialog, true, false);
    // Replacing the scene destroys a dialog the manager still points to, so the pointer has to be
    // cleared as the dialog leaves.
    h.director().replaceScene(KovraScreen::sceneOf<HostLayer>());
    h.frames(2);
    EXPECT_EQ(KovraGUI::_currDialog, nullptr);
    EXPECT_EQ(KovraGUI::STATE_DIALOG, kOtherDialog) << "the state is the callers' to reset";
    HostLayer* next = h.findByClass<HostLayer>();
    // The id is still 44 here, yet the dialog opens on the given parent: whether something must be
    // replaced depends on _currDialog, not on the id.
    KovraGUI::showDialog(next, kTestDialog, true, false);
    ASSERT_NE(KovraGUI::_currDialog, nullptr);
    EXPECT_EQ(KovraGUI::_currDialog->getParent(), next);
}

TEST_F(DialogTest, ASceneWhoseLayerFailsIsNoSceneAndNothingSwitches) {
    runHost();
    eng::Scene* none = KovraScreen::sceneOf<FailingLayer>();
    EXPECT_EQ(none, nullptr);
    // A null scene is ignored, so a screen that cannot be built leaves the player on the current
    // one.
    KovraScreen::switchTo(none);
    h.frames(1);
    EXPECT_EQ(h.count("scene"), 1u);   // only the first run

    eng::Scene* made = KovraScreen::sceneOf<HostLayer>();
    ASSERT_NE(made, nullptr);
    // Without an argument sceneOf gives its layer tag 1, the tag under which dialogs look for a
    // layer to open on.
    EXPECT_NE(dynamic_cast<HostLayer*>(made->getChildByTag(1)), nullptr);
}

} // namespace

// The creation step runs the screen's steps in the base's order: the content
// already sees the lock cleared and the first exit code, and the opening
// comes last. A content that fails leaves the screen unopened and unmade.
class StepScreen : public KovraScreen {
public:
    static inline std::vector<std::string> steps;
    static inline bool contentFails = false;

    StepScreen() {
        frozen = true;    // the creation step must clear these
        nextScene = -1;
    }
    void announce() override { steps.push_back("announce"); }
    unsigned inputRules() const override {
        steps.push_back("listen");
        return SCENE_INPUT;
    }
    int firstNextScene() const override { return 7; }
    bool addContent() override {
        steps.push_back("content frozen=" + std::to_string(frozen) + " next=" + std::to_string(nextScene));
        return !contentFails;
    }
    void playOpening() override {
        steps.push_back("opening");
        KovraScreen::playOpening();
    }
};

TEST_F(DialogTest, CreationRunsTheScreensStepsInTheBasesOrder) {
    struct Case {
        bool contentFails;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {false, {"announce", "listen", "content frozen=0 next=7", "opening"}},
        {true, {"announce", "listen", "content frozen=0 next=7"}},
    };
    for (const Case& c : cases) {
        StepScreen::steps.clear();
        StepScreen::contentFails = c.contentFails;
        StepScreen* screen = KovraScreen::make<StepScreen>();
        EXPECT_EQ(StepScreen::steps, c.steps) << "content fails: " << c.contentFails;
        EXPECT_EQ(screen == nullptr, c.contentFails);
        if (screen) {
            EXPECT_TRUE(screen->frozen);   // the opening locks input until it ends
        }
    }
}
