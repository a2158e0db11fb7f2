/*
 * Journals a message, then passes it to the installed hook.
 */
#include "eng/message_box.h"

#include <mutex>

#include "eng/journal.h"

namespace eng {

namespace {
std::mutex g_mutex;
MessageBoxHook g_hook;
} // namespace

void messageBox(const std::string& message, const std::string& title) {
    journal("messagebox", {{"title", title}, {"message", message}});
    MessageBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the call runs unlocked; a hook may then replace itself without deadlock.
        hook = g_hook;
    }
    if (hook) hook(title, message);
}

void setMessageBoxHook(MessageBoxHook hook) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_hook = std::move(hook);
}

} // namespace eng
