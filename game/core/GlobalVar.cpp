#include "core/GlobalVar.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/AppDelegate.h"
#include "eng/label.h"
#include "eng/log.h"
#include "eng/menu_item.h"
#include "eng/node.h"
#include "eng/random.h"
#include "eng/settings.h"
#include "eng/sprite.h"
#include "eng/view.h"

int GlobalVar::language = 0;
eng::Vec2 GlobalVar::winSize;
eng::Vec2 GlobalVar::relativeSize;
int GlobalVar::resultsScore = 0;
int GlobalVar::resultsStar = 0;

// ---------------------------------------------------------------------------
// Screen

void GlobalVar::setUpScreen(eng::View* view, eng::ResolutionPolicy policy) {
    const float w = AppDelegate::DESIGN_WIDTH, h = AppDelegate::DESIGN_HEIGHT;
    view->setDesignResolutionSize(w, h, policy);
    if (policy == eng::ResolutionPolicy::FixedHeight && view->getDesignResolutionSize().width > w)
        view->setDesignResolutionSize(w, h, eng::ResolutionPolicy::ShowAll);
    const eng::Size win = view->getDesignResolutionSize();
    winSize = eng::Vec2(win.width, win.height);
    relativeSize = eng::Vec2((win.width - 1024.0f) * 0.5f, (win.height - 768.0f) * 0.5f);
}

// ---------------------------------------------------------------------------
// Language

int GlobalVar::getLanguage() {
    // Refreshes the field from the saved setting on each call; until this or setLanguage has run,
    // the field holds 0 whatever is saved.
    language = eng::Settings::getInt("USER_LANG", 0);
    return language;
}

void GlobalVar::setLanguage(int value) {
    language = value;
    eng::Settings::setInt("USER_LANG", value);
}

// ---------------------------------------------------------------------------
// Labels

void GlobalVar::setLabelWithValue(eng::Label* label, int value, int width) {
    if (!label) {
        eng::log("GlobalVar::setLabelWithValue: no label");
        return;
    }
    // Signed comparisons, as the counters always had: -5 at width 2 shows "0-5".
    const char* format = nullptr;
    // The zeros are literal text chosen by comparing the value with 9, 99 and 999: at width 3, 7
    // gives "007", 42 gives "042" and 1234 is shown in full. A width outside 1 to 4 leaves the
    // label as it was.
    switch (width) {
    case 1: format = "%d"; break;
    case 2: format = value <= 9 ? "0%d" : "%d"; break;
    case 3: format = value <= 9 ? "00%d" : value <= 99 ? "0%d" : "%d"; break;
    case 4: format = value <= 9 ? "000%d" : value <= 99 ? "00%d" : value <= 999 ? "0%d" : "%d"; break;
    default: return;
    }
    // Room for the longest case, three zeros before an int of 11 characters.
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    label->setText(text);
}

void GlobalVar::setLabelTimer(eng::Label* label, int seconds) {
    if (!label) {
        eng::log("GlobalVar::setLabelTimer: no label");
        return;
    }
    const int minutes = seconds / 60;
    const int rest = seconds % 60;
    char text[32];
    // Minutes are not carried into hours: 75 gives "01:15" and 3725 gives "62:05".
    std::snprintf(text, sizeof text, "%s%d:%s%d", minutes < 10 ? "0" : "", minutes, rest < 10 ? "0" : "", rest);
    label->setText(text);
}

// ---------------------------------------------------------------------------
// Placement

void GlobalVar::setAnchor(eng::Node* node, eng::Vec2 anchor) {
    // Changes the anchor while the node stays where it is seen. The position is that of the anchor
    // point, so it has to move by the same share of the scaled size: from (0, 0) to (0.5, 0.5) on
    // a 100 x 40 node at scale 2 it moves by (100, 40). Rotation does not enter the sum.
    if (!node) return;
    const eng::Vec2 old = node->getAnchorPoint();
    const eng::Size& size = node->getContentSize();
    const eng::Vec2 p = node->getPosition();
    node->setPosition(p.x + (anchor.x - old.x) * size.width * node->getScaleX(),
                      p.y + (anchor.y - old.y) * size.height * node->getScaleY());
    node->setAnchorPoint(anchor);
}

namespace {

eng::Vec2 halfSize(const eng::Node* n) {
    const eng::Size& s = n->getContentSize();
    return {s.width / 2, s.height / 2};
}

bool bothGiven(const eng::Node* child, const eng::Node* parent, const char* what) {
    if (child && parent) return true;
    eng::logf("GlobalVar::%s: no %s", what, child ? "parent" : "child");
    return false;
}

} // namespace

// The child's position before the call is the input. With fromCentre it is an offset from the
// parent's centre: (10, 0) in a 200 x 100 parent becomes (110, 50). Without it, it is a place in
// the space the parent itself stands in: (310, 200) under a parent at (300, 200) becomes (110, 50)
// too.
void GlobalVar::addChildFromParent(eng::Node* child, eng::Node* parent, bool fromCentre) {
    if (!bothGiven(child, parent, "addChildFromParent")) return;
    parent->addChild(child);
    if (fromCentre) child->setPosition(child->getPosition() + halfSize(parent));
    else child->setPosition(child->getPosition() - parent->getPosition() + halfSize(parent));
}

void GlobalVar::addChildFromParent(eng::Node* child, eng::Node* parent, int localZ) {
    // Checked here as well, because the forwarded call only logs and returns on a null, and the
    // child is used after it.
    if (!bothGiven(child, parent, "addChildFromParent")) return;
    addChildFromParent(child, parent, true);
    child->setLocalZOrder(localZ);
}

void GlobalVar::addChildFromParent(eng::Node* child, eng::Node* parent, float dx, float dy) {
    if (!bothGiven(child, parent, "addChildFromParent")) return;
    parent->addChild(child);
    // The offset is added to the position the child already had, which is not replaced.
    child->setPosition(child->getPosition() + halfSize(parent) + eng::Vec2(dx, dy));
}

// Each image of the button gets its own node, so the decoration shows whichever image is drawn. A
// node whose image is missing is not attached to anything.
void GlobalVar::addChildNodeToButton(eng::Node* normalNode, eng::Node* selectedNode, eng::Node* disabledNode,
                                     eng::ImageMenuItem* item, bool keep, float dx, float dy) {
    if (!item) {
        eng::log("GlobalVar::addChildNodeToButton: no button");
        return;
    }
    const eng::Vec2 half = halfSize(item);
    const std::pair<eng::Node*, eng::Node*> pairs[] = {
        {item->getNormalImage(), normalNode},
        {item->getSelectedImage(), selectedNode},
        {item->getDisabledImage(), disabledNode},
    };
    for (const auto& [image, node] : pairs) {
        // A button made without a pressed or disabled image shows the normal
        // one instead, and so takes no decoration for it.
        if (!image || !node) continue;
        // Cascading lets the image's tint and opacity reach the decoration, so both dim together.
        image->setCascadeColorEnabled(true);
        image->setCascadeOpacityEnabled(true);
        image->addChild(node);
        // With keep, the node's position is a place in the space the button stands in, and dx and
        // dy are ignored: (410, 300) on a 200 x 80 button at (400, 300) becomes (110, 40). Without
        // keep, the node's own position is dropped and only the offset from the centre counts.
        node->setPosition(keep ? half - item->getPosition() + node->getPosition() : half + eng::Vec2(dx, dy));
    }
}

namespace {

// The position is copied because the keep placement reads it from each node. Scale, rotation,
// order and name are not set on the copy.
eng::Label* copyLabel(const eng::Label* src) {
    eng::Label* l = src->getKind() == eng::Label::Kind::SystemFont
                        ? eng::Label::createSystemFont(src->getText(), src->getFontPath(), src->getFontSize(),
                                                       src->getBox(), src->getHAlign(), src->getVAlign())
                        : eng::Label::createTtf(src->getText(), src->getFontPath(), src->getFontSize(), src->getBox(),
                                                src->getHAlign(), src->getVAlign());
    l->setFontConfig(src->getFontConfig());
    if (src->hasOutline()) l->setOutline(src->getOutlineColor(), src->getOutlineWidth());
    l->setOverflow(src->getOverflow());
    l->setColor(src->getColor());
    l->setTextColor(src->getTextColor());
    l->setPosition(src->getPosition());
    l->setTag(src->getTag());
    return l;
}

// Shares the source's sprite frame. Unlike the label copy it carries the name but not the tag;
// opacity and anchor are not set either.
eng::Sprite* copySprite(const eng::Sprite* src) {
    eng::Sprite* s = eng::Sprite::createWithSpriteFrame(src->getSpriteFrame());
    s->setScaleX(src->getScaleX());
    s->setScaleY(src->getScaleY());
    s->setPosition(src->getPosition());
    s->setColor(src->getColor());
    s->setRotation(src->getRotation());
    s->setLocalZOrder(src->getLocalZOrder());
    s->setName(src->getName());
    return s;
}

} // namespace

void GlobalVar::addChildNodeToButton(eng::Label* label, eng::ImageMenuItem* item, bool keep, float dx, float dy) {
    if (!label) {
        eng::log("GlobalVar::addChildNodeToButton: no label");
        return;
    }
    // A node can have only one parent, so the original goes on the normal image and the other two
    // get copies. A later change of the label's text does not reach them.
    addChildNodeToButton(label, copyLabel(label), copyLabel(label), item, keep, dx, dy);
}

void GlobalVar::addChildNodeToButton(eng::Sprite* sprite, eng::ImageMenuItem* item, bool keep, float dx, float dy) {
    if (!sprite) {
        eng::log("GlobalVar::addChildNodeToButton: no sprite");
        return;
    }
    addChildNodeToButton(sprite, copySprite(sprite), copySprite(sprite), item, keep, dx, dy);
}

eng::Rect GlobalVar::cloneBoundingBoxWithScale(eng::Node* node, float k) {
    return cloneBoundingBoxWithScale(node, k, k, 0.0f, 0.0f);
}

eng::Rect GlobalVar::cloneBoundingBoxWithScale(eng::Node* node, float kx, float ky, float dx, float dy) {
    if (!node) return {};
    const eng::Rect box = node->getBoundingBox();
    // Scales the size but not the origin, so the box shrinks towards its origin corner: 50 x 40 at
    // (100, 100) with k = 0.5 becomes 25 x 20 at (100, 100). Keeping it centred there takes dx =
    // 12.5 and dy = 10.
    return {box.origin.x + dx, box.origin.y + dy, kx * box.size.width, ky * box.size.height};
}

// ---------------------------------------------------------------------------
// Clean-up

void GlobalVar::layerCleanup(eng::Node* layer) {
    if (!layer) return;
    // Reaches the layer and its direct children; nodes further down keep their callbacks and
    // actions.
    layer->unscheduleAllCallbacks();
    layer->stopAllActions();
    // Stopping an action may drop the last hold on a child, so the pass runs
    // over kept copies.
    std::vector<eng::RefPtr<eng::Node>> children(layer->getChildren().begin(), layer->getChildren().end());
    for (const auto& child : children) {
        child->unscheduleAllCallbacks();
        child->stopAllActions();
    }
}

// ---------------------------------------------------------------------------
// Random

int GlobalVar::getRandom(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    return eng::Random::intIn(lo, hi);
}

std::string GlobalVar::getRandomHuruf(int lo, int hi) {
    // Both ends clamped into the alphabet, so reversed or far-off bounds
    // still give a letter.
    lo = std::clamp(lo, 0, 25);
    hi = std::clamp(hi, 0, 25);
    // Bounds of 30 and 40 both become 25 and so give "Z".
    return std::string(1, static_cast<char>('A' + getRandom(lo, hi)));
}

void GlobalVar::shuffle(std::vector<int>& values, unsigned count) {
    if (count > values.size()) {
        eng::logf("GlobalVar::shuffle: count %u beyond %zu values; shuffling those", count, values.size());
        count = static_cast<unsigned>(values.size());
    }
    if (count < 2) return;
    // Each place swaps with itself or a later one within the first count values; the values after
    // those stay where they are.
    for (unsigned i = 0; i + 1 < count; ++i) {
        const unsigned r = static_cast<unsigned>(std::rand());
        // Division maps r onto i to count - 1. With RAND_MAX 2147483647 and four places left the
        // divisor is 536870912, so the quotient runs from 0 to 3; without the + 1 the largest r
        // would give 4 and step past the range.
        const unsigned j = i + r / (static_cast<unsigned>(RAND_MAX) / (count - i) + 1);
        std::swap(values[i], values[j]);
    }
}
