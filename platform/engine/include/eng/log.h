#pragma once
// The engine's log and an Android-style log with tag and level; both go
// to the journal as "log" records, and to standard error when asked
// (setLogToStderr, or the environment variable KV_LOG_STDERR=1).
#include <string>

namespace eng {

void log(const std::string& text);
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

enum class LogLevel { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };
void androidLog(LogLevel level, const std::string& tag, const std::string& text);

void setLogToStderr(bool on);

} // namespace eng
