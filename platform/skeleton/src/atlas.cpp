/*
 * Reads a text atlas into pages and regions and works out where each image lies on its page.
 * loadFile fetches the bytes and logs, while parse does the reading in two steps: it walks the
 * lines, filling the current page or a Pending region, then checks the regions and keeps the
 * usable ones. The check waits until the end because a region's fields come on separate lines in
 * any order. Textures are fetched later, when pageTexture is asked for a page.
 */
#include "eng/skel/atlas.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "eng/files.h"
#include "eng/log.h"
#include "eng/texture_cache.h"

namespace eng::skel {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// "a, b[, c, d]": exactly `want` finite numbers.
bool numbers(std::string_view text, float* out, int want) {
    int got = 0;
    while (true) {
        size_t comma = text.find(',');
        std::string_view part = trim(text.substr(0, comma));
        // Testing got before the write keeps a surplus number from running past the caller's
        // array. An empty part fails as well, so "4, 8," is refused when two numbers are wanted.
        if (got == want || part.empty()) return false;
        float v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // from_chars stops at the first character it cannot use, so end must reach the end of the
        // part: "12px" yields 12 but is refused here. It also accepts "inf" and "nan", which
        // isfinite turns away.
        if (ec != std::errc() || end != part.data() + part.size() || !std::isfinite(v)) return false;
        out[got++] = v;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return got == want;
}

bool degreesOf(std::string_view v, int& out) {
    if (v == "true") return out = 90, true;
    if (v == "false") return out = 0, true;
    int d = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // Only 0, 90, 180 and 270 pass, since pageRect and pageCorners work in whole quarter turns. On
    // failure out keeps its old value.
    if (ec != std::errc() || end != v.data() + v.size() || d % 90 != 0 || d < 0 || d >= 360) return false;
    out = d;
    return true;
}

// A region as read, before it is checked.
struct Pending {
    AtlasRegion region;
    // Zero is a valid coordinate or size, so these flags, not the values, tell whether a field was
    // given. Once set, bad stays set and drops the region at the end.
    bool hasPosition = false, hasSize = false, hasOriginal = false, bad = false;
};

bool usable(const Pending& p, const AtlasPage& page) {
    const AtlasRegion& r = p.region;
    if (p.bad || !p.hasPosition || !p.hasSize) return false;
    if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.originalWidth < 0 || r.originalHeight < 0) return false;
    // The renderer reads the page within these bounds.
    Rect on = r.pageRect();
    // A page size of 0 means none was given, so that side goes unchecked.
    if (page.width > 0 && on.maxX() > page.width) return false;
    if (page.height > 0 && on.maxY() > page.height) return false;
    return true;
}

} // namespace

Rect AtlasRegion::pageRect() const {
    bool quarter = degrees == 90 || degrees == 270;
    // A 30 x 40 image stored at 90 degrees takes up 40 x 30 on the page; at 180 width and height
    // stay as they are.
    return Rect(x, y, quarter ? height : width, quarter ? width : height);
}

std::array<Vec2, 4> AtlasRegion::pageCorners() const {
    Rect r = pageRect();
    // The page's corners in the same turning order as the image's (lower
    // left, lower right, upper right, upper left on screen; y grows down on
    // the page). Turning the image a quarter counter-clockwise moves each
    // of its corners one place along.
    const Vec2 page[4] = {{r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, {r.maxX(), r.minY()}, {r.minX(), r.minY()}};
    // Example: x 10, y 20, 30 x 40, turned 90. The page rectangle runs from (10, 20) to (50, 50)
    // and k is 1, so the image's lower left is page[1], (50, 50), and its lower right is page[2],
    // (50, 20). The & 3 wraps the index past the last corner.
    int k = (degrees / 90) & 3;
    return {page[k], page[(k + 1) & 3], page[(k + 2) & 3], page[(k + 3) & 3]};
}

std::unique_ptr<Atlas> Atlas::parse(const char* data, size_t size, const std::string& folder, std::string& reason) {
    if (size == 0) {
        reason = "empty";
        return nullptr;
    }
    if (std::memchr(data, 0, size)) {
        reason = "not text";
        return nullptr;
    }
    std::string_view text(data, size);
    // A UTF-8 byte order mark would otherwise become part of the first page's name.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    std::unique_ptr<Atlas> atlas(new Atlas());
    std::vector<Pending> pending;
    bool pageNext = true;      // a name after a blank line (or at the start) is a page
    bool inRegion = false;
    int stray = 0;             // fields before any page

    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = trim(text.substr(0, nl));
        // The last line may lack a newline; taking the whole rest then empties text and ends the
        // loop.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);

        if (line.empty()) {
            pageNext = true;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            if (pageNext) {
                AtlasPage page;
                page.name = std::string(line);
                page.path = folder + page.name;
                atlas->pages_.push_back(std::move(page));
                pageNext = false;
                inRegion = false;
            } else {
                Pending p;
                p.region.name = std::string(line);
                // Never -1: pageNext starts out true, so the first name read is a page.
                p.region.page = static_cast<int>(atlas->pages_.size()) - 1;
                pending.push_back(std::move(p));
                inRegion = true;
            }
            continue;
        }
        std::string_view key = trim(line.substr(0, colon)), value = trim(line.substr(colon + 1));
        if (atlas->pages_.empty()) {
            ++stray;
            continue;
        }
        float v[4];
        if (!inRegion) {
            AtlasPage& page = atlas->pages_.back();
            if (key == "size") {
                // The range check also keeps the casts to int valid. A refused size leaves the
                // page at its old one and counts as a bad entry.
                if (numbers(value, v, 2) && v[0] >= 0 && v[1] >= 0 && v[0] <= 65536 && v[1] <= 65536) {
                    page.width = static_cast<int>(v[0]);
                    page.height = static_cast<int>(v[1]);
                } else {
                    ++stray;
                }
            }
            continue;   // format, filter, repeat, pma, scale: not needed
        }
        // inRegion is set only after a push, so pending is not empty here.
        Pending& p = pending.back();
        AtlasRegion& r = p.region;
        if (key == "xy" || key == "offset" || key == "size" || key == "orig") {
            if (!numbers(value, v, 2)) {
                p.bad = true;
                continue;
            }
            if (key == "xy") r.x = v[0], r.y = v[1], p.hasPosition = true;
            else if (key == "size") r.width = v[0], r.height = v[1], p.hasSize = true;
            else if (key == "orig") r.originalWidth = v[0], r.originalHeight = v[1], p.hasOriginal = true;
            else r.offsetX = v[0], r.offsetY = v[1];
        } else if (key == "bounds" || key == "offsets") {
            if (!numbers(value, v, 4)) {
                p.bad = true;
                continue;
            }
            if (key == "bounds") {
                r.x = v[0], r.y = v[1], r.width = v[2], r.height = v[3];
                p.hasPosition = p.hasSize = true;
            } else {
                r.offsetX = v[0], r.offsetY = v[1], r.originalWidth = v[2], r.originalHeight = v[3];
                p.hasOriginal = true;
            }
        } else if (key == "rotate") {
            if (!degreesOf(value, r.degrees)) p.bad = true;
        }
        // index, split, pad and the rest: not needed
    }

    if (atlas->pages_.empty()) {
        reason = "no pages";
        return nullptr;
    }
    for (Pending& p : pending) {
        // Without an original size the image counts as untrimmed. This needs the final width and
        // height, so it waits until the lines are read.
        if (!p.hasOriginal) {
            p.region.originalWidth = p.region.width;
            p.region.originalHeight = p.region.height;
        }
        if (!usable(p, atlas->pages_[p.region.page])) {
            ++atlas->skipped_;
            continue;
        }
        // emplace keeps the first region of a repeated name, though later ones still enter
        // regions_. It must run before the push, which moves the name away and changes the size
        // used as index.
        atlas->byName_.emplace(p.region.name, atlas->regions_.size());
        atlas->regions_.push_back(std::move(p.region));
    }
    if (atlas->regions_.empty()) {
        reason = atlas->skipped_ ? "no usable regions" : "no regions";
        return nullptr;
    }
    // Added only now, so that the reason above depends on dropped regions alone.
    atlas->skipped_ += stray;
    // The atlas lives on the heap, so this address stays good when the unique_ptr is handed on.
    for (AtlasRegion& r : atlas->regions_) r.atlas = atlas.get();
    // One empty slot per page, which pageTexture indexes without checking this vector's size.
    atlas->textures_.resize(atlas->pages_.size());
    return atlas;
}

std::unique_ptr<Atlas> Atlas::loadFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!Files::readBytes(path, bytes)) {
        log("skeleton: missing atlas " + path);
        return nullptr;
    }
    size_t slash = path.find_last_of('/');
    // "ui/hero.atlas" gives "ui/"; a path without a slash gives an empty folder.
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string reason;
    auto atlas = parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), folder, reason);
    if (!atlas) {
        log("skeleton: unreadable atlas " + path + " (" + reason + ")");
        return nullptr;
    }
    if (atlas->skipped_ > 0)
        log("skeleton: atlas " + path + ": " + std::to_string(atlas->skipped_) + " bad entries skipped");
    return atlas;
}

const AtlasRegion* Atlas::findRegion(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

TexturePtr Atlas::pageTexture(int page) const {
    if (page < 0 || static_cast<size_t>(page) >= pages_.size()) return TextureCache::empty();
    TexturePtr& t = textures_[page];
    // The slot keeps the texture, so later calls for this page skip the cache lookup.
    if (!t) t = TextureCache::add(pages_[page].path);
    return t;
}

} // namespace eng::skel
