#pragma once
// Every picture, sprite frame, sound, font, texture pack and skeleton the
// game's code can ask for, grouped by the screen that asks, and a check of
// a list of them against the content pack the build made. The culture
// names come from CultureCatalog's naming rules (with the provinces each
// screen leaves out); the rest are the screens' own constants.
//
// A name's kind follows from its form, as the screens ask for it:
//   "splash/..." and "internal/data/..."   a file of the packaged assets
//   "splash/sfx/NAME"                      a sound of the packaged assets (NAME.ogg)
//   "sfx/NAME"                             a sound under the resources path (NAME.ogg)
//   "internal/...", "particles/...", "fonts/...", "tpack/..."
//                                          a file under the resources path
//   any other "NAME.png"                   a sprite frame of the loaded texture packs
// Skeletons are listed apart, with the animations the screens play.
#include <string>
#include <vector>

namespace kvtest::content {

struct Skeleton {
    std::string name;
    std::vector<std::string> animations;
};

struct Screen {
    std::string name;
    std::vector<std::string> names;
    std::vector<Skeleton> skeletons;
};

// The whole game, screen by screen (a name may be asked for by several).
const std::vector<Screen>& gameContent();
// One screen's part; fails the calling test when there is no such screen.
const Screen& screen(const std::string& name);

// "<what> <name>" for each name or skeleton animation the pack lacks, with
// the fixture's set-up in place (resources path on the built pack, its
// texture packs loaded, the splash's skeletons preloaded). Skeletons that
// are not preloaded are read from their files.
std::vector<std::string> missingFromPack(const Screen& screen);

} // namespace kvtest::content
