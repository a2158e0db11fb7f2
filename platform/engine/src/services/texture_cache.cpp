/*
 * Shares one Texture per path among its users and splits loading in two. add reads the file but
 * parses only the PNG header, so width and height are known early; loadPixels reads the file again
 * and decodes it when the pixels are wanted. The map of textures is guarded by g_mutex, which is
 * not held during file access. A failed add returns a shared empty texture instead of null.
 */
#include "eng/texture_cache.h"

#include <png.h>

#include <cstring>
#include <map>
#include <mutex>

#include "eng/files.h"
#include "eng/log.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::map<std::string, TexturePtr> g_textures;

// A function-local static is built on first use, and C++ makes that happen once even with several
// threads.
const TexturePtr& sharedEmpty() {
    static const TexturePtr e = std::make_shared<Texture>();
    return e;
}

// Pictures also come from a server: a header may claim any size, and the
// pixels of one claiming too much must not be allocated.
constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;   // 256 MiB of RGBA

// Both limits are needed: 16384 x 16384 passes the side limit but is 2^28 pixels and is refused,
// while 16384 x 4096 is exactly 2^26 and passes.
bool sizeAcceptable(uint32_t w, uint32_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && uint64_t(w) * h <= kMaxPixels;
}

// Reads the header only: layout needs the size long before anything draws.
bool pngHeader(const std::vector<uint8_t>& bytes, int& w, int& h) {
    png_image image;
    // libpng expects a zeroed struct with the version set before reading begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    bool ok = sizeAcceptable(image.width, image.height);
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    // A finished read would release what libpng allocated; stopping after the header means freeing
    // it by hand.
    png_image_free(&image);
    return ok;
}

bool pngDecode(const std::vector<uint8_t>& bytes, int& w, int& h, std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (!sizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    // This must follow the begin call, which fills in the file's own format, and precede
    // PNG_IMAGE_SIZE, which depends on it: 100 x 50 pixels in RGBA take 20000 bytes.
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        rgba.clear();
        return false;
    }
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return true;
}
} // namespace

TexturePtr TextureCache::add(const std::string& path) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_textures.find(path);
        if (it != g_textures.end()) return it->second;
    }
    std::vector<uint8_t> bytes;
    int w = 0, h = 0;
    if (!Files::readBytes(path, bytes)) {
        log("texture: missing image " + path);
        // A failure is not stored in the map, so a later add for the same path tries the file
        // again.
        return sharedEmpty();
    }
    if (!pngHeader(bytes, w, h)) {
        log("texture: unreadable image " + path);
        return sharedEmpty();
    }
    auto t = std::make_shared<Texture>();
    t->path = path;
    t->width = w;
    t->height = h;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Another thread may have loaded it meanwhile; keep the first.
    auto [it, inserted] = g_textures.emplace(path, t);
    return it->second;
}

TexturePtr TextureCache::find(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_textures.find(path);
    // Unlike add, this does not load, and it tells an unknown path by null.
    return it == g_textures.end() ? nullptr : it->second;
}

void TextureCache::remove(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Only the cache's reference goes; a texture still held elsewhere lives on, and the next add
    // makes a separate one.
    g_textures.erase(path);
}

void TextureCache::clear() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_textures.clear();
}

TexturePtr TextureCache::empty() { return sharedEmpty(); }

bool TextureCache::loadPixels(Texture& texture) {
    if (texture.pixels) return true;
    if (texture.path.empty()) return false;
    std::vector<uint8_t> bytes;
    if (!Files::readBytes(texture.path, bytes)) {
        log("texture: missing image " + texture.path);
        return false;
    }
    int w = 0, h = 0;
    // Decoding into a separate buffer leaves the texture as it was when the file turns out
    // unreadable.
    auto rgba = std::make_shared<std::vector<uint8_t>>();
    if (!pngDecode(bytes, w, h, *rgba)) {
        log("texture: unreadable image " + texture.path);
        return false;
    }
    if (w != texture.width || h != texture.height) {
        // The file changed under us; the pixels are what will be drawn.
        texture.width = w;
        texture.height = h;
    }
    texture.pixels = std::move(rgba);
    return true;
}

} // namespace eng
