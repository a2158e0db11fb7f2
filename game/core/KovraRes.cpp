// The asset factory and the skeleton cache of KovraRes: pictures, buttons,
// labels and texture packs from names under the resources path, and the
// process-wide cache of preloaded skeletons. Main thread only.
#include "core/KovraRes.h"

#include <string>
#include <utility>
#include <vector>

#include "core/GlobalVar.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/log.h"
#include "eng/particles.h"
#include "eng/settings.h"
#include "eng/skel/atlas.h"
#include "eng/skel/attachment_loader.h"
#include "eng/skel/json_reader.h"
#include "eng/skel/skeleton_data.h"
#include "eng/skel/skeleton_node.h"
#include "eng/sprite.h"
#include "eng/sprite3d.h"
#include "eng/texture_cache.h"

// Frame-name mode is the start value, so a name passed with fromFile false finds its picture only
// after loadTexturePack has brought in the pack that holds it.
int KovraRes::mode = 1;
// Read each time a path is built. A texture pack is found again by its full path, so the flag has
// to keep its value between loadTexturePack and the matching unloadTexturePack.
bool KovraRes::USING_DOUBLE_RESOURCES = false;
// Growing the vector moves the entries but not the skeleton data they point to, so a data pointer
// handed out stays good until its own entry is unloaded.
std::vector<KovraRes::preloadedSkeletonData> KovraRes::preloadPool;

namespace {

// Shared by press and getButtonPosition: the shrink and the offset must use the same factor, or
// the pressed image drifts off its anchor point.
constexpr float kPressedScale = 0.9f;
// Marks "use the skeleton's own name for the atlas". The header spells the same text as a default
// argument, so the two must change together.
const char* const kSameAsJson = "samadenganjson";

// Every capability code other than 1 gives "hd_res/".
std::string densityFolder() { return GlobalVar::jniGetDeviceCapabilityCode() == 1 ? "sd_res/" : "hd_res/"; }

// The file way: the density folder when in use, then the resources path.
std::string filePath(std::string name) {
    // The density folder goes in front of the whole name, including any "gfx/" or "tpack/" a
    // caller has added: with respath "R/" and code 1, "gfx/a.png" becomes "R/sd_res/gfx/a.png".
    if (KovraRes::USING_DOUBLE_RESOURCES) name = densityFolder() + name;
    return KovraRes::respath + name;
}

// The missing file is logged and the archive unpacked again at the next start.
void markMissing(const std::string& path) {
    eng::logf("HILANG %s", path.c_str());
    // Only the setting changes; the current run goes on without the file.
    eng::Settings::setBool("assetLoaded", false);
}

// The pressed look: grey, shrunk towards the point the anchor code names.
void press(eng::Sprite* sprite, int anchor) {
    sprite->setColor(eng::Color3B::gray());
    sprite->setScale(kPressedScale);
    // getButtonPosition applies the 0.9 to the content size itself, so it counts on a size that
    // does not already include the scale set above.
    sprite->setPosition(KovraRes::getButtonPosition(sprite, anchor));
}

// Carries the three sprites from buttonImages to the menu item. The pointers are plain, so
// dropping the struct releases nothing.
struct ButtonImages {
    eng::Sprite* normal;
    eng::Sprite* selected;
    eng::Sprite* disabled;
};

// Builds the images for the buttons that derive their pressed look. With invert the normal image
// gets that look, the selected one stays as made, and greyDisabled is not consulted, so the
// disabled image keeps its colours.
ButtonImages buttonImages(const std::string& normal, const std::string& disabled, int anchor, int fromFile,
                          bool invert, bool greyDisabled) {
    const bool file = fromFile != 0;
    // The normal picture is made twice because press changes the sprite it is given; one shared
    // sprite would show the pressed look in both states.
    ButtonImages b{KovraRes::createSprite(normal, file), KovraRes::createSprite(normal, file),
                   KovraRes::createSprite(disabled, file)};
    if (invert) {
        press(b.normal, anchor);
    } else {
        press(b.selected, anchor);
        if (greyDisabled) b.disabled->setColor(eng::Color3B::gray());
    }
    return b;
}

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is never scanned.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The length test has to come first: for a shorter string the unsigned subtraction would wrap
// round and compare would throw.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The file name without its folder and extension, as skeleton data is named.
std::string stem(const std::string& path) {
    // The folder is cut off before the dot is looked for, so a dot in a folder name is not taken
    // for an extension. "R/v1.2/hero.idle.json" gives "hero.idle".
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Both name rules.
std::string skeletonName(const std::string& name) {
    // "hero", "hero.json" and "spine/hero.atlas" all become "spine/hero", which is the form the
    // cache entries are named in.
    return KovraRes::_removeSpExtensionIfExist(KovraRes::_setSpineDirIfNotExist(name));
}

} // namespace

// --- sprites -----------------------------------------------------------------

eng::Sprite* KovraRes::createSprite(const std::string& name, bool fromFile) {
    std::string fileName = name;
    if (!fromFile) {
        // A frame name is passed on as it stands: no resources path, no density folder, and a miss
        // does not touch "assetLoaded".
        if (mode == 1) return eng::Sprite::createWithSpriteFrameName(name);   // the engine logs a missing frame
        if (mode != 0) {
            eng::logf("KovraRes::createSprite : no picture by frame name in mode %d: %s", mode, name.c_str());
            // An empty sprite instead of null, because buttonImages tints and scales the result
            // without testing it.
            return eng::Sprite::create();
        }
        fileName = "gfx/" + name;
    }
    const std::string path = filePath(fileName);
    if (!eng::Files::exists(path)) markMissing(path);
    return eng::Sprite::create(path);
}

// Follows the name rules of createSprite but never marks a file as missing.
void KovraRes::initSprite(eng::Sprite* sprite, const std::string& name, bool fromFile) {
    if (!sprite) {
        eng::logf("KovraRes::initSprite : no sprite for %s", name.c_str());
        return;
    }
    if (!fromFile) {
        if (mode == 1) {
            sprite->initWithSpriteFrameName(name);
            return;
        }
        // In the other modes the sprite keeps what it was showing, and nothing is logged.
        if (mode != 0) return;
        sprite->initWithFile(filePath("gfx/" + name));
        return;
    }
    sprite->initWithFile(filePath(name));
}

// --- 3D models ------------------------------------------------------------------

namespace {
// noDensity leaves out the density folder even while USING_DOUBLE_RESOURCES is set.
std::string modelPath(const std::string& name, bool noDensity) {
    if (noDensity) return KovraRes::respath + name;
    return filePath(name);
}
} // namespace

eng::Sprite3D* KovraRes::createSprite3D(const std::string& name, bool noDensity) {
    const std::string path = modelPath(name, noDensity);
    if (!eng::Files::exists(path)) markMissing(path);
    return eng::Sprite3D::create(path);
}

void KovraRes::initSprite3D(eng::Sprite3D* sprite, const std::string& name) {
    if (!sprite) {
        eng::logf("KovraRes::initSprite3D : no sprite for %s", name.c_str());
        return;
    }
    // There is no noDensity choice here: while density folders are in use, the model is looked for
    // inside one.
    sprite->initWithFile(filePath(name));
}

void KovraRes::setSprite3DTexture(eng::Sprite3D* sprite, const std::string& name) {
    if (!sprite) {
        eng::logf("KovraRes::setSprite3DTexture : no sprite for %s", name.c_str());
        return;
    }
    sprite->setTexture(filePath(name));
}

void KovraRes::setMeshTexture(eng::Mesh* mesh, const std::string& name) {
    if (!mesh) {
        eng::logf("KovraRes::setMeshTexture : no mesh for %s", name.c_str());
        return;
    }
    mesh->setTexture(filePath(name));
}

// --- buttons -------------------------------------------------------------------

eng::ImageMenuItem* KovraRes::createButton(const std::string& normal, const std::string& disabled,
                                           eng::MenuItem::Callback callback, int anchor, int fromFile, bool invert) {
    ButtonImages b = buttonImages(normal, disabled, anchor, fromFile, invert, true);
    return eng::ImageMenuItem::create(b.normal, b.selected, b.disabled, std::move(callback));
}

eng::ImageMenuItem* KovraRes::createButton(const std::string& image, eng::MenuItem::Callback callback, int anchor,
                                           int fromFile) {
    // The same picture serves all three states; buttonImages sets them apart by tint and scale.
    return createButton(image, image, std::move(callback), anchor, fromFile, false);
}

eng::ImageMenuItem* KovraRes::createButton(const std::string& image, int anchor, int fromFile) {
    // The item gets a callback that does nothing rather than none at all.
    return createButton(image, image, [](eng::Node*) {}, anchor, fromFile, false);
}

eng::ImageMenuItem* KovraRes::createButton(const std::string& normal, const std::string& selected,
                                           const std::string& disabled, eng::MenuItem::Callback callback,
                                           int fromFile) {
    // Does not go through buttonImages, so the selected picture has to show the pressed look by
    // itself.
    const bool file = fromFile != 0;
    return eng::ImageMenuItem::create(createSprite(normal, file), createSprite(selected, file),
                                      createSprite(disabled, file), std::move(callback));
}

void KovraRes::initButton(eng::ImageMenuItem* item, const std::string& image, eng::MenuItem::Callback callback,
                          int anchor, int fromFile) {
    if (!item) {
        eng::logf("KovraRes::initButton : no item for %s", image.c_str());
        return;
    }
    // The last argument leaves the disabled image untinted, so it looks just like the normal one.
    // The one-image createButton greys it instead.
    ButtonImages b = buttonImages(image, image, anchor, fromFile, false, false);
    item->setImages(b.normal, b.selected, b.disabled, std::move(callback));
}

void KovraRes::initButton(eng::ImageMenuItem* item, const std::string& normal, const std::string& disabled,
                          eng::MenuItem::Callback callback, int anchor, int fromFile, bool invert) {
    // Tested before any sprite is made; without an item the callback is simply dropped.
    if (!item) {
        eng::logf("KovraRes::initButton : no item for %s", normal.c_str());
        return;
    }
    ButtonImages b = buttonImages(normal, disabled, anchor, fromFile, invert, true);
    item->setImages(b.normal, b.selected, b.disabled, std::move(callback));
}

eng::Vec2 KovraRes::getButtonPosition(eng::Node* sprite, int anchor) {
    if (!sprite) return {};
    const float w = sprite->getContentSize().width, h = sprite->getContentSize().height;
    // The room left over by the shrink. A 200 by 100 image leaves 20 by 10: code 0 splits it
    // evenly and gives (10, 5), code 2 puts all of it left and below, (20, 10), so the image sits
    // in the top right corner.
    const float dw = w - kPressedScale * w, dh = h - kPressedScale * h;
    switch (anchor) {
    case 0: return {dw / 2, dh / 2};
    case 1: return {dw / 2, dh};
    case 2: return {dw, dh};
    case 3: return {dw, dh / 2};
    case 4: return {dw, 0};
    case 5: return {dw / 2, 0};
    case 6: return {0, 0};
    case 7: return {0, dh / 2};
    default: return {0, dh};
    }
}

// --- labels ----------------------------------------------------------------------

eng::Label* KovraRes::createLabelTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                     eng::Size box, eng::TextHAlign h, eng::TextVAlign v) {
    // Fonts lie straight under the resources path, so the density folder is not used for them.
    return eng::Label::createTtf(text, respath + fontFile, fontSize, box, h, v);
}

eng::Label* KovraRes::createLabelTTF(const eng::FontConfig& config, const std::string& text, eng::TextHAlign h,
                                     int maxLineWidth) {
    // Works on a copy because the caller's config must keep its relative path; otherwise a second
    // use would put the resources path in front twice.
    eng::FontConfig font = config;
    font.fontPath = respath + config.fontPath;
    return eng::Label::createTtf(font, text, h, static_cast<float>(maxLineWidth));
}

eng::Label* KovraRes::createLabelSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                            eng::Size box, eng::TextHAlign h, eng::TextVAlign v) {
    return eng::Label::createSystemFont(text, respath + fontName, fontSize, box, h, v);
}

// --- texture packs -------------------------------------------------------------------

void KovraRes::loadTexturePack(const std::string& name) {
    if (mode != 1) return;
    const std::string base = filePath("tpack/" + name);
    // Only the .plist is tested, and the path is logged without an extension. A .png missing on
    // its own does not set "assetLoaded" to false.
    if (!eng::Files::exists(base + ".plist")) markMissing(base);
    // A missing pack still goes to the engine, whose loader reports it.
    if (!eng::FrameCache::isLoaded(base + ".plist")) eng::FrameCache::addPack(base + ".plist", base + ".png");
}

void KovraRes::unloadTexturePack(const std::string& name) {
    if (mode != 1) return;
    const std::string plist = filePath("tpack/" + name) + ".plist";
    if (eng::FrameCache::isLoaded(plist)) eng::FrameCache::removePack(plist);
}

// --- other textures ----------------------------------------------------------------------

void KovraRes::setParticleTexture(eng::ParticleEmitter* particles, const std::string& name, bool fromFile) {
    if (!particles) {
        eng::logf("KovraRes::setParticleTexture : no particle system for %s", name.c_str());
        return;
    }
    if (!fromFile && mode == 1) {
        // This sprite is made only to read the frame's texture and rectangle; it is never added to
        // a node.
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
        particles->setTexture(sprite->getTexture(), sprite->getSpriteFrame()->rect);
        return;
    }
    // In the other modes a frame name leaves the emitter's texture as it was.
    if (!fromFile && mode != 0) return;
    particles->setTexture(eng::TextureCache::add(filePath(fromFile ? name : "gfx/" + name)));
}

eng::SpriteFramePtr KovraRes::getSpriteFrameWithAdditionalRect(const std::string& name, eng::Rect r) {
    auto part = std::make_shared<eng::SpriteFrame>();
    part->name = name;
    if (mode == 1) {
        eng::SpriteFramePtr whole = eng::FrameCache::frame(name);   // logs a missing frame
        if (!whole) whole = eng::FrameCache::emptyFrame();
        part->texture = whole->texture;
        // r is moved by the frame's corner in the pack: a frame at (100, 40) with r at (8, 4)
        // gives (108, 44). r is not clipped, so one larger than the frame reaches into
        // neighbouring pictures.
        part->rect = eng::Rect(whole->rect.minX() + r.minX(), whole->rect.minY() + r.minY(), r.size.width,
                               r.size.height);
    } else if (mode == 0) {
        // The name is used as a path directly under respath, so it must carry any folder itself.
        part->texture = eng::TextureCache::add(respath + name);
        part->rect = r;
    } else {
        // The caller has to test for this null; a missing frame in mode 1 gives a part of the
        // empty frame instead.
        return nullptr;
    }
    part->originalSize = r.size;
    return part;
}

// --- skeleton cache ---------------------------------------------------------------------

KovraRes::preloadedSkeletonData::preloadedSkeletonData() = default;
// Defined here because the header only declares the skeleton types, and unique_ptr needs them
// complete to delete them. A moved-from entry holds three null pointers, so destroying it frees
// nothing.
KovraRes::preloadedSkeletonData::preloadedSkeletonData(preloadedSkeletonData&&) noexcept = default;
// Erasing from the pool moves later entries down through this operator, which frees the
// overwritten members in the order they are declared. The struct must therefore keep data before
// loader before atlas.
KovraRes::preloadedSkeletonData& KovraRes::preloadedSkeletonData::operator=(preloadedSkeletonData&&) noexcept =
    default;
// Left to themselves the members would go in reverse order, atlas first. Unloading here empties
// them in the right order beforehand.
KovraRes::preloadedSkeletonData::~preloadedSkeletonData() { _unloadSkeletonData(*this); }

// The slash is part of the test: "spineboy" becomes "spine/spineboy".
std::string KovraRes::_setSpineDirIfNotExist(std::string name) {
    if (startsWith(name, "spine/")) return name;
    return "spine/" + name;
}

std::string KovraRes::_removeSpExtensionIfExist(std::string name) {
    // The length tests keep a name that is nothing but an extension from becoming empty. Only one
    // ending goes: "hero.atlas.json" becomes "hero.atlas".
    if (name.size() > 5 && endsWith(name, ".json")) name.resize(name.size() - 5);
    else if (name.size() > 6 && endsWith(name, ".atlas")) name.resize(name.size() - 6);
    return name;
}

const eng::skel::SkeletonData* KovraRes::preloadSkeletonData(const std::string& jsonName,
                                                             const std::string& atlasName, float scale) {
    // The entry is named after the skeleton alone; atlas and scale are not part of the key.
    // Nothing looks for an existing entry, so a repeated call adds a second one that lookups by
    // name do not reach while the first is there.
    const std::string cacheName = skeletonName(jsonName);
    const std::string jsonPath = respath + cacheName + ".json";
    const std::string atlasPath = respath + skeletonName(atlasName) + ".atlas";

    // Read here on bytes, so that a skeleton that cannot be read gives
    // exactly one line, and no entry: nodes made from an entry need its data.
    auto fail = [&](const std::string& why) -> const eng::skel::SkeletonData* {
        eng::logf("KovraRes::preloadSkeletonData : %s not cached: %s", cacheName.c_str(), why.c_str());
        return nullptr;
    };
    std::vector<uint8_t> bytes;
    // The atlas comes first because the attachment loader is built on it, and the JSON reader on
    // the loader.
    if (!eng::Files::readBytes(atlasPath, bytes)) return fail("missing atlas " + atlasPath);
    std::string reason;
    const size_t slash = atlasPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : atlasPath.substr(0, slash + 1);
    std::unique_ptr<eng::skel::Atlas> atlas =
        eng::skel::Atlas::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), folder, reason);
    if (!atlas) return fail("unreadable atlas " + atlasPath + " (" + reason + ")");

    // Loader and atlas are on the heap, so moving their owners into the entry and the pool leaves
    // both at the same address.
    auto loader = std::make_unique<eng::skel::AttachmentLoader>(*atlas);
    eng::skel::JsonReader reader(*loader);
    // Must be set before readData: the scale goes into the data as it is read, and nodes made from
    // the cache cannot change it later.
    reader.setScale(scale);
    // The buffer is used again for the JSON, which is possible only because the atlas has already
    // been parsed.
    bytes.clear();
    if (!eng::Files::readBytes(jsonPath, bytes)) return fail("missing skeleton file " + jsonPath);
    std::unique_ptr<eng::skel::SkeletonData> data =
        reader.readData(reinterpret_cast<const char*>(bytes.data()), bytes.size(), stem(jsonPath));
    if (!data) return fail("unreadable skeleton file " + jsonPath + " (" + reader.error() + ")");
    // Skipped parts are reported but do not fail the load; the skeleton is still cached without
    // them.
    if (atlas->skippedRegions() > 0 || reader.skipped() > 0)
        eng::logf("KovraRes::preloadSkeletonData : %s: %d atlas entries and %d skeleton parts skipped",
                  cacheName.c_str(), atlas->skippedRegions(), reader.skipped());

    // The pool is touched only from here on, after every step that can fail, so a failed load
    // leaves it as it was.
    preloadedSkeletonData entry;
    entry.name = cacheName;
    entry.skeletonData = std::move(data);
    entry.attachmentLoader = std::move(loader);
    entry.atlas = std::move(atlas);
    preloadPool.push_back(std::move(entry));
    // Taken from the pool because the local owners were emptied by the moves above.
    return preloadPool.back().skeletonData.get();
}

const eng::skel::SkeletonData* KovraRes::preloadSkeletonData(const std::string& name, float scale) {
    return preloadSkeletonData(name, name, scale);
}

const eng::skel::SkeletonData* KovraRes::getPreloadedSkeletonDataByName(const std::string& name) {
    const std::string wanted = skeletonName(name);
    for (const preloadedSkeletonData& entry : preloadPool)
        if (entry.name == wanted) return entry.skeletonData.get();
    return nullptr;
}

eng::skel::SkeletonNode* KovraRes::createSkeletonByDataName(const std::string& name, float scale,
                                                            const std::string& atlasName) {
    // Matters only when the skeleton is not cached; a cached one keeps the atlas it was preloaded
    // with.
    const std::string atlas = atlasName == kSameAsJson ? name : atlasName;
    // Cached data keeps the scale it was read with.
    if (const eng::skel::SkeletonData* data = getPreloadedSkeletonDataByName(name))
        return eng::skel::SkeletonNode::createWithData(data);
    // Nothing is added to the pool on this path, so the next call for the same name comes this way
    // again.
    const std::string jsonBase = respath + skeletonName(name);
    const std::string atlasBase = respath + skeletonName(atlas);
    eng::logf("Info : KovraRes::createSkeletonByDataName : %s created without preload", jsonBase.c_str());
    // Files that cannot be read give an empty node the caller can still use.
    return eng::skel::SkeletonNode::createWithFiles(jsonBase + ".json", atlasBase + ".atlas", scale);
}

void KovraRes::initSkeletonByDataName(eng::skel::SkeletonNode* node, const std::string& name, float scale,
                                      const std::string& atlasName) {
    if (!node) {
        eng::logf("KovraRes::initSkeletonByDataName : no node for %s", name.c_str());
        return;
    }
    const std::string atlas = atlasName == kSameAsJson ? name : atlasName;
    if (const eng::skel::SkeletonData* data = getPreloadedSkeletonDataByName(name)) {
        node->initWithData(data);
        return;
    }
    // Reads the same files as createSkeletonByDataName, without its "Info" line.
    node->initWithFiles(respath + skeletonName(name) + ".json", respath + skeletonName(atlas) + ".atlas", scale);
}

// Nodes made from the data of an entry must be gone before it is unloaded.
void KovraRes::unloadSkeletonDataByName(const std::string& name) {
    // Entries are stored without an extension, so "hero" and "spine/hero" find one while
    // "hero.json" does not.
    const std::string wanted = _setSpineDirIfNotExist(name);
    for (auto it = preloadPool.begin(); it != preloadPool.end(); ++it) {
        if (it->name == wanted) {
            preloadPool.erase(it);   // the entry's destructor disposes it
            // Leaves at once, since the erase has made the iterator invalid. Only the first match
            // goes, so a name preloaded twice needs two calls.
            return;
        }
    }
}

// Picks the exact entry when several share a name. A pointer that belongs to no entry changes
// nothing.
void KovraRes::unloadSkeletonData(const eng::skel::SkeletonData* data) {
    for (auto it = preloadPool.begin(); it != preloadPool.end(); ++it) {
        if (it->skeletonData.get() == data) {
            preloadPool.erase(it);
            return;
        }
    }
}

// Every data pointer handed out earlier is dead after this, so all nodes made from cached data
// must be gone first.
void KovraRes::unloadAllSkeletonData() { preloadPool.clear(); }

// Frees the users before what they use. Called on an entry still in the pool, it leaves the name
// behind with null data, and a lookup would stop there and return null.
void KovraRes::_unloadSkeletonData(preloadedSkeletonData& entry) {
    entry.skeletonData.reset();
    entry.attachmentLoader.reset();
    entry.atlas.reset();
}
