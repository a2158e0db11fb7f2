// The text-atlas reader on arbitrary bytes: never a crash, and every region
// it hands out lies on a page of its atlas with usable numbers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eng/skel/atlas.h"

namespace {
// Zero passes; NaN fails through isfinite. Offsets are tested for finiteness alone below, as they
// may be negative.
bool usable(float v) { return std::isfinite(v) && v >= 0; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    auto atlas = eng::skel::Atlas::parse(reinterpret_cast<const char*>(data), size, "pages/", reason);
    if (!atlas) {
        // A refusal must say why; an accepted atlas must hold at least one page and one region.
        if (reason.empty()) std::abort();
        return 0;
    }
    if (atlas->pages().empty() || atlas->regions().empty() || atlas->skippedRegions() < 0) std::abort();
    for (const eng::skel::AtlasRegion& r : atlas->regions()) {
        // This range check comes first because r.page indexes pages() below.
        if (r.atlas != atlas.get() || r.page < 0 || static_cast<size_t>(r.page) >= atlas->pages().size()) std::abort();
        if (!usable(r.x) || !usable(r.y) || !usable(r.width) || !usable(r.height) || !usable(r.originalWidth) ||
            !usable(r.originalHeight) || !std::isfinite(r.offsetX) || !std::isfinite(r.offsetY))
            std::abort();
        // Leaves 0, 90, 180 and 270.
        if (r.degrees % 90 != 0 || r.degrees < 0 || r.degrees >= 360) std::abort();
        const eng::skel::AtlasPage& page = atlas->pages()[r.page];
        eng::Rect on = r.pageRect();
        // A page size of 0 skips the check on that axis; with width 256, a right edge at 257
        // aborts.
        if ((page.width > 0 && on.maxX() > page.width) || (page.height > 0 && on.maxY() > page.height)) std::abort();
        if (atlas->findRegion(r.name) == nullptr) std::abort();
    }
    return 0;
}
