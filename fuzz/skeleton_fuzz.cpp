// The skeleton JSON reader on arbitrary bytes, over a fixed atlas: never a
// crash, and the data it hands out has usable numbers (finite bounds,
// lengths of at least 0, drawable parts with finite corners on regions of
// the atlas, bones whose parents come first).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "eng/skel/json_reader.h"

namespace {

const char kAtlas[] =
    "\nchara.png\nsize: 512,512\nformat: RGBA8888\n"
    "body\n  rotate: false\n  xy: 2, 2\n  size: 200, 250\n  orig: 220, 260\n  offset: 10, 5\n"
    "head\n  rotate: true\n  xy: 210, 2\n  size: 160, 160\n"
    "a\n  bounds: 0, 300, 10, 10\n"
    "b\n  bounds: 20, 300, 10, 20\n  rotate: 270\n";

const eng::skel::Atlas& atlas() {
    static std::unique_ptr<eng::skel::Atlas> a = [] {
        std::string reason;
        return eng::skel::Atlas::parse(kAtlas, std::strlen(kAtlas), "", reason);
    }();
    if (!a) std::abort();
    return *a;
}

bool finite(eng::Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const eng::skel::AttachmentLoader loader(atlas());
    eng::skel::JsonReader reader(loader);
    // The first byte picks the scale, so that scaled lengths are exercised.
    float scale = size > 0 ? (data[0] % 8) * 0.25f : 1.0f;
    reader.setScale(scale);
    auto d = reader.readData(reinterpret_cast<const char*>(data), size, "fuzz");
    if (!d) {
        if (reader.error().empty()) std::abort();
        return 0;
    }
    if (d->scale() != scale || reader.skipped() < 0) std::abort();
    const eng::Rect& b = d->bounds();
    if (!std::isfinite(b.origin.x) || !std::isfinite(b.origin.y) || !std::isfinite(b.size.width) ||
        !std::isfinite(b.size.height))
        std::abort();
    for (size_t i = 0; i < d->bones().size(); ++i)
        if (d->bones()[i].parent >= static_cast<int>(i)) std::abort();
    for (const eng::skel::SlotData& s : d->slots())
        if (s.bone < 0 || static_cast<size_t>(s.bone) >= d->bones().size()) std::abort();
    for (const eng::skel::AnimationData& a : d->animations())
        if (!std::isfinite(a.duration) || a.duration < 0 || d->findAnimation(a.name) == nullptr) std::abort();
    for (const eng::skel::SetupPart& p : d->setupParts()) {
        if (p.slot < 0 || static_cast<size_t>(p.slot) >= d->slots().size()) std::abort();
        if (!p.attachment || !p.attachment->region || p.attachment->region->atlas != &atlas()) std::abort();
        for (eng::Vec2 c : p.corners)
            if (!finite(c)) std::abort();
    }
    return 0;
}
