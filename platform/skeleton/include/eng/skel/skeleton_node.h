#pragma once
// A scene-graph node that plays a skeleton's named animations on numbered
// tracks and draws the atlas regions of its setup pose.
//
// Tracks: setting an animation replaces what the track plays and drops
// what was queued on it; an added one waits behind the last entry of the
// track. Its delay counts from that entry's start; a delay of 0 or less
// counts from that entry's end instead (the end of the loop in progress
// for a looped one), plus the delay. On an empty track an added entry
// becomes current at once and plays after its delay. A finished unlooped entry stays current
// at its end until something replaces it. Only the tracks' times advance:
// bones are not posed.
//
// Time: once in the scene, the node advances its tracks in the per-frame
// updates. An entry set or added during a frame (or between frames) first
// advances in the next frame, as actions do. A queued entry takes over in
// the first frame whose time reaches its start (1e-6 s tolerance), keeping
// the time past it.
//
// The node's origin is the skeleton's origin; the bounding box is the
// data's bounds through the node's transform. Data read at a scale keeps
// that scale apart from the node's own scale.
//
// Journal: ev "skeleton", op set / add / clear / start (a queued entry
// took over), with the skeleton's name, track, animation name, loop and
// (add) delay.
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "eng/node.h"
#include "eng/skel/atlas.h"
#include "eng/skel/attachment_loader.h"
#include "eng/skel/skeleton_data.h"

namespace eng::skel {

struct TrackEntry {
    const AnimationData* animation = nullptr;
    bool loop = false;
    double delay = 0;   // while queued: the previous entry's time at which this one starts
    double time = 0;    // seconds played; below 0 while a first entry waits out its delay
    int64_t firstFrame = 0;   // the first frame it advances in

    const std::string& name() const { return animation->name; }
    float duration() const { return animation->duration; }
    bool isComplete() const;        // unlooped and at its end
    double animationTime() const;   // the time within the animation (wrapped when looped)
};

// One attachment to draw, in world space.
struct DrawItem {
    const SlotData* slot = nullptr;
    const RegionAttachment* attachment = nullptr;
    const AtlasRegion* region = nullptr;
    TexturePtr texture;               // the region's page; never null
    std::array<Vec2, 4> corners;      // the image's lower left, lower right, upper right, upper left
    std::array<Vec2, 4> pageCorners;  // the same corners in page pixels (y down)
    Color4B color;                    // slot x attachment x the node's displayed colour and opacity
};

class SkeletonNode : public Node {
public:
    // Shares the data, which must outlive the node. Null data gives an
    // empty node (one log line).
    static SkeletonNode* createWithData(const SkeletonData* data);
    // Reads the atlas and the skeleton at `scale` and owns what it read. A
    // missing or unreadable file gives an empty node that can still be
    // placed, shown and asked to play (each ask logs a line).
    static SkeletonNode* createWithFiles(const std::string& jsonPath, const std::string& atlasPath, float scale);

    // Re-initialisation in place: the data and the tracks change; position,
    // scale, colour, children and running actions stay.
    bool initWithData(const SkeletonData* data);
    bool initWithFiles(const std::string& jsonPath, const std::string& atlasPath, float scale);

    ~SkeletonNode() override;

    const SkeletonData* getSkeletonData() const { return data_; }   // null for an empty node

    // False (one log line, nothing changed) for an unknown animation, a
    // negative track or an empty node.
    bool setAnimation(int track, const std::string& name, bool loop);
    bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    void clearTracks();
    void clearTrack(int track);
    // Bones and slots back to the setup pose; with no posing that is where
    // they always are.
    void setToSetupPose() {}

    const TrackEntry* getCurrent(int track = 0) const;   // null when the track is empty
    std::string currentAnimation(int track = 0) const;   // "" when the track is empty
    size_t queuedCount(int track = 0) const;

    Rect getBoundingBox() const override;
    // The setup pose's attachments in drawing order, for the renderer.
    std::vector<DrawItem> drawList() const;
    void draw(Canvas& canvas) const override;

    void onEnter() override;
    void update(float dt) override;

protected:
    SkeletonNode() = default;

private:
    struct Track {
        std::optional<TrackEntry> current;
        std::deque<TrackEntry> queue;
    };
    void resetData();
    const AnimationData* lookUp(int track, const std::string& name, const char* op) const;
    void record(const char* op, int track, const TrackEntry* e) const;

    // Declared so that they go in this order: data, loader, atlas.
    std::unique_ptr<Atlas> ownedAtlas_;
    std::unique_ptr<AttachmentLoader> ownedLoader_;
    std::unique_ptr<SkeletonData> ownedData_;
    const SkeletonData* data_ = nullptr;
    std::map<int, Track> tracks_;
};

} // namespace eng::skel
