#include "eng/skel/skeleton_node.h"

#include <algorithm>
#include <cmath>

#include "eng/canvas.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "eng/skel/json_reader.h"

namespace eng::skel {

namespace {

// Takes up the rounding of many added frame times: at 0.9999999 s an animation of 1 s counts as
// finished.
constexpr double kTolerance = 1e-6;

} // namespace

// A looping entry is never complete; one of zero duration is complete as soon as its time reaches
// 0.
bool TrackEntry::isComplete() const { return !loop && time + kTolerance >= duration(); }

double TrackEntry::animationTime() const {
    // An entry still waiting for its delay has a negative time and stands at its start. At time
    // 2.5 a 1 s animation gives 0.5 when looping and 1 when not.
    double t = std::max(0.0, time), d = duration();
    // Also keeps fmod from dividing by zero, which would give NaN.
    if (d <= 0) return 0;
    return loop ? std::fmod(t, d) : std::min(t, d);
}

// The node comes back even when data is null; it then draws nothing and refuses animations.
SkeletonNode* SkeletonNode::createWithData(const SkeletonData* data) {
    auto* n = new SkeletonNode();
    n->init();
    n->initWithData(data);
    n->autorelease();
    return n;
}

SkeletonNode* SkeletonNode::createWithFiles(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    auto* n = new SkeletonNode();
    n->init();
    n->initWithFiles(jsonPath, atlasPath, scale);
    n->autorelease();
    return n;
}

SkeletonNode::~SkeletonNode() = default;

// The order follows the pointers: tracks point into the data, the data into the atlas, and the
// loader uses the atlas, so the atlas goes last.
void SkeletonNode::resetData() {
    tracks_.clear();
    data_ = nullptr;
    ownedData_.reset();
    ownedLoader_.reset();
    ownedAtlas_.reset();
}

bool SkeletonNode::initWithData(const SkeletonData* data) {
    // resetData would free the very object passed in and leave data_ dangling.
    if (data && data == ownedData_.get()) {   // the node's own data again: keep it
        tracks_.clear();
        return true;
    }
    resetData();
    // Only borrowed: the caller must keep the data alive as long as the node uses it.
    data_ = data;
    if (!data) log("skeleton: a skeleton node without skeleton data");
    return data != nullptr;
}

bool SkeletonNode::initWithFiles(const std::string& jsonPath, const std::string& atlasPath, float scale) {
    // Without the atlas the skeleton is not read: one line for one fault.
    std::unique_ptr<Atlas> atlas = Atlas::loadFile(atlasPath);
    std::unique_ptr<AttachmentLoader> loader;
    std::unique_ptr<SkeletonData> data;
    if (atlas) {
        loader = std::make_unique<AttachmentLoader>(*atlas);
        JsonReader reader(*loader);
        reader.setScale(scale);
        data = reader.readFile(jsonPath);
    }
    // Done after reading but before the check, so a failed load also leaves the node empty rather
    // than with its former skeleton.
    resetData();
    if (!data) return false;
    // Moving the pointers leaves the objects where they are, so the loader's and the data's links
    // into the atlas stay valid.
    ownedAtlas_ = std::move(atlas);
    ownedLoader_ = std::move(loader);
    ownedData_ = std::move(data);
    data_ = ownedData_.get();
    return true;
}

// The shared check of setAnimation and addAnimation. It runs before tracks_ is touched, so a
// refused call changes nothing; op is only a word for the log.
const AnimationData* SkeletonNode::lookUp(int track, const std::string& name, const char* op) const {
    if (!data_) {
        log(std::string("skeleton: no skeleton data to ") + op + " animation \"" + name + "\" on");
        return nullptr;
    }
    if (track < 0) {
        log("skeleton: " + data_->name() + ": no track " + std::to_string(track) + " for animation \"" + name + "\"");
        return nullptr;
    }
    const AnimationData* anim = data_->findAnimation(name);
    if (!anim) log("skeleton: " + data_->name() + " has no animation \"" + name + "\"");
    return anim;
}

void SkeletonNode::record(const char* op, int track, const TrackEntry* e) const {
    std::vector<Journal::Field> f{{"op", std::string(op)},
                                  {"skeleton", data_ ? data_->name() : std::string()},
                                  {"track", int64_t(track)}};
    if (e) {
        f.emplace_back("name", e->name());
        f.emplace_back("loop", e->loop);
    }
    journal("skeleton", std::move(f));
}

bool SkeletonNode::setAnimation(int track, const std::string& name, bool loop) {
    const AnimationData* anim = lookUp(track, name, "set");
    if (!anim) return false;
    Track& t = tracks_[track];
    t.queue.clear();
    // The first frame is the next one, so an update still to come in this frame does not advance
    // the new entry.
    t.current = TrackEntry{anim, loop, 0, 0, FrameClock::frame() + 1};
    record("set", track, &*t.current);
    return true;
}

bool SkeletonNode::addAnimation(int track, const std::string& name, bool loop, float delay) {
    const AnimationData* anim = lookUp(track, name, "add");
    if (!anim) return false;
    if (!std::isfinite(delay)) {
        log("skeleton: " + data_->name() + ": animation \"" + name + "\" added with a delay that is not a number");
        return false;
    }
    Track& t = tracks_[track];
    TrackEntry e{anim, loop, 0, 0, FrameClock::frame() + 1};
    if (!t.current) {
        // With nothing to follow, a delay becomes negative time: after 0.5 the entry starts at
        // -0.5 and update counts it up to 0.
        e.time = delay > 0 ? -double(delay) : 0.0;
        t.current = e;
    } else {
        const TrackEntry& last = t.queue.empty() ? *t.current : t.queue.back();
        // A positive delay is measured from the start of the entry before it, in that entry's own
        // time.
        double start = delay;
        if (delay <= 0) {
            double d = last.duration(), played = std::max(0.0, last.time);
            // Zero or less counts from the end of the entry before, for a loop the end of the
            // round it is in. A 2 s loop at 3 s ends its round at 2 * (1 + 1) = 4, so a delay of
            // -0.5 starts the next at 3.5. A single play already past its end counts from now.
            double end = d <= 0 ? played : last.loop ? d * (1 + std::floor(played / d)) : std::max(d, played);
            start = std::max(0.0, end + delay);
        }
        e.delay = start;
        t.queue.push_back(e);
    }
    std::vector<Journal::Field> f{{"op", std::string("add")}, {"skeleton", data_->name()}, {"track", int64_t(track)},
                                  {"name", name},              {"loop", loop},               {"delay", double(delay)}};
    journal("skeleton", std::move(f));
    return true;
}

void SkeletonNode::clearTracks() {
    tracks_.clear();
    journal("skeleton", {{"op", std::string("clear")}, {"skeleton", data_ ? data_->name() : std::string()}});
}

void SkeletonNode::clearTrack(int track) {
    tracks_.erase(track);
    record("clear", track, nullptr);
}

// The pointer leads into the track itself, so it is good only until the track is cleared; a new
// current entry overwrites what it shows.
const TrackEntry* SkeletonNode::getCurrent(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() || !it->second.current ? nullptr : &*it->second.current;
}

std::string SkeletonNode::currentAnimation(int track) const {
    const TrackEntry* e = getCurrent(track);
    return e ? e->name() : std::string();
}

size_t SkeletonNode::queuedCount(int track) const {
    auto it = tracks_.find(track);
    return it == tracks_.end() ? 0 : it->second.queue.size();
}

void SkeletonNode::onEnter() {
    Node::onEnter();
    if (!isUpdateScheduled()) scheduleUpdate();
}

void SkeletonNode::update(float dt) {
    const int64_t frame = FrameClock::frame();
    for (auto& [number, t] : tracks_) {
        if (!t.current || t.current->firstFrame > frame) continue;
        TrackEntry& c = *t.current;
        c.time += dt;
        // A loop, since one long frame can pass several entries. c is overwritten in place, so
        // each round tests the next delay against the time of the entry just started.
        while (!t.queue.empty() && c.time + kTolerance >= t.queue.front().delay) {
            TrackEntry next = t.queue.front();
            t.queue.pop_front();
            // The overshoot carries over: at 2.3 s with a delay of 2 the next entry starts at 0.3.
            // The max covers a start that came slightly early through the tolerance.
            next.time = std::max(0.0, c.time - next.delay);
            next.delay = 0;
            c = next;
            record("start", number, &c);
        }
    }
}

Rect SkeletonNode::getBoundingBox() const {
    if (!data_) return Node::getBoundingBox();
    // The bounds belong to the setup pose, so the box does not change as animations run.
    return nodeToParentTransform().apply(data_->bounds());
}

std::vector<DrawItem> SkeletonNode::drawList() const {
    std::vector<DrawItem> out;
    if (!data_) return out;
    const Affine world = nodeToWorldTransform();
    const Color3B tint = getDisplayedColor();
    const uint8_t opacity = getDisplayedOpacity();
    out.reserve(data_->setupParts().size());
    for (const SetupPart& p : data_->setupParts()) {
        DrawItem item;
        item.slot = &data_->slots()[p.slot];
        item.attachment = p.attachment;
        item.region = p.attachment->region;
        item.texture = item.region->atlas->pageTexture(item.region->page);
        for (size_t i = 0; i < 4; ++i) item.corners[i] = world.apply(p.corners[i]);
        item.pageCorners = item.region->pageCorners();
        item.color = Color4B(Canvas::mul8(p.color.r, tint.r), Canvas::mul8(p.color.g, tint.g),
                             Canvas::mul8(p.color.b, tint.b), Canvas::mul8(p.color.a, opacity));
        out.push_back(std::move(item));
    }
    return out;
}

void SkeletonNode::draw(Canvas& canvas) const {
    for (const DrawItem& item : drawList()) {
        if (!item.texture || item.texture->empty() || item.color.a == 0) continue;
        // The items are in world (design) space already.
        Vec2 p[4], uv[4];
        Color4B col[4];
        for (int i = 0; i < 4; ++i) {
            p[i] = item.corners[i];
            uv[i] = item.pageCorners[i];
            col[i] = item.color;
        }
        canvas.quad(this, item.texture, canvas.designToPixels(), p, uv, col);
    }
}

} // namespace eng::skel
