/*
 * Works out how the skeleton looks at rest: a world transform for each bone, a coloured quad for
 * each slot that shows a region, and bounds fitted to the quads if none were given.
 * computeSetupPose does this in one pass over bones, then slots, and its parts point into
 * attachments_ and follow slot order. The find methods search linearly and return null for an
 * unknown name.
 */
#include "eng/skel/skeleton_data.h"

#include <algorithm>
#include <cmath>

#include "eng/skel/atlas.h"

namespace eng::skel {

namespace {

// Quarter turns come out exact, so that an unturned bone adds no rounding.
void turn(float degrees, float& cs, float& sn) {
    // The count of quarter turns, if whole, picks from the tables. For -90 degrees q is -1, k
    // becomes (-1 + 4) & 3 = 3, and the result is cosine 0, sine -1.
    float q = degrees / 90.0f;
    if (q == std::floor(q) && std::fabs(q) < 1e6f) {
        static const float c[4] = {1, 0, -1, 0}, s[4] = {0, 1, 0, -1};
        int k = static_cast<int>(std::fmod(q, 4.0f));
        k = (k + 4) & 3;
        cs = c[k], sn = s[k];
        return;
    }
    double r = degrees * 3.14159265358979323846 / 180.0;
    cs = static_cast<float>(std::cos(r)), sn = static_cast<float>(std::sin(r));
}

// Bone or attachment space -> its parent's space: translate, then rotate
// (counter-clockwise), shear and scale.
Affine local(float x, float y, float rotation, float scaleX, float scaleY, float shearX, float shearY) {
    float cx, sx, cy, sy;
    turn(rotation + shearX, cx, sx);
    // The y axis has its own angle, a quarter turn ahead of the x axis, so the two shears can tilt
    // the axes separately. With no rotation, no shear and unit scales this gives exactly the
    // identity.
    turn(rotation + 90.0f + shearY, cy, sy);
    Affine m;
    m.a = cx * scaleX;
    m.b = sx * scaleX;
    m.c = cy * scaleY;
    m.d = sy * scaleY;
    m.tx = x;
    m.ty = y;
    return m;
}

// Multiplies two channels as fractions of 255, rounding to nearest, so 255 leaves the other value
// unchanged.
uint8_t mul(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

bool finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

const BoneData* SkeletonData::findBone(const std::string& name) const {
    for (const BoneData& b : bones_)
        if (b.name == name) return &b;
    return nullptr;
}

const SlotData* SkeletonData::findSlot(const std::string& name) const {
    for (const SlotData& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const AnimationData& a : animations_)
        if (a.name == name) return &a;
    return nullptr;
}

const RegionAttachment* SkeletonData::attachment(int slot, const std::string& name) const {
    auto it = attachments_.find({slot, name});
    return it == attachments_.end() ? nullptr : &it->second;
}

void SkeletonData::computeSetupPose() {
    for (BoneData& b : bones_) {
        Affine m = local(b.x, b.y, b.rotation, b.scaleX, b.scaleY, b.shearX, b.shearY);
        // Reads the parent's finished transform, so parents must stand before their children in
        // bones_.
        b.world = b.parent >= 0 ? bones_[b.parent].world * m : m;
    }

    parts_.clear();
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SlotData& slot = slots_[i];
        if (slot.attachment.empty()) continue;
        const RegionAttachment* att = attachment(static_cast<int>(i), slot.attachment);
        if (!att || !att->region) continue;
        const AtlasRegion& r = *att->region;
        // A region without an original size counts as untrimmed.
        float ow = r.originalWidth > 0 ? r.originalWidth : r.width;
        float oh = r.originalHeight > 0 ? r.originalHeight : r.height;
        if (ow <= 0 || oh <= 0) continue;
        // The attachment's size is that of the untrimmed image; the packed
        // part sits within it at its offset.
        float sx = att->width / ow * att->scaleX, sy = att->height / oh * att->scaleY;
        // For a width of 100 on an original 50 wide, sx is 2. A packed part 40 wide at offset 5
        // then runs from -50 + 10 = -40 to -40 + 80 = 40.
        float x0 = -att->width / 2 * att->scaleX + r.offsetX * sx;
        float y0 = -att->height / 2 * att->scaleY + r.offsetY * sy;
        float x1 = x0 + r.width * sx, y1 = y0 + r.height * sy;
        // The attachment's scale is already in the corners, so local() gets 1 here; otherwise it
        // would count twice.
        Affine m = bones_[slot.bone].world * local(att->x, att->y, att->rotation, 1, 1, 0, 0);

        SetupPart part;
        part.slot = static_cast<int>(i);
        part.attachment = att;
        part.corners = {m.apply(Vec2(x0, y0)), m.apply(Vec2(x1, y0)), m.apply(Vec2(x1, y1)), m.apply(Vec2(x0, y1))};
        // Extreme numbers can overflow in the products above. Such a part is dropped, which also
        // keeps the fitting of the bounds below finite.
        if (!std::all_of(part.corners.begin(), part.corners.end(), finite)) continue;
        part.color = Color4B(mul(slot.color.r, att->color.r), mul(slot.color.g, att->color.g),
                             mul(slot.color.b, att->color.b), mul(slot.color.a, att->color.a));
        parts_.push_back(part);
    }

    if (bounds_.size.width == 0 && bounds_.size.height == 0 && !parts_.empty()) {
        float x0 = parts_[0].corners[0].x, x1 = x0, y0 = parts_[0].corners[0].y, y1 = y0;
        for (const SetupPart& p : parts_)
            for (Vec2 c : p.corners) {
                x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
                y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
            }
        // Two finite corners can still lie further apart than a float can hold; then the bounds
        // stay empty.
        if (std::isfinite(x1 - x0) && std::isfinite(y1 - y0)) bounds_ = Rect(x0, y0, x1 - x0, y1 - y0);
    }
}

} // namespace eng::skel
