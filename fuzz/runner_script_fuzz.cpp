// The runner's script reader on arbitrary text: it must never crash; a
// refused script names a line and a reason, and an accepted one holds only
// commands the runner can carry out safely (no screenshot name that leaves
// the shots folder, no negative wait, lines in order).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "eng/sdl/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::sdl::Script script;
    eng::sdl::ScriptError error;
    if (!eng::sdl::parseScript(text, script, error)) {
        if (error.line < 1 || error.message.empty()) std::abort();
        return 0;
    }
    using Op = eng::sdl::ScriptCommand::Op;
    int lastLine = 0;
    for (const auto& c : script.commands) {
        if (c.line <= lastLine) std::abort();
        lastLine = c.line;
        switch (c.op) {
        case Op::Wait:
            if (c.frames < 0) std::abort();
            break;
        case Op::Shot:
            if (c.name.empty() || c.name[0] == '.' || c.name.find('/') != std::string::npos ||
                c.name.size() < 4 || c.name.compare(c.name.size() - 4, 4, ".png") != 0)
                std::abort();
            break;
        case Op::Entry:
            if (c.cls.empty() || c.method.empty()) std::abort();
            break;
        case Op::Navigate:
            if (c.name.empty() || c.name.find_first_of(" \t\r\n") != std::string::npos) std::abort();
            break;
        default:
            break;
        }
    }
    return 0;
}
