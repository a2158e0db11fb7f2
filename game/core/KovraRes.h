#pragma once
// Static-only resource service: the resources path, the unpacking of the
// shipped resource archive, and (in its own section) the asset factory and
// the skeleton cache.
#include <atomic>
#include <functional>
#include <string>
#include <memory>
#include <vector>

// Asset factory and skeleton cache.
#include "eng/geometry.h"
#include "eng/label.h"
#include "eng/menu_item.h"
#include "eng/texture.h"

namespace eng {
class ParticleEmitter;
class Sprite;
class Sprite3D;
class Mesh;
namespace skel {
class Atlas;
class AttachmentLoader;
class SkeletonData;
class SkeletonNode;
}
}

class KovraRes {
public:
    // ------------------------------------------------------------------
    // Resources path and resource archive (KovraResArchive.cpp)
    // ------------------------------------------------------------------
    static const char* const ARCHIVE_ASSET;     // the scrambled, encrypted archive
    static const char* const PASSWORD_ASSET;    // completes the archive password
    static const char* const PREPARED_ARCHIVE;  // the archive without its marker, in the writable directory
    static const char* const SHIPPED_MARKER;    // configuration archive.marker (6 characters)
    static const char* const SHIPPED_PASSWORD;  // configuration archive.password (16 characters)
    static constexpr int MARKER_LENGTH = 6;
    static constexpr int MARKER_SCAN = 20000;   // start positions searched for the marker

    // The writable directory + "Resources/", kept in the user data under
    // "resourcespath"; 4 characters or fewer = not set.
    static std::string respath;

    // Progress of the unpacking worker. The worker writes them, the main
    // thread reads them each frame. Done and failed are stored last with
    // release order; exactly one of them ends an unpacking.
    static std::atomic<bool> unzDone;
    static std::atomic<int> unzTotal;
    static std::atomic<int> unzProcessed;
    static std::atomic<bool> unzFailed;
    // With a failure: it came from a full disk (written before unzFailed).
    static std::atomic<bool> unzNoSpace;

    // The resources path, loaded when not held. A stored path other than
    // the data folder's own Resources folder (the data folder moved, or the
    // file was changed) is replaced by that folder, stored, and logged once.
    static std::string getResourcesPath();
    // The writable directory + "Resources/": where the archive unpacks.
    static std::string dataResourcesPath();
    // True once this process replaced a stored resources path.
    static bool respathReplaced;
    // Fixes the resources path, prepares "dat.zip" and starts the worker.
    static void unzipResources();
    // The worker's body: unpacks every entry into the folder of zipPath.
    static bool unzipFile(const std::string& zipPath, bool removeZip, const std::string& password);
    static bool getUnzIsDone();
    static bool getUnzIsFailed();
    // "(done)" once the last entry has started, otherwise "(processed/total)".
    static std::string getUnzipProgress();
    // The folder part of a path: before its last slash or backslash.
    static std::string basename(const std::string& path);

    // Seams for tests. unzStarter starts the worker's job (empty: a detached
    // thread); unzEntryHook is called on the worker as entry i (from 1)
    // starts; waitForUnzip waits until no worker started here is running.
    using WorkerStarter = std::function<void(std::function<void()>)>;
    static WorkerStarter unzStarter;
    static std::function<void(int)> unzEntryHook;
    static bool waitForUnzip(double timeoutSeconds);

    // ------------------------------------------------------------------
    // Asset factory and skeleton cache (KovraRes.cpp)
    // ------------------------------------------------------------------
    // How names that are not file names are read: 1 sprite-frame names from
    // the loaded texture packs (the game's mode), 0 every image a file with
    // "gfx/" in front of names not marked as files, other values: no images
    // by frame name.
    static int mode;
    // A density folder ("sd_res/" or "hd_res/") in front of every file name.
    static bool USING_DOUBLE_RESOURCES;

    // A sprite from a frame name or from the file under the resources path.
    // A missing file logs "HILANG <path>" and sets the setting "assetLoaded"
    // to false (the next start unpacks again); every miss still gives a
    // usable empty sprite.
    static eng::Sprite* createSprite(const std::string& name, bool fromFile);
    // The same rules on an existing sprite, without the existence test.
    static void initSprite(eng::Sprite* sprite, const std::string& name, bool fromFile);

    // Three-image buttons; fromFile is non-zero for files. The pressed image
    // is the normal one grey (166, 166, 166) at 0.9 placed by the anchor
    // code (getButtonPosition); invert greys and shrinks the normal image
    // instead. The disabled image is grey unless inverted.
    static eng::ImageMenuItem* createButton(const std::string& normal, const std::string& disabled,
                                            eng::MenuItem::Callback callback, int anchor, int fromFile, bool invert);
    static eng::ImageMenuItem* createButton(const std::string& image, eng::MenuItem::Callback callback, int anchor,
                                            int fromFile);
    // A button whose presses do nothing of their own.
    static eng::ImageMenuItem* createButton(const std::string& image, int anchor, int fromFile);
    // Three images as made: no tint, scale or placing.
    static eng::ImageMenuItem* createButton(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, eng::MenuItem::Callback callback,
                                            int fromFile);
    // Re-initialises an item from one image: the pressed image grey at 0.9
    // and placed, the disabled image untinted.
    static void initButton(eng::ImageMenuItem* item, const std::string& image, eng::MenuItem::Callback callback,
                           int anchor, int fromFile);
    // Re-initialises an item by the rules of the first createButton.
    static void initButton(eng::ImageMenuItem* item, const std::string& normal, const std::string& disabled,
                           eng::MenuItem::Callback callback, int anchor, int fromFile, bool invert);
    // The lower-left corner of a copy of the node scaled to 0.9 inside the
    // node's own content box: 0 centre, 1..7 clockwise from the top centre,
    // any other code the top left.
    static eng::Vec2 getButtonPosition(eng::Node* sprite, int anchor);

    // Labels whose font file (or font name) is under the resources path.
    static eng::Label* createLabelTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                      eng::Size box = {}, eng::TextHAlign h = eng::TextHAlign::Left,
                                      eng::TextVAlign v = eng::TextVAlign::Top);
    static eng::Label* createLabelTTF(const eng::FontConfig& config, const std::string& text, eng::TextHAlign h,
                                      int maxLineWidth);
    static eng::Label* createLabelSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                             eng::Size box = {}, eng::TextHAlign h = eng::TextHAlign::Left,
                                             eng::TextVAlign v = eng::TextVAlign::Top);

    // Texture packs "tpack/<name>" (.plist and .png) under the resources
    // path, loaded once; mode 1 only.
    static void loadTexturePack(const std::string& name);
    static void unloadTexturePack(const std::string& name);

    // The particle texture from a frame (texture and rectangle) or a file.
    static void setParticleTexture(eng::ParticleEmitter* particles, const std::string& name, bool fromFile);
    // A new frame showing part of an image: mode 1 r relative to the frame's
    // own corner in its texture, mode 0 r on the file's texture; null in
    // other modes.
    static eng::SpriteFramePtr getSpriteFrameWithAdditionalRect(const std::string& name, eng::Rect r);

    // 3D models from the file way (the density folder only when noDensity
    // is false); a missing model file logs "HILANG <path>" and sets
    // "assetLoaded" to false. init re-initialises without the test; the
    // setters load the texture from the file way.
    static eng::Sprite3D* createSprite3D(const std::string& name, bool noDensity);
    static void initSprite3D(eng::Sprite3D* sprite, const std::string& name);
    static void setSprite3DTexture(eng::Sprite3D* sprite, const std::string& name);
    static void setMeshTexture(eng::Mesh* mesh, const std::string& name);

    // --- skeleton cache ---
    // One preloaded skeleton; the entry owns the data, the loader and the
    // atlas, which must outlive every node made from the data.
    struct preloadedSkeletonData {
        std::string name;   // "spine/" + the skeleton name, no extension
        std::unique_ptr<eng::skel::SkeletonData> skeletonData;
        std::unique_ptr<eng::skel::AttachmentLoader> attachmentLoader;
        std::unique_ptr<eng::skel::Atlas> atlas;

        preloadedSkeletonData();
        preloadedSkeletonData(preloadedSkeletonData&&) noexcept;
        preloadedSkeletonData& operator=(preloadedSkeletonData&&) noexcept;
        ~preloadedSkeletonData();   // data, then loader, then atlas
    };
    // In the order of loading; lookups take the first entry of a name.
    static std::vector<preloadedSkeletonData> preloadPool;

    // "spine/" in front unless the name starts with it.
    static std::string _setSpineDirIfNotExist(std::string name);
    // Drops one ".json" (names longer than 5) or else one ".atlas" (longer than 6).
    static std::string _removeSpExtensionIfExist(std::string name);

    // Reads resources path + spine/<json>.json with spine/<atlas>.atlas into
    // the cache and returns the data. A skeleton that cannot be read logs
    // one line, adds no entry and gives null.
    static const eng::skel::SkeletonData* preloadSkeletonData(const std::string& jsonName, const std::string& atlasName,
                                                              float scale);
    static const eng::skel::SkeletonData* preloadSkeletonData(const std::string& name, float scale);
    // The data of the first entry of the normalised name, or null.
    static const eng::skel::SkeletonData* getPreloadedSkeletonDataByName(const std::string& name);
    // A node from the cached data (at the scale it was read with), or else
    // from the files at `scale` with an "Info : ... created without preload"
    // line. Atlas "samadenganjson": the skeleton's own name. Never null.
    static eng::skel::SkeletonNode* createSkeletonByDataName(const std::string& name, float scale = 1.0f,
                                                              const std::string& atlasName = "samadenganjson");
    static void initSkeletonByDataName(eng::skel::SkeletonNode* node, const std::string& name, float scale,
                                       const std::string& atlasName);
    // Only the folder rule is applied to the name (no extension is dropped).
    static void unloadSkeletonDataByName(const std::string& name);
    static void unloadSkeletonData(const eng::skel::SkeletonData* data);
    static void unloadAllSkeletonData();
    static void _unloadSkeletonData(preloadedSkeletonData& entry);
};
