#pragma once
// Sprite sheets: a shelf packer and the XML property-list frame list
// (format 2: frame, offset, rotated, sourceColorRect, sourceSize).
#include <optional>
#include <string>
#include <vector>

namespace kvtools {

struct SheetItem {
    std::string name;
    int width = 0, height = 0;
};

struct PlacedFrame {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
};

struct SheetLayout {
    int width = 0, height = 0;
    std::vector<PlacedFrame> frames;  // in the order of the items given
};

// Rows of frames, tallest first, with `padding` pixels around each frame.
// Tries sheet widths from 256 up to maxSide and keeps the smallest area
// whose height fits maxSide too. Nothing when a frame cannot fit at all.
std::optional<SheetLayout> packShelves(const std::vector<SheetItem>& items, int maxSide = 4096, int padding = 2);

// The frame list naming textureFile as its image; frames untrimmed and
// unrotated.
std::string sheetPlist(const SheetLayout& layout, const std::string& textureFile);

} // namespace kvtools
