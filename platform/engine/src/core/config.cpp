#include "eng/config.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "eng/json.h"
#include "eng/log.h"

namespace eng {

namespace {
std::mutex g_mutex;
std::map<std::string, std::string> g_file;
std::map<std::string, std::string> g_over;
} // namespace

bool Config::loadText(const std::string& json) {
    rapidjson::Document doc;
    const json::Outcome parsed = json::parse(doc, json);
    if (parsed.tooDeep) {
        log("config: " + parsed.error + ", shipped defaults kept");
        return false;
    }
    if (!parsed.ok || !doc.IsObject()) {
        log("config: not a JSON object, shipped defaults kept");
        return false;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const auto& m : doc.GetObject()) {
        if (!m.value.IsString()) {
            log(std::string("config: setting ") + m.name.GetString() + " is not text, ignored");
            continue;
        }
        g_file[m.name.GetString()] = std::string(m.value.GetString(), m.value.GetStringLength());
    }
    return true;
}

bool Config::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("config: cannot read " + path);
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return loadText(ss.str());
}

std::string Config::get(const std::string& key, const std::string& fallback) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (auto it = g_over.find(key); it != g_over.end()) return it->second;
    if (auto it = g_file.find(key); it != g_file.end()) return it->second;
    return fallback;
}

int Config::getInt(const std::string& key, int fallback) {
    // get takes the lock itself, so none is held here. An empty value counts as not set.
    std::string v = get(key);
    if (v.empty()) return fallback;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12px" stops at the p and gives the
    // fallback.
    if (end == v.c_str() || *end != '\0') return fallback;
    return static_cast<int>(n);
}

bool Config::has(const std::string& key) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // True for a key with an empty value too, unlike the test in getInt.
    return g_over.count(key) || g_file.count(key);
}

void Config::set(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_over[key] = value;
}

void Config::reset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_file.clear();
    g_over.clear();
}

} // namespace eng
