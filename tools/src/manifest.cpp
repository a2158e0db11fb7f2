#include "kvtools/manifest.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace kvtools {

namespace {

// Splits a line into words; a double-quoted part (also after "key=") is
// one word. Comments start with '#' outside quotes.
bool tokenize(const std::string& line, std::vector<std::string>& out, std::string& err) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word begins, so the # in colour=#E57373 stays part of its word.
        if (c == '#') break;
        std::string word;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            // Quotes may open in the middle of a word and are dropped: text="a b"c becomes text=a
            // bc. A lone "" gives an empty word.
            if (line[i] == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                        word += line[i + 1];
                        i += 2;
                    } else if (line[i] == '"') {
                        closed = true;
                        ++i;
                        break;
                    } else {
                        word += line[i++];
                    }
                }
                if (!closed) {
                    err = "unterminated quote";
                    return false;
                }
            } else {
                word += line[i++];
            }
        }
        out.push_back(word);
    }
    return true;
}

// Accepts a relative path with forward slashes and no empty, "." or ".." part; "a//b" and "../a"
// are refused.
bool safePath(const std::string& p) {
    if (p.empty() || p[0] == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
        return false;
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    // getline yields no empty last part for "a/", so a trailing slash needs its own test.
    return p.back() != '/';
}

// Reads "64x32". w and h are written only on success.
bool parseSize(const std::string& t, int& w, int& h) {
    size_t x = t.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(t.c_str(), &end, 10);
    // The first number must stop right at the x, so "64 x32" fails. "x32" gets past this test with
    // a = 0 and is refused by the range check, which also stops numbers too large for a long.
    if (end != t.c_str() + x) return false;
    const char* hs = t.c_str() + x + 1;
    long b = std::strtol(hs, &end, 10);
    if (end == hs || *end != '\0') return false;
    if (a < 1 || b < 1 || a > 4096 || b > 4096) return false;
    w = int(a);
    h = int(b);
    return true;
}

// The whole text must be a number within lo..hi, both ends included. NaN fails because its
// comparisons are false. v is changed even when the result is false, so callers must test the
// result first.
bool parseNumber(const std::string& t, double lo, double hi, double& v) {
    if (t.empty()) return false;
    char* end = nullptr;
    v = std::strtod(t.c_str(), &end);
    return *end == '\0' && v >= lo && v <= hi;
}

std::string unescapeText(const std::string& t) {
    std::string out;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '\\' && i + 1 < t.size() && t[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

// Drops the folders and the last extension: "cards/cat.big.png" gives "cat.big".
std::string defaultText(const std::string& name) {
    std::string base = name.substr(name.find_last_of('/') == std::string::npos ? 0 : name.find_last_of('/') + 1);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace

// The fallback stands in for a missing key only; an option set to an empty value is returned
// empty.
std::string Manifest::option(const std::string& key, const std::string& fallback) const {
    auto it = options.find(key);
    return it == options.end() ? fallback : it->second;
}

// File names an entry stands for, which parseManifest uses to find clashes. A frame has none, so
// frame names are checked in a set of their own.
std::vector<std::string> Manifest::outputsOf(const ManifestEntry& e) {
    switch (e.kind) {
    case EntryKind::Frame: return {};
    case EntryKind::Image:
    case EntryKind::Font: return {e.name};
    case EntryKind::Voice:
    case EntryKind::Effect:
    case EntryKind::Music: return {e.name + ".ogg"};
    case EntryKind::Skeleton:
        return {"spine/" + e.name + ".json", "spine/" + e.name + ".atlas", "spine/" + e.name + ".png"};
    }
    return {};
}

std::optional<Manifest> parseManifest(const std::string& text, ManifestError& error) {
    Manifest m;
    std::set<std::string> outputs, frames;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& msg) {
        error = {lineNo, msg, {}};
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> w;
        std::string err;
        if (!tokenize(line, w, err)) return fail(err);
        if (w.empty()) continue;

        if (w[0] == "setting" || w[0] == "option") {
            if (w.size() != 3) return fail(w[0] + " needs a key and one value");
            auto& map = w[0] == "setting" ? m.settings : m.options;
            if (!map.emplace(w[1], w[2]).second) return fail(w[0] + " " + w[1] + " given twice");
            continue;
        }

        ManifestEntry e;
        e.line = lineNo;
        std::string kind = w[0];
        if (kind.rfind("asset-", 0) == 0) {
            e.packaged = true;
            kind = kind.substr(6);
        }
        static const std::map<std::string, EntryKind> kinds = {
            {"frame", EntryKind::Frame}, {"image", EntryKind::Image}, {"voice", EntryKind::Voice},
            {"effect", EntryKind::Effect}, {"music", EntryKind::Music}, {"font", EntryKind::Font},
            {"skeleton", EntryKind::Skeleton}};
        auto k = kinds.find(kind);
        if (k == kinds.end()) return fail("unknown kind " + w[0]);
        e.kind = k->second;
        if (e.packaged && (e.kind == EntryKind::Frame || e.kind == EntryKind::Skeleton))
            return fail(w[0] + ": frames and skeletons live in the resource tree only");
        if (w.size() < 2) return fail("a name is missing");
        e.name = w[1];
        if (!safePath(e.name)) return fail("unsafe or empty name " + e.name);

        size_t next = 2;
        bool sized = e.kind == EntryKind::Frame || e.kind == EntryKind::Image || e.kind == EntryKind::Skeleton;
        if (sized) {
            if (w.size() < 3 || !parseSize(w[2], e.width, e.height)) return fail(e.name + ": a size WxH (1..4096) is missing");
            next = 3;
        }
        std::map<std::string, std::string> attrs;
        for (size_t i = next; i < w.size(); ++i) {
            size_t eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) return fail(e.name + ": expected key=value, got " + w[i]);
            if (!attrs.emplace(w[i].substr(0, eq), w[i].substr(eq + 1)).second)
                return fail(e.name + ": " + w[i].substr(0, eq) + " given twice");
        }
        auto take = [&](const char* key) -> std::optional<std::string> {
            auto it = attrs.find(key);
            if (it == attrs.end()) return std::nullopt;
            std::string v = it->second;
            attrs.erase(it);
            return v;
        };

        if (sized) {
            if (auto c = take("colour")) {
                e.colour = parseColour(*c);
                if (!e.colour) return fail(e.name + ": bad colour " + *c);
            }
        }
        switch (e.kind) {
        case EntryKind::Frame:
        case EntryKind::Image: {
            auto t = take("text");
            if (t) e.text = unescapeText(*t);
            else e.tag = defaultText(e.name);
            if (auto s = take("shape")) {
                auto sh = parseShape(*s);
                if (!sh) return fail(e.name + ": bad shape " + *s);
                e.shape = *sh;
            }
            if (e.kind == EntryKind::Frame) {
                auto p = take("pack");
                double v = 0;
                if (!p || !parseNumber(*p, 0, 99, v) || v != int(v)) return fail(e.name + ": pack=N is missing");
                e.pack = int(v);
            }
            break;
        }
        case EntryKind::Voice: {
            auto s = take("say");
            if (!s || s->empty()) return fail(e.name + ": say=TEXT is missing");
            e.say = *s;
            break;
        }
        case EntryKind::Effect: {
            auto t = take("tone");
            if (!t || !parseToneHz(*t, e.tone.startHz, e.tone.endHz)) return fail(e.name + ": tone=HZ[-HZ] is missing");
            auto l = take("len");
            if (!l || !parseNumber(*l, 0.01, 30, e.tone.seconds)) return fail(e.name + ": len=SECONDS is missing");
            if (auto wv = take("wave")) {
                auto wave = parseWave(*wv);
                if (!wave) return fail(e.name + ": bad wave " + *wv);
                e.tone.wave = *wave;
            }
            break;
        }
        case EntryKind::Music: {
            auto n = take("notes");
            if (!n || !parseNotes(*n, e.notes)) return fail(e.name + ": notes=\"...\" missing or bad");
            auto b = take("beat");
            if (!b || !parseNumber(*b, 0.02, 4, e.beat)) return fail(e.name + ": beat=SECONDS is missing");
            break;
        }
        case EntryKind::Font: {
            auto f = take("from");
            if (!f || f->empty() || f->find('/') != std::string::npos) return fail(e.name + ": from=FILE is missing");
            e.from = *f;
            break;
        }
        case EntryKind::Skeleton: {
            if (e.name.find('/') != std::string::npos) return fail(e.name + ": a skeleton is named without folders");
            auto a = take("anims");
            if (!a) return fail(e.name + ": anims=... is missing");
            std::stringstream ss(*a);
            std::string item;
            std::set<std::string> seen;
            while (std::getline(ss, item, ',')) {
                AnimationSpec spec;
                size_t c1 = item.find(':');
                if (c1 == std::string::npos || c1 == 0) return fail(e.name + ": animation " + item + " needs NAME:SECONDS");
                spec.name = item.substr(0, c1);
                std::string rest = item.substr(c1 + 1);
                size_t c2 = rest.find(':');
                std::string secs = rest.substr(0, c2);
                if (!parseNumber(secs, 0.05, 60, spec.seconds)) return fail(e.name + ": bad length in " + item);
                spec.motion = motionForName(spec.name);
                if (c2 != std::string::npos && !parseMotion(rest.substr(c2 + 1), spec.motion))
                    return fail(e.name + ": bad motion in " + item);
                if (!seen.insert(spec.name).second) return fail(e.name + ": animation " + spec.name + " given twice");
                e.animations.push_back(spec);
            }
            if (e.animations.empty()) return fail(e.name + ": no animations");
            break;
        }
        }
        if (!attrs.empty()) return fail(e.name + ": unknown attribute " + attrs.begin()->first);

        if (e.kind == EntryKind::Frame) {
            if (!frames.insert(e.name).second) return fail("frame " + e.name + " given twice");
        } else {
            for (const std::string& o : Manifest::outputsOf(e))
                if (!outputs.insert((e.packaged ? "assets:" : "tree:") + o).second)
                    return fail(o + " given twice");
        }
        m.entries.push_back(std::move(e));
    }
    return m;
}

namespace {

struct SourceLine {
    std::string file;
    int line = 0;
};

// Reads `path` into `text`, replacing each "include NAME" line (NAME
// relative to the including file's folder) by that file's lines, and
// records where every line of the result came from.
bool expandIncludes(const std::string& path, int depth, std::string& text, std::vector<SourceLine>& where,
                    ManifestError& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = {0, "cannot read " + path, path};
        return false;
    }
    const std::string folder = path.find('/') == std::string::npos ? "" : path.substr(0, path.rfind('/') + 1);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::vector<std::string> w;
        std::string err;
        if (line.rfind("include", 0) == 0 && tokenize(line, w, err) && !w.empty() && w[0] == "include") {
            if (w.size() != 2 || !safePath(w[1])) {
                error = {lineNo, "include needs one safe relative file name", path};
                return false;
            }
            if (depth >= 8) {
                error = {lineNo, "includes nested too deeply (a cycle?)", path};
                return false;
            }
            if (!expandIncludes(folder + w[1], depth + 1, text, where, error)) {
                if (error.line == 0) error = {lineNo, error.message, path};
                return false;
            }
            continue;
        }
        text += line;
        text += '\n';
        where.push_back({path, lineNo});
    }
    return true;
}

} // namespace

std::optional<Manifest> loadManifest(const std::string& path, ManifestError& error) {
    std::string text;
    std::vector<SourceLine> where;
    if (!expandIncludes(path, 0, text, where, error)) return std::nullopt;
    auto m = parseManifest(text, error);
    if (!m && error.line >= 1 && error.line <= static_cast<int>(where.size())) {
        const SourceLine& src = where[error.line - 1];
        error.file = src.file;
        error.line = src.line;
    }
    return m;
}

} // namespace kvtools
