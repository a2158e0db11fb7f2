#include "core/KovraGUI.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/KovraAudio.h"
#include "eng/actions.h"
#include "eng/color_layer.h"
#include "eng/director.h"
#include "eng/journal.h"
#include "eng/layer.h"
#include "eng/log.h"
#include "eng/scene.h"

int KovraGUI::STATE_DIALOG = 0;
int KovraGUI::PREVIOUS_STATE_DIALOG = 0;
eng::Layer* KovraGUI::_currDialog = nullptr;
eng::Layer* KovraGUI::_currDialogAdder = nullptr;
int KovraGUI::FAILED_VIDEO_STATE = 0;
bool KovraGUI::RESULT_MINI_WRONG = true;

namespace {

// Function-local so that dialogs registering from static initialisers of
// other sources never meet an unconstructed table.
std::map<int, KovraGUI::DialogFactory>& table() {
    static std::map<int, KovraGUI::DialogFactory> t;
    return t;
}

// Id and class of each remembered dialog, for the trace (kept here so a
// record never has to look into a dialog that may be gone).
struct Remembered {
    int id = 0;
    std::string cls;
};
Remembered g_curr;
Remembered g_adder;
// Counts the dialogs actually opened; a close compares it to learn whether
// another dialog came up during its exit animation.
uint64_t g_openSerial = 0;

void record(const char* op, const Remembered& d) {
    eng::journal("dialog", {{"op", std::string(op)}, {"id", int64_t{d.id}}, {"class", d.cls}});
}

void fadeAway(eng::Node* n) {
    n->stopAllActions();
    n->setCascadeOpacityEnabled(true);
    n->runAction(eng::act::fadeOut(KovraGUI::FADE_TIME));
}

// The running scene's main layer, where a dialog that replaces another goes.
eng::Layer* runningSceneLayer() {
    eng::Scene* scene = eng::Director::instance().getRunningScene();
    return scene ? dynamic_cast<eng::Layer*>(scene->getChildByTag(1)) : nullptr;
}

} // namespace

bool KovraGUI::registerDialog(int dialogId, DialogFactory factory) {
    if (dialogId <= 0 || !factory) {
        eng::logf("KovraGUI: dialog id %d not registered (needs a positive id and a factory)", dialogId);
        return false;
    }
    if (table().count(dialogId)) eng::logf("KovraGUI: dialog id %d registered again; the new one is kept", dialogId);
    table()[dialogId] = std::move(factory);
    return true;
}

bool KovraGUI::hasDialog(int dialogId) { return table().count(dialogId) != 0; }

void KovraGUI::showDialog(eng::Layer* parent, int dialogId, bool withBackdrop, bool stacked) {
    auto it = table().find(dialogId);
    if (it == table().end()) {
        // Nothing changes, so the scene below is not locked by a dialog that never came.
        eng::log("die");
        return;
    }

    const int savedState = STATE_DIALOG;
    const int savedPrevious = PREVIOUS_STATE_DIALOG;
    if (stacked) PREVIOUS_STATE_DIALOG = STATE_DIALOG;
    STATE_DIALOG = dialogId;

    const bool replacesAdder = _currDialogAdder != nullptr;
    eng::Layer* old = replacesAdder ? _currDialogAdder : (!stacked ? _currDialog : nullptr);
    eng::Layer* target = old ? runningSceneLayer() : parent;

    // The new dialog is made before the old one goes, so a dialog that
    // cannot be made or placed leaves the screen and the state as they were.
    eng::Layer* dialog = it->second();
    if (!dialog || !target) {
        eng::logf(dialog ? "KovraGUI: no layer to open dialog %d on" : "KovraGUI: dialog %d could not be created",
                  dialogId);
        STATE_DIALOG = savedState;
        PREVIOUS_STATE_DIALOG = savedPrevious;
        return;   // an autoreleased dialog goes at the end of the frame
    }

    if (old) {
        // Kept alive to the end of the frame: the old dialog may be the one
        // whose button handler is calling us.
        old->retain();
        old->autorelease();
        old->removeFromParentAndCleanup(true);
        Remembered& slot = replacesAdder ? g_adder : g_curr;
        record("close", slot);
        slot = {};
        (replacesAdder ? _currDialogAdder : _currDialog) = nullptr;
    }

    if (withBackdrop) addBasicUI(dialog);
    target->addChild(dialog, DIALOG_Z);
    (stacked ? _currDialogAdder : _currDialog) = dialog;
    Remembered& slot = stacked ? g_adder : g_curr;
    slot = {dialogId, dialog->className()};
    ++g_openSerial;
    record("open", slot);
    playEffect("sfx/ui_dialog", false, false);
}

void KovraGUI::closeDialog(eng::Layer* dialog) {
    if (!dialog) {
        eng::log("KovraGUI: closeDialog without a dialog");
        return;
    }

    // Children and grandchildren fade with their own actions stopped; the
    // backdrop is one of the children. Copies: fading changes no tree, but
    // stopping an action may release the last hold on a node.
    std::vector<eng::RefPtr<eng::Node>> children(dialog->getChildren().begin(), dialog->getChildren().end());
    for (const auto& child : children) {
        std::vector<eng::RefPtr<eng::Node>> grand(child->getChildren().begin(), child->getChildren().end());
        for (const auto& g : grand) fadeAway(g.get());
        fadeAway(child.get());
    }

    // Only the pointer that names this dialog is cleared, so closing a
    // dialog never makes the manager forget another one that is open.
    Remembered closing{0, dialog->className()};
    if (dialog == _currDialogAdder) {
        closing = std::exchange(g_adder, {});
        _currDialogAdder = nullptr;
    } else if (dialog == _currDialog) {
        closing = std::exchange(g_curr, {});
        _currDialog = nullptr;
    }
    record("close", closing);

    // The state goes back only if no dialog was opened during the exit
    // animation; one that was keeps its id, so the scene below stays locked.
    // The saved id is spent either way: kept, it would come back when the
    // new dialog closes and lock a scene with no dialog on it.
    const uint64_t serial = g_openSerial;
    auto removal = [serial](eng::Node* self) {
        self->removeFromParentAndCleanup(true);
        if (g_openSerial == serial) STATE_DIALOG = PREVIOUS_STATE_DIALOG;
        PREVIOUS_STATE_DIALOG = 0;
    };

    if (!dialog->getParent()) {
        // Off the tree its actions would never run, and the state would stay set.
        removal(dialog);
        return;
    }
    dialog->setCascadeOpacityEnabled(true);
    dialog->runAction(eng::act::sequence(
        eng::act::together(eng::act::fadeTo(FADE_TIME, 200), eng::act::scaleTo(FADE_TIME, 1.2f)),
        eng::act::callWithSender(removal)));
}

void KovraGUI::resetState() {
    if (_currDialogAdder) record("close", g_adder);
    if (_currDialog) record("close", g_curr);
    _currDialogAdder = nullptr;
    _currDialog = nullptr;
    g_adder = g_curr = {};
    STATE_DIALOG = PREVIOUS_STATE_DIALOG;
    PREVIOUS_STATE_DIALOG = 0;
}

void KovraGUI::addBasicUI(eng::Layer* dialog) {
    if (!dialog) return;
    eng::ColorLayer* backdrop = eng::ColorLayer::create(eng::Color4B(0, 0, 0, 0));
    dialog->addChild(backdrop, BACKDROP_Z);
    backdrop->runAction(eng::act::fadeTo(FADE_TIME, BACKDROP_OPACITY));
}

void KovraGUI::forgetDialog(const eng::Layer* dialog) {
    if (!dialog) return;
    if (dialog == _currDialogAdder) {
        _currDialogAdder = nullptr;
        g_adder = {};
    }
    if (dialog == _currDialog) {
        _currDialog = nullptr;
        g_curr = {};
    }
}
