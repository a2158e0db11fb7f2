/*
 * Points a region attachment at the atlas region its path names and tells whether there is one.
 */
#include "eng/skel/attachment_loader.h"

namespace eng::skel {

bool AttachmentLoader::bindRegion(RegionAttachment& attachment) const {
    attachment.region = atlas_->findRegion(attachment.path);
    return attachment.region != nullptr;
}

} // namespace eng::skel
