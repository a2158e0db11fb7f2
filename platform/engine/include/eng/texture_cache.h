#pragma once
// PNG textures by path (resolved through Files). A missing or unreadable
// image logs one line and gives the shared empty 0 x 0 texture.
#include <string>

#include "eng/texture.h"

namespace eng {

class TextureCache {
public:
    static TexturePtr add(const std::string& path);   // loads once; never null
    static TexturePtr find(const std::string& path);  // null when not loaded
    static void remove(const std::string& path);
    static void clear();
    static TexturePtr empty();
    // Decodes the pixels of a loaded texture when the renderer needs them.
    static bool loadPixels(Texture& texture);
};

} // namespace eng
