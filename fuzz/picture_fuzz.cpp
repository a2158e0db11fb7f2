// The picture reader on arbitrary bytes (the cross-promotion pictures come
// from a server): never a crash, and a picture it reads has as many pixels
// as its size says.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/texture_cache.h"
#include "scratch_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kvfuzz::scratchRoot("picture_fuzz", "kv-picture-fuzz") + "/picture.png";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::TextureCache::remove(path);
    eng::TexturePtr t = eng::TextureCache::add(path);
    if (!t) std::abort();
    if (eng::TextureCache::loadPixels(*t)) {
        if (t->width <= 0 || t->height <= 0 || !t->pixels ||
            t->pixels->size() != static_cast<size_t>(t->width) * t->height * 4)
            std::abort();
    }
    eng::TextureCache::remove(path);
    eng::Journal::instance().clear();   // the reader's log lines would pile up
    return 0;
}
