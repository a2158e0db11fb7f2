/*
 * Finds sprite frames by name among those loaded from sprite sheets. addPack parses a plist, gets
 * its texture and enters the frames and their aliases in g_frames; g_packs notes the names added
 * by that plist, so that removePack can take them out again. Frames are held by shared pointers,
 * so a holder keeps its frame after the pack is gone. One non-recursive mutex guards both maps.
 */
#include "eng/frame_cache.h"

#include <map>
#include <mutex>
#include <vector>

#include "eng/files.h"
#include "eng/log.h"
#include "eng/sprite_sheet.h"
#include "eng/texture_cache.h"

namespace eng {

namespace {

struct Entry {
    SpriteFramePtr frame;
    // Tells removePack whether the entry still belongs to the pack being removed.
    std::string pack;   // the plist it came from
};

std::mutex g_mutex;
std::map<std::string, std::vector<std::string>> g_packs;   // plist -> frame names it added
std::map<std::string, Entry> g_frames;

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    // Keeps the slash so that a file name can be appended: "ui/a.plist" gives "ui/", and "a.plist"
    // gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string defaultTexture(const std::string& plistPath, const SpriteSheet& sheet) {
    if (!sheet.textureFile.empty()) return folderOf(plistPath) + sheet.textureFile;
    auto dot = plistPath.find_last_of('.');
    auto slash = plistPath.find_last_of('/');
    // A dot counts as an extension only after the last slash: "ui/main.plist" gives "ui/main.png",
    // while "ui.v2/main" is kept whole and gives "ui.v2/main.png".
    std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? plistPath.substr(0, dot)
                                                                                                : plistPath;
    return stem + ".png";
}

} // namespace

bool FrameCache::addPack(const std::string& plistPath, const std::string& texturePath) {
    // Held during reading and parsing too, so two threads asking for the same pack load it once.
    std::lock_guard<std::mutex> lock(g_mutex);
    // A loaded pack counts as success, and a different texturePath is then ignored; call
    // removePack first to load it anew.
    if (g_packs.count(plistPath)) return true;

    std::vector<uint8_t> bytes;
    if (!Files::readBytes(plistPath, bytes)) {
        log("frames: missing sprite sheet " + plistPath);
        return false;
    }
    SpriteSheet sheet;
    std::string reason;
    if (!parseSpriteSheet(reinterpret_cast<const char*>(bytes.data()), bytes.size(), sheet, reason)) {
        log("frames: unreadable sprite sheet " + plistPath + " (" + reason + ")");
        return false;
    }
    if (sheet.skipped > 0)
        log("frames: " + plistPath + ": " + std::to_string(sheet.skipped) + " frame(s) with bad numbers skipped");

    // A missing picture still gives frames of the right sizes (on the empty
    // texture), so that layouts hold; the texture cache reports it.
    TexturePtr texture = TextureCache::add(texturePath.empty() ? defaultTexture(plistPath, sheet) : texturePath);

    // The pack is entered after the sheet has been parsed, so a missing or unreadable one leaves
    // nothing behind and can be tried again.
    std::vector<std::string>& names = g_packs[plistPath];
    for (SheetFrame& f : sheet.frames) {
        auto frame = std::make_shared<SpriteFrame>();
        frame->name = f.name;
        frame->texture = texture;
        frame->rect = f.rect;
        frame->rotated = f.rotated;
        frame->offset = f.offset;
        frame->originalSize = f.originalSize;
        // Replaces a frame of the same name from an earlier pack. That pack still lists the name,
        // and the replaced frame does not return when this pack is removed.
        g_frames[f.name] = Entry{frame, plistPath};
        names.push_back(f.name);
        for (const std::string& alias : f.aliases) {
            // An alias shares the frame object, so a frame found by its alias still carries the
            // main name.
            g_frames[alias] = Entry{frame, plistPath};
            names.push_back(alias);
        }
    }
    return true;
}

bool FrameCache::isLoaded(const std::string& plistPath) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_packs.count(plistPath) != 0;
}

void FrameCache::removePack(const std::string& plistPath) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto pack = g_packs.find(plistPath);
    if (pack == g_packs.end()) return;
    for (const std::string& name : pack->second) {
        // A name can be listed twice if the sheet repeats it; the second lookup then finds
        // nothing, which the test against end() covers.
        auto it = g_frames.find(name);
        // A later pack may have replaced the frame of the same name; keep that one.
        if (it != g_frames.end() && it->second.pack == plistPath) g_frames.erase(it);
    }
    g_packs.erase(pack);
}

void FrameCache::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_packs.clear();
    g_frames.clear();
}

SpriteFramePtr FrameCache::find(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_frames.find(name);
    return it == g_frames.end() ? nullptr : it->second.frame;
}

SpriteFramePtr FrameCache::frame(const std::string& name) {
    // find() takes and releases the lock itself, so locking here as well would deadlock.
    SpriteFramePtr f = find(name);
    if (!f) log("frames: no sprite frame named " + name);
    return f;
}

SpriteFramePtr FrameCache::emptyFrame() {
    // Made on the first call and shared from then on. It is not in g_frames, so clear() does not
    // affect it.
    static const SpriteFramePtr e = [] {
        auto f = std::make_shared<SpriteFrame>();
        f->texture = TextureCache::empty();
        return f;
    }();
    return e;
}

} // namespace eng
