#pragma once
// The platform's message box. Every box goes to the journal (ev
// "messagebox", title and message); a window backend may also show it as a
// real dialog through the hook. Main thread.
#include <functional>
#include <string>

namespace eng {

void messageBox(const std::string& message, const std::string& title);

// Called after the journal record with (title, message); empty removes it.
using MessageBoxHook = std::function<void(const std::string& title, const std::string& message)>;
void setMessageBoxHook(MessageBoxHook hook);

} // namespace eng
