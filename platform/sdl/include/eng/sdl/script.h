#pragma once
// The desktop runner's scripts: timed input, one command a line.
//
//   wait SECONDS        let that much game time pass (whole frames of 1/60 s)
//   frames N            let N frames pass
//   tap X Y             touch down and up at a point (design units)
//   down X Y / move X Y / up X Y
//   back                press and release of the Back key
//   key-down back / key-up back
//   background / foreground   the application's life-cycle hooks
//   entry NAME [TEXT]   the Java side calls the native entry point NAME from
//                       one of its own threads (with TEXT where it takes one)
//   shot NAME           a screenshot NAME.png in the shots folder
//   tree                one trace record "tree" with the nodes on screen
//   navigate URL        the web view on screen goes to URL as if a link on
//                       its page had been tapped
//   resize W H          the window (headless: the screen) becomes W x H pixels,
//                       as when a person resizes it
//   click X Y           a left mouse click at pixel (X, Y) of the window, y
//                       down from its top, mapped as the mouse is
//   quit
//
// "#" at the start of a line or after a space starts a comment. A line that
// is none of these stops the run before it starts, naming its number.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "eng/geometry.h"

namespace eng::sdl {

struct ScriptCommand {
    enum class Op { Wait, Tap, Down, Move, Up, Back, KeyDown, KeyUp, Background, Foreground, Entry, Shot, Tree, Navigate, Quit, Resize, Click };
    Op op = Op::Wait;
    int line = 0;
    int64_t frames = 0;    // Wait (from seconds or frames)
    Vec2 point;            // Tap, Down, Move, Up, Click; Resize: the size
    std::string name;      // Entry: the entry point as written; Shot: the file name with ".png"; Navigate: the address
    std::string cls, method;           // Entry: the class path and method it names
    std::optional<std::string> text;   // Entry
};

struct Script {
    std::vector<ScriptCommand> commands;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

bool parseScript(const std::string& text, Script& out, ScriptError& error);
// Reads and parses a file; a file that cannot be read is reported as line 0.
bool loadScript(const std::string& path, Script& out, ScriptError& error);

// The class path and method an entry name stands for: the exported JNI
// name ("Java_com_kovralabs_library_UnityAdsWrapper_onVideoSuccess") or
// the class path and method ("com/kovralabs/library/UnityAdsWrapper.onVideoSuccess",
// dots allowed for the slashes). False for anything else.
bool splitEntryName(const std::string& name, std::string& cls, std::string& method);

} // namespace eng::sdl
