#pragma once
// The runner's trace (one JSON object a line) read back for end-to-end
// checks: the fields the tours look at, each "" (or 0, false) when absent.
#include <rapidjson/document.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

namespace kvtest {

struct TraceLine {
    std::string json;
    double t = 0;
    std::string ev, op, text, path, layer, method, transition;
    bool missing = false;
};

inline std::vector<TraceLine> readTraceLines(const std::string& file) {
    auto member = [](const rapidjson::Value& v, const char* name) -> std::string {
        return v.HasMember(name) && v[name].IsString() ? v[name].GetString() : "";
    };
    std::vector<TraceLine> out;
    std::istringstream in(readFile(file));
    for (std::string text; std::getline(in, text);) {
        rapidjson::Document d;
        d.Parse(text.c_str());
        if (d.HasParseError() || !d.IsObject()) {
            ADD_FAILURE() << "not a JSON object: " << text;
            continue;
        }
        TraceLine l;
        l.json = text;
        l.t = d.HasMember("t") && d["t"].IsNumber() ? d["t"].GetDouble() : 0;
        l.ev = member(d, "ev");
        l.op = member(d, "op");
        l.text = member(d, "text");
        l.path = member(d, "path");
        l.layer = member(d, "layer");
        l.method = member(d, "method");
        l.transition = member(d, "transition");
        l.missing = d.HasMember("missing") && d["missing"].IsBool() && d["missing"].GetBool();
        out.push_back(l);
    }
    return out;
}

// A log line that names something the game asked for and did not find.
inline bool reportsMissing(const std::string& text) {
    static const char* const marks[] = {
        "HILANG", "path/format SALAH!", "texture: missing", "texture: unreadable", "frames: missing",
        "frames: unreadable", "frames: no sprite frame", "fonts: cannot read font", "not cached",
        "created without preload", "unpacking failed", "JNI: no",
    };
    for (const char* m : marks)
        if (text.find(m) != std::string::npos) return true;
    return false;
}

} // namespace kvtest
