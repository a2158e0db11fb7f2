#pragma once
// Gives a skeleton's region attachments their atlas regions. It does not
// own the atlas, which must outlive it and every skeleton read with it.
#include <string>

#include "eng/skel/atlas.h"
#include "eng/skel/skeleton_data.h"

namespace eng::skel {

class AttachmentLoader {
public:
    explicit AttachmentLoader(const Atlas& atlas) : atlas_(&atlas) {}

    const Atlas& atlas() const { return *atlas_; }
    // Binds the attachment to the region named by its path; false (and the
    // attachment left without a region) when the atlas has no such region.
    bool bindRegion(RegionAttachment& attachment) const;

private:
    const Atlas* atlas_;
};

} // namespace eng::skel
