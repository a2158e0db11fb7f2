#pragma once
// Reads skeleton data from the widely used skeleton JSON, keeping what the
// runtime needs (skeleton_data.h); meshes, constraints, events and the
// keys of the timelines are passed over. Lengths (bone and attachment
// positions and sizes, the bounds) are multiplied by the reader's scale.
//
// Only a file that cannot be read or is not a JSON object gives no data.
// Parts that make no sense (a bone whose parent is unknown, a slot on a
// missing bone, a bad number or colour, an attachment whose region the
// atlas lacks) are skipped and counted.
#include <cstddef>
#include <memory>
#include <string>

#include "eng/skel/attachment_loader.h"
#include "eng/skel/skeleton_data.h"

namespace eng::skel {

class JsonReader {
public:
    explicit JsonReader(const AttachmentLoader& loader) : loader_(&loader) {}

    void setScale(float scale) { scale_ = scale; }
    float scale() const { return scale_; }

    // Through eng::Files. Null with one log line when the file is missing
    // or unreadable; one line more when parts were skipped.
    std::unique_ptr<SkeletonData> readFile(const std::string& path);
    // The same on bytes, without logging (see error() and skipped()).
    std::unique_ptr<SkeletonData> readData(const char* data, size_t size, const std::string& name);

    // Of the last read: why it gave no data, and what was skipped.
    const std::string& error() const { return error_; }
    int skipped() const { return skipped_; }
    const std::string& firstSkipped() const { return firstSkipped_; }

private:
    const AttachmentLoader* loader_;
    float scale_ = 1;
    std::string error_;
    int skipped_ = 0;
    std::string firstSkipped_;
};

} // namespace eng::skel
