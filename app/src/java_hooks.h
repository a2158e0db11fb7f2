#pragma once
// The runner's Java side: the VM with the desktop stand-ins, and the
// script's "entry" command.
#include <optional>
#include <string>

#include "eng/sdl/runner.h"

namespace app {

bool startJava(const eng::sdl::RunOptions& options);
void disableJava();
bool reportEntry(const std::string& cls, const std::string& method, const std::optional<std::string>& text,
                 std::string& error);

} // namespace app
