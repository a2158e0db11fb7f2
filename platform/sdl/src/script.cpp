#include "eng/sdl/script.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace eng::sdl {

namespace {

using Op = ScriptCommand::Op;

std::string trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// A '#' starts a comment only at the start of the line or after white space, so "tap 1 2 # x"
// loses its end while "a#b" stays whole. There is no way to quote a '#'.
std::string stripComment(const std::string& line) {
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])))) return line.substr(0, i);
    return line;
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The whole word must be used up, so "3px" is refused; so are out-of-range values and "inf" or
// "nan", which strtod itself would accept. out may be overwritten even when the result is false.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

bool count(const std::string& s, int64_t& out) {
    // strtoll would skip leading blanks and take a sign; asking for a digit first refuses "-5" and
    // "+5", so a count is never negative.
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || errno != 0) return false;
    out = v;
    return true;
}

// A file name with no folder part that cannot climb out of the shots folder.
bool safeShotName(const std::string& s) {
    // The limit of 200 is checked before parseScript adds ".png", so a stored name can reach 204
    // characters.
    if (s.empty() || s[0] == '.' || s.size() > 200) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-')) return false;
    return true;
}

bool identifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; }

// JNI short-name escapes: "_1" is '_', "_0xxxx" a UTF-16 unit (only ASCII
// here), a bare '_' separates packages.
bool decodeJniPart(const std::string& s, size_t& i, std::string& out) {
    // At an '_' followed by a digit.
    char d = s[i + 1];
    if (d == '1') {
        out += '_';
        i += 2;
        return true;
    }
    // The escape is six characters long: "_00024" reads as 0x24, appends '$' and moves i on by 6.
    // Values above 0x7F, or ones that could not stand in an identifier, are refused.
    if (d == '0' && i + 6 <= s.size()) {
        unsigned v = 0;
        for (size_t k = i + 2; k < i + 6; ++k) {
            if (!std::isxdigit(static_cast<unsigned char>(s[k]))) return false;
            v = v * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(s[k])) ? s[k] - '0'
                                                                                          : (std::tolower(s[k]) - 'a' + 10));
        }
        if (v == 0 || v > 0x7F || !identifierChar(static_cast<char>(v))) return false;
        out += static_cast<char>(v);
        i += 6;
        return true;
    }
    return false;
}

} // namespace

// "Java_com_foo_Bar_go" and "com.foo.Bar.go" both give class "com/foo/Bar" and method "go". On
// failure both outputs are left empty. A name that starts with "Java_" is read only as a JNI
// symbol and is not tried again as a dotted name.
bool splitEntryName(const std::string& name, std::string& cls, std::string& method) {
    cls.clear();
    method.clear();
    const std::string prefix = "Java_";
    if (name.rfind(prefix, 0) == 0) {
        std::vector<std::string> parts(1);
        for (size_t i = prefix.size(); i < name.size();) {
            char c = name[i];
            if (c == '_' && i + 1 < name.size() && std::isdigit(static_cast<unsigned char>(name[i + 1]))) {
                if (!decodeJniPart(name, i, parts.back())) return false;
            } else if (c == '_') {
                parts.emplace_back();
                ++i;
            } else if (std::isalnum(static_cast<unsigned char>(c))) {
                parts.back() += c;
                ++i;
            } else {
                return false;
            }
        }
        if (parts.size() < 2) return false;
        // Two bare underscores in a row leave an empty part, so JNI long names, which put "__"
        // before the signature, are refused here.
        for (const auto& p : parts)
            if (p.empty()) return false;
        method = parts.back();
        parts.pop_back();
        for (size_t k = 0; k < parts.size(); ++k) cls += (k ? "/" : "") + parts[k];
        return true;
    }
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 >= name.size()) return false;
    std::string c = name.substr(0, dot), m = name.substr(dot + 1);
    for (char& ch : c) {
        if (ch == '.') ch = '/';
        if (!(identifierChar(ch) || ch == '/')) return false;
    }
    for (char ch : m)
        if (!identifierChar(ch)) return false;
    // An empty package part would show up as a slash at either end or as a double slash.
    if (c.front() == '/' || c.back() == '/' || c.find("//") != std::string::npos) return false;
    cls = c;
    method = m;
    return true;
}

bool parseScript(const std::string& text, Script& out, ScriptError& error) {
    out.commands.clear();
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error.line = lineNo;
        error.message = why + ": " + trim(raw);
        return false;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = trim(stripComment(raw));
        if (line.empty()) continue;
        std::vector<std::string> w = words(line);
        const std::string& cmd = w[0];
        ScriptCommand c;
        c.line = lineNo;
        auto noArgs = [&](Op op) {
            if (w.size() != 1) return fail("\"" + cmd + "\" takes nothing after it");
            c.op = op;
            return true;
        };
        auto point = [&](Op op) {
            double x = 0, y = 0;
            if (w.size() != 3 || !number(w[1], x) || !number(w[2], y))
                return fail("\"" + cmd + "\" needs two numbers, X and Y");
            c.op = op;
            c.point = Vec2(static_cast<float>(x), static_cast<float>(y));
            return true;
        };
        bool ok = true;
        if (cmd == "wait") {
            double s = 0;
            if (w.size() != 2 || !number(w[1], s) || s < 0 || s > 1e7) return fail("\"wait\" needs a number of seconds");
            c.op = Op::Wait;
            c.frames = std::llround(s * 60.0);
        } else if (cmd == "frames") {
            int64_t n = 0;
            if (w.size() != 2 || !count(w[1], n)) return fail("\"frames\" needs a whole number");
            c.op = Op::Wait;
            c.frames = n;
        } else if (cmd == "tap") {
            ok = point(Op::Tap);
        } else if (cmd == "down") {
            ok = point(Op::Down);
        } else if (cmd == "move") {
            ok = point(Op::Move);
        } else if (cmd == "up") {
            ok = point(Op::Up);
        } else if (cmd == "back") {
            ok = noArgs(Op::Back);
        } else if (cmd == "key-down" || cmd == "key-up") {
            if (w.size() != 2 || w[1] != "back") return fail("\"" + cmd + "\" knows only the key \"back\"");
            c.op = cmd == "key-down" ? Op::KeyDown : Op::KeyUp;
        } else if (cmd == "background") {
            ok = noArgs(Op::Background);
        } else if (cmd == "foreground") {
            ok = noArgs(Op::Foreground);
        } else if (cmd == "tree") {
            ok = noArgs(Op::Tree);
        } else if (cmd == "navigate") {
            if (w.size() != 2) return fail("\"navigate\" needs one address");
            c.op = Op::Navigate;
            c.name = w[1];
        } else if (cmd == "resize") {
            int64_t wide = 0, high = 0;
            if (w.size() != 3 || !count(w[1], wide) || !count(w[2], high) || wide < 1 || high < 1 || wide > 16384 ||
                high > 16384)
                return fail("\"resize\" needs a width and a height in pixels (1 to 16384 each)");
            c.op = Op::Resize;
            c.point = Vec2(static_cast<float>(wide), static_cast<float>(high));
        } else if (cmd == "click") {
            ok = point(Op::Click);
        } else if (cmd == "quit") {
            ok = noArgs(Op::Quit);
        } else if (cmd == "shot") {
            if (w.size() != 2 || !safeShotName(w[1]))
                return fail("\"shot\" needs one file name (letters, digits, '.', '_', '-')");
            c.op = Op::Shot;
            c.name = w[1];
            if (c.name.size() < 4 || c.name.compare(c.name.size() - 4, 4, ".png") != 0) c.name += ".png";
        } else if (cmd == "entry") {
            if (w.size() < 2 || !splitEntryName(w[1], c.cls, c.method))
                return fail("\"entry\" needs the name of a native entry point");
            c.op = Op::Entry;
            c.name = w[1];
            // The text is the rest of the line after the name, as written.
            size_t at = line.find(w[1], cmd.size()) + w[1].size();
            std::string rest = trim(line.substr(at));
            if (!rest.empty()) c.text = rest;
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
        if (!ok) return false;
        out.commands.push_back(std::move(c));
    }
    return true;
}

bool loadScript(const std::string& path, Script& out, ScriptError& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error.line = 0;
        error.message = "cannot read the script";
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    return parseScript(ss.str(), out, error);
}

} // namespace eng::sdl
