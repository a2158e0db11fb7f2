#pragma once
// The text atlas that sits beside a skeleton file: texture pages (an image
// file and its size) and the named regions packed on them. Both common
// layouts are read: the older one ("xy", "size", "orig", "offset",
// "rotate: true|false") and the newer one ("bounds", "offsets",
// "rotate: <degrees>"). A page starts after a blank line; its fields
// follow it, then its regions.
//
// Page textures are only looked up (through the texture cache) when
// something draws, so reading an atlas touches no image.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "eng/geometry.h"
#include "eng/texture.h"

namespace eng::skel {

struct AtlasPage {
    std::string name;     // the image file as the atlas names it
    std::string path;     // the atlas's folder + name
    int width = 0, height = 0;   // from "size"; 0 when not given
};

class Atlas;

struct AtlasRegion {
    std::string name;
    const Atlas* atlas = nullptr;   // the atlas it belongs to
    int page = 0;                   // index into its pages()
    float x = 0, y = 0;          // top-left on the page, in pixels, y down
    float width = 0, height = 0; // the packed image, before any turn
    int degrees = 0;             // the image is stored turned this far counter-clockwise (0, 90, 180, 270)
    float offsetX = 0, offsetY = 0;               // of the packed image within the original, from its lower left
    float originalWidth = 0, originalHeight = 0;  // before whitespace was trimmed

    // The rectangle the image takes up on the page (width and height
    // swapped when it is turned a quarter).
    Rect pageRect() const;
    // Page pixels of the image's lower-left, lower-right, upper-right and
    // upper-left corners, in that order.
    std::array<Vec2, 4> pageCorners() const;
};

class Atlas {
public:
    // Reads an atlas file (through eng::Files). A missing or unreadable
    // file logs one line and gives null; regions with bad numbers are
    // skipped, with one line.
    static std::unique_ptr<Atlas> loadFile(const std::string& path);
    // The same on bytes, without logging: null with a reason when the bytes
    // are not an atlas. `folder` is put in front of the page names.
    static std::unique_ptr<Atlas> parse(const char* data, size_t size, const std::string& folder, std::string& reason);
    Atlas(const Atlas&) = delete;   // its regions point back at it
    Atlas& operator=(const Atlas&) = delete;

    const std::vector<AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    const AtlasRegion* findRegion(const std::string& name) const;   // the first of that name
    int skippedRegions() const { return skipped_; }

    // The page's texture; the shared empty texture (with one log line from
    // the cache) when the image is missing. Never null.
    TexturePtr pageTexture(int page) const;

private:
    Atlas() = default;

    std::vector<AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, size_t> byName_;
    int skipped_ = 0;
    mutable std::vector<TexturePtr> textures_;
};

} // namespace eng::skel
