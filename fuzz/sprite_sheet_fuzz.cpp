// The texture-pack (property-list sprite sheet) reader on arbitrary bytes:
// never a crash, and every frame it hands out has usable numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "eng/sprite_sheet.h"

namespace {
bool usable(float v) { return std::isfinite(v) && v >= 0; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::SpriteSheet sheet;
    std::string reason;
    if (!eng::parseSpriteSheet(reinterpret_cast<const char*>(data), size, sheet, reason)) {
        if (reason.empty() || !sheet.frames.empty()) std::abort();
        return 0;
    }
    if (sheet.format < 1 || sheet.format > 3 || sheet.skipped < 0) std::abort();
    for (const eng::SheetFrame& f : sheet.frames) {
        if (f.name.empty() || !usable(f.rect.origin.x) || !usable(f.rect.origin.y) || !usable(f.rect.size.width) ||
            !usable(f.rect.size.height) || !usable(f.originalSize.width) || !usable(f.originalSize.height) ||
            !std::isfinite(f.offset.x) || !std::isfinite(f.offset.y))
            std::abort();
    }
    return 0;
}
