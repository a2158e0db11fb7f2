#pragma once
// Builds the demo content pack from a manifest: the resource tree (cards,
// sounds, fonts, skeletons, texture packs) and the app's packaged assets
// (the scrambled, encrypted resource archive of that tree, the password
// asset, the key-material pair, the configuration file, and the entries
// marked "asset-").
#include <cstddef>
#include <functional>
#include <string>

#include "kvtools/card.h"
#include "kvtools/manifest.h"

namespace kvtools {

// Where the game reads its shipped files, relative to the assets folder.
namespace shipped {
inline constexpr const char* kArchive = "internal/data/kovra.app";
inline constexpr const char* kPasswordTail = "internal/data/log_xs.bdc";
inline constexpr const char* kKeyPartA = "internal/data/aadt.kovra";
inline constexpr const char* kKeyPartB = "internal/data/abdt.kovra";
inline constexpr const char* kConfig = "config.json";
inline constexpr const char* kTreeTop = "Resources/";  // every archive entry starts with it
} // namespace shipped

struct BuildOptions {
    std::string assetsDir;   // the app's packaged assets
    std::string treeDir;     // receives treeDir/Resources/...
    std::string cacheDir;    // spoken voices, kept between runs
    std::string fontsDir = "/usr/share/fonts/truetype/dejavu";
    std::string cardFont = "DejaVuSans-Bold.ttf";  // in fontsDir
    bool speech = true;      // false: every voice is a tone
    int threads = 0;         // 0: one per processor
    std::function<void(const std::string&)> log;  // progress lines; never secrets
};

struct BuildSummary {
    size_t frames = 0, packs = 0, pictures = 0, sounds = 0, spoken = 0, fromCache = 0, toneVoices = 0;
    size_t fonts = 0, skeletons = 0, treeFiles = 0, archiveBytes = 0;
};

// The card a picture or frame entry is drawn as.
CardSpec cardSpecOf(const ManifestEntry& e);

// Checks what the parser cannot see alone: the settings, the packs (every
// frame in a pack that exists, no pack empty) and outputs that would
// overwrite one another or the shipped files.
bool validateManifest(const Manifest& m, std::string& error);

// Output folders are cleared first, but only when empty or made by an
// earlier run (they carry a ".kv-content" mark); any other folder is left
// alone and the build fails.
bool buildContentPack(const Manifest& m, const BuildOptions& o, BuildSummary& summary, std::string& error);

} // namespace kvtools
