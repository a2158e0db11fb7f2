#pragma once
// What the runtime keeps of a skeleton file: the setup pose (bones, slots,
// the default skin's region attachments), the skeleton's bounds and the
// names and lengths of its animations. Lengths are read at the scale the
// data was read with; the data never changes after reading and may be
// shared by any number of nodes.
//
// Angles here are the skeleton file's: degrees, counter-clockwise (the
// scene graph's rotation is clockwise).
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "eng/affine.h"
#include "eng/geometry.h"

namespace eng::skel {

struct AtlasRegion;

struct BoneData {
    std::string name;
    int parent = -1;   // index of an earlier bone; -1 for a root
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0, length = 0;
    Affine world;      // bone space -> skeleton space in the setup pose
};

struct SlotData {
    std::string name;
    int bone = 0;
    std::string attachment;   // shown in the setup pose; "" for none
    Color4B color;
};

struct RegionAttachment {
    std::string name;   // the key the slots use
    std::string path;   // the atlas region's name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4B color;
    const AtlasRegion* region = nullptr;   // owned by the atlas
};

struct AnimationData {
    std::string name;
    float duration = 0;   // the last key time of all its timelines
};

// One attachment of the setup pose, ready to draw.
struct SetupPart {
    int slot = 0;
    const RegionAttachment* attachment = nullptr;
    std::array<Vec2, 4> corners;   // skeleton space: the image's lower left, lower right, upper right, upper left
    Color4B color;                 // slot colour x attachment colour
};

class SkeletonData {
public:
    const std::string& name() const { return name_; }   // the file name without folder and extension
    float scale() const { return scale_; }              // the scale it was read with
    // "x", "y", "width", "height" of the file's skeleton entry, at the
    // data's scale; the box of the setup pose when the file gives no size.
    const Rect& bounds() const { return bounds_; }

    const std::vector<BoneData>& bones() const { return bones_; }
    const std::vector<SlotData>& slots() const { return slots_; }
    const std::vector<AnimationData>& animations() const { return animations_; }
    const BoneData* findBone(const std::string& name) const;
    const SlotData* findSlot(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
    // The default skin's region attachment of that slot and name, or null.
    const RegionAttachment* attachment(int slot, const std::string& name) const;
    // In drawing order (slot order); attachments without an atlas region
    // are left out.
    const std::vector<SetupPart>& setupParts() const { return parts_; }

private:
    friend class JsonReader;
    void computeSetupPose();

    std::string name_;
    float scale_ = 1;
    Rect bounds_;
    std::vector<BoneData> bones_;
    std::vector<SlotData> slots_;
    std::map<std::pair<int, std::string>, RegionAttachment> attachments_;
    std::vector<AnimationData> animations_;
    std::vector<SetupPart> parts_;
};

} // namespace eng::skel
