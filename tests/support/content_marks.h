#pragma once
// The marks of the log lines the engine's and the game's services write
// for content they could not find: a missing or unreadable picture, frame,
// pack, font, voice or skeleton.
#include <initializer_list>
#include <string>

namespace kvtest {

inline bool hasAnyOf(const std::string& text, std::initializer_list<const char*> marks) {
    for (const char* m : marks)
        if (text.find(m) != std::string::npos) return true;
    return false;
}

inline bool namesMissingContent(const std::string& text) {
    return hasAnyOf(text, {"HILANG", "path/format SALAH!", "texture: missing", "texture: unreadable", "frames: missing",
                           "frames: unreadable", "frames: no sprite frame", "fonts: cannot read font",
                           "created without preload"});
}

} // namespace kvtest
