// kv_content_builder: turns the content manifest into the demo content pack.
//
//   kv_content_builder --manifest FILE --assets DIR --tree DIR --cache DIR
//                      [--fonts DIR] [--no-speech] [--threads N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "kvtools/content_builder.h"

namespace {

// Returns 2, so that a caller can tell a bad command line from a failed build, which gives 1.
int usage() {
    std::fprintf(stderr,
                 "usage: kv_content_builder --manifest FILE --assets DIR --tree DIR --cache DIR\n"
                 "                          [--fonts DIR] [--no-speech] [--threads N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string manifestPath;
    kvtools::BuildOptions opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--no-speech") {
            opt.speech = false;
            continue;
        }
        if (i + 1 >= argc) return usage();
        std::string v = argv[++i];
        if (a == "--manifest") manifestPath = v;
        else if (a == "--assets") opt.assetsDir = v;
        else if (a == "--tree") opt.treeDir = v;
        else if (a == "--cache") opt.cacheDir = v;
        else if (a == "--fonts") opt.fontsDir = v;
        else if (a == "--threads") opt.threads = std::atoi(v.c_str());
        else return usage();
    }
    if (manifestPath.empty() || opt.assetsDir.empty() || opt.treeDir.empty() || opt.cacheDir.empty()) return usage();

    auto start = std::chrono::steady_clock::now();
    kvtools::ManifestError merr;
    auto manifest = kvtools::loadManifest(manifestPath, merr);
    if (!manifest) {
        std::fprintf(stderr, "%s:%d: %s\n", (merr.file.empty() ? manifestPath : merr.file).c_str(), merr.line,
                     merr.message.c_str());
        return 1;
    }
    opt.log = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    kvtools::BuildSummary s;
    std::string error;
    if (!kvtools::buildContentPack(*manifest, opt, s, error)) {
        std::fprintf(stderr, "content: %s\n", error.c_str());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("content: %zu frames in %zu packs, %zu pictures, %zu sounds (%zu spoken, %zu from the cache, %zu tones "
                "for voices), %zu fonts, %zu skeletons; %zu files, archive %zu bytes; %.1f s\n",
                s.frames, s.packs, s.pictures, s.sounds, s.spoken, s.fromCache, s.toneVoices, s.fonts, s.skeletons,
                s.treeFiles, s.archiveBytes, secs);
    return 0;
}
