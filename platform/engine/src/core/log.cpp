/*
 * Sends log messages to the journal and, when switched on, to stderr as well. Plain, formatted and
 * tagged messages all share the journal name "log". The stderr choice comes from the environment
 * on first use and is then cached, unless setLogToStderr has decided it before.
 */
#include "eng/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "eng/journal.h"

namespace eng {

namespace {
std::atomic<int> g_stderr{-1};   // -1: not decided yet, read the environment

bool toStderr() {
    int v = g_stderr.load();
    if (v < 0) {
        const char* e = std::getenv("KV_LOG_STDERR");
        v = (e && std::strcmp(e, "1") == 0) ? 1 : 0;
        g_stderr.store(v);
    }
    return v == 1;
}
} // namespace

void setLogToStderr(bool on) { g_stderr.store(on ? 1 : 0); }

void log(const std::string& text) {
    journal("log", {{"text", text}});
    if (toStderr()) std::fprintf(stderr, "%s\n", text.c_str());
}

void logf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its va_list, so it works on a copy and leaves args for the pass
    // that writes.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // The extra byte is for the terminator vsnprintf writes; the assign below leaves it out of
        // the text.
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        text.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    log(text);
}

void androidLog(LogLevel level, const std::string& tag, const std::string& text) {
    journal("log", {{"text", text}, {"tag", tag}, {"level", static_cast<int64_t>(level)}});
    if (toStderr()) std::fprintf(stderr, "[%s] %s\n", tag.c_str(), text.c_str());
}

} // namespace eng
