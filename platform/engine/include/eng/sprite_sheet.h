#pragma once
// The reader of texture packs: the XML property-list sprite-sheet layout
// that the usual packing tools write (metadata format 1 and 2: "frame",
// "offset", "rotated", "sourceSize"; format 3: "textureRect",
// "spriteOffset", "textureRotated", "spriteSourceSize", "spriteSize",
// "aliases"). Works on bytes so that it can be tested and fuzzed alone.
#include <cstddef>
#include <string>
#include <vector>

#include "eng/geometry.h"

namespace eng {

struct SheetFrame {
    std::string name;
    Rect rect;            // in the texture, unrotated size
    bool rotated = false; // stored turned 90 degrees clockwise
    Vec2 offset;          // of the trimmed region's centre from the source's centre
    Size originalSize;    // untrimmed
    std::vector<std::string> aliases;
};

struct SpriteSheet {
    int format = 0;
    std::string textureFile;   // from the metadata; may be empty
    std::vector<SheetFrame> frames;
    int skipped = 0;           // frames dropped for bad numbers
};

// False with a short reason when the bytes are not a sprite sheet at all;
// single frames with bad numbers are skipped and counted instead.
bool parseSpriteSheet(const char* data, size_t size, SpriteSheet& out, std::string& reason);

} // namespace eng
