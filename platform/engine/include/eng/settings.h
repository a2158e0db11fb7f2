#pragma once
// The typed key-value settings store: one file in the writable directory,
// every change written through a temporary file and an atomic rename.
// Every write journals ev "setting" with "key" and "type" (never the value);
// a removal journals type "removed".
//
// Each write keeps the file it replaces as "<file>.prev", the last good
// copy. A damaged file is moved to "<file>.corrupt-<n>" (the first free n)
// and the store starts from the previous copy when that one is intact, or
// else from defaults, with one log line either way; so a damaged file
// loses only the last change. Keys and values are any bytes. The getters
// parse the stored text whichever setter wrote it: bool "true"/"false" (or
// "1"/"0"), int and float a leading decimal number; other text gives the
// fallback.
// The first use without open() opens the default file; with no writable
// directory, or a file that cannot be read or moved aside, the values are
// kept in memory only (one log line).
#include <string>

namespace eng {

class Settings {
public:
    // Opens the store file (default: writable path + "settings.db").
    static void open(const std::string& path = "");
    static void close();
    static std::string path();

    static bool has(const std::string& key);
    static void remove(const std::string& key);

    static bool getBool(const std::string& key, bool fallback = false);
    static int getInt(const std::string& key, int fallback = 0);
    static float getFloat(const std::string& key, float fallback = 0.0f);
    static std::string getString(const std::string& key, const std::string& fallback = "");

    static void setBool(const std::string& key, bool value);
    static void setInt(const std::string& key, int value);
    static void setFloat(const std::string& key, float value);
    static void setString(const std::string& key, const std::string& value);
};

} // namespace eng
