#pragma once
// The configuration: the settings the game leaves open (server hosts,
// keys, page addresses, archive marker...). Shipped as config.json at the
// top of the app's assets: one JSON object whose members are text values.
// Overrides (the runner's --set) win over the file. Values are never logged.
#include <map>
#include <mutex>
#include <string>

namespace eng {

class Config {
public:
    // Reads a JSON object of text members; answers false (one log line,
    // naming only the file) when the file is missing or malformed.
    static bool loadFile(const std::string& path);
    static bool loadText(const std::string& json);
    static std::string get(const std::string& key, const std::string& fallback = "");
    static int getInt(const std::string& key, int fallback);
    static bool has(const std::string& key);
    static void set(const std::string& key, const std::string& value);  // an override
    static void reset();   // forget file values and overrides (tests)
};

} // namespace eng
