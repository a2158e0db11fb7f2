#pragma once
// Textures and sprite frames as plain data, shared by the caches, the
// sprite nodes and the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eng/geometry.h"

namespace eng {

struct Texture {
    std::string path;          // as it was asked for
    int width = 0, height = 0; // 0 x 0 for the empty texture
    // RGBA8 pixels, rows top to bottom; loaded lazily by whoever draws.
    std::shared_ptr<std::vector<uint8_t>> pixels;
    bool empty() const { return width == 0 || height == 0; }
};
using TexturePtr = std::shared_ptr<Texture>;

struct SpriteFrame {
    std::string name;
    TexturePtr texture;        // never null: the empty texture when missing
    Rect rect;                 // region in the texture, in pixels, unrotated size
    bool rotated = false;      // stored turned 90 degrees clockwise in the texture
    Vec2 offset;               // trim offset of the region's centre from the source's centre
    Size originalSize;         // untrimmed size; this is the sprite's content size
    bool empty() const { return originalSize.width == 0 && originalSize.height == 0; }
};
using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

} // namespace eng
