#pragma once
// Sprite frames from texture packs (XML property-list sprite sheets with a
// PNG beside them). A missing pack or frame logs one line.
#include <string>

#include "eng/texture.h"

namespace eng {

class FrameCache {
public:
    // Loads the frames of a pack once; texturePath names its image.
    static bool addPack(const std::string& plistPath, const std::string& texturePath);
    static bool isLoaded(const std::string& plistPath);
    static void removePack(const std::string& plistPath);
    static void clear();
    static SpriteFramePtr find(const std::string& name);  // null when absent (no log)
    static SpriteFramePtr frame(const std::string& name); // null when absent, one log line
    static SpriteFramePtr emptyFrame();                   // a usable 0 x 0 frame
};

} // namespace eng
