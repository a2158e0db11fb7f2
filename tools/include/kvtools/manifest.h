#pragma once
// The content manifest: one line per picture, sound, font, skeleton and
// sprite frame the game reads, plus the configuration values.
//
//   frame    NAME WxH pack=N [text=..] [colour=#rrggbb] [shape=card|round|star|dot|backdrop]
//   image    PATH WxH [text=..] [colour=..] [shape=..]      a picture file
//
// A picture's text is the words it stands for, written large; text=""
// writes nothing (a picture the game writes its own label on). Without
// text a picture carries only its name as a small tag in a corner.
//   voice    NAME say=TEXT                                  NAME.ogg, spoken
//   effect   NAME tone=HZ[-HZ] len=SECONDS [wave=sine|square|triangle|noise]
//   music    NAME notes="C5 E5 -" beat=SECONDS
//   font     PATH from=FILE                                 a copy of FILE
//   skeleton NAME WxH anims=Idle:1.6,Klik:0.8[:motion] [colour=..]
//   setting  KEY VALUE                                      into config.json
//   option   KEY VALUE                                      for the builder only
//   include  FILE                                           FILE's lines here
//                                                           (loadManifest only)
//
// Pictures, sounds and fonts go into the resource tree; prefixed "asset-"
// (asset-image, asset-music, ...) they go to the app's packaged assets
// instead. "#" starts a comment; values with spaces are double-quoted
// (\" and \\ inside quotes); in text, \n breaks the line.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kvtools/audio.h"
#include "kvtools/image.h"
#include "kvtools/skeleton_writer.h"

namespace kvtools {

enum class EntryKind { Frame, Image, Voice, Effect, Music, Font, Skeleton };

struct ManifestEntry {
    EntryKind kind = EntryKind::Image;
    bool packaged = false;      // the app's assets rather than the resource tree
    std::string name;
    int line = 0;
    int width = 0, height = 0;  // pictures, frames, skeletons
    int pack = -1;              // frames
    std::string text;           // pictures: the words written on them, large
    std::string tag;            // pictures without text: their small name tag
    std::optional<Rgba> colour;
    Shape shape = Shape::Card;
    std::string say;            // voices
    ToneSpec tone;              // effects
    std::vector<double> notes;  // music
    double beat = 0.25;
    std::string from;           // fonts
    std::vector<AnimationSpec> animations;  // skeletons
};

struct Manifest {
    std::vector<ManifestEntry> entries;          // file order
    std::map<std::string, std::string> settings;  // config.json
    std::map<std::string, std::string> options;   // the builder's own

    std::string option(const std::string& key, const std::string& fallback = "") const;
    // The files an entry produces, relative to its root (the resource
    // tree or the packaged assets). Frames produce none of their own.
    static std::vector<std::string> outputsOf(const ManifestEntry& e);
};

struct ManifestError {
    int line = 0;
    std::string message;
    std::string file;   // loadManifest: the file holding the line
};

// Fails on the first bad line: unknown kind or attribute, missing or bad
// value, an unsafe path (absolute, "..", backslash), or a name given twice
// (the same output file, or the same frame name in any pack).
std::optional<Manifest> parseManifest(const std::string& text, ManifestError& error);
std::optional<Manifest> loadManifest(const std::string& path, ManifestError& error);

} // namespace kvtools
