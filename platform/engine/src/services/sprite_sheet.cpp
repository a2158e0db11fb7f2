/*
 * Reads a sprite sheet stored as an XML property list into a list of frames. parseSpriteSheet
 * finds the frames dictionary, settles the layout number from the metadata or from guessFormat,
 * then has readFrame fill one SheetFrame per key. The helpers below it look up a dictionary value
 * and turn strings such as "{x,y}" into floats. A broken document fails the whole parse with a
 * reason, while a broken frame is only counted as skipped.
 */
#include "eng/sprite_sheet.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

// A plist <dict> holds <key> elements each followed by its value element.
pugi::xml_node dictValue(pugi::xml_node dict, const char* key) {
    // The first matching key wins if it is repeated. A key followed directly by another key has no
    // value and gives a null node, the same result as a missing key.
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
        if (std::strcmp(k.child_value(), key) == 0) {
            // pugixml drops whitespace-only text by default, so the next sibling is the value
            // element and not the line break before it.
            pugi::xml_node v = k.next_sibling();
            return v && std::strcmp(v.name(), "key") != 0 ? v : pugi::xml_node();
        }
    }
    return {};
}

bool isName(pugi::xml_node n, const char* name) { return n && std::strcmp(n.name(), name) == 0; }

// "{{x,y},{w,h}}" or "{x,y}": the numbers in order, nothing else but
// braces, commas and spaces around them.
bool numbers(const char* text, float* out, int want) {
    int got = 0;
    const char* p = text;
    while (*p) {
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            ++p;
            continue;
        }
        // out has room for want numbers only, so one more is refused before it is stored.
        if (got == want) return false;
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // end == p means that no number starts here. strtof also accepts "inf" and "nan", which
        // the finite test turns away.
        if (end == p || !std::isfinite(v)) return false;
        out[got++] = v;
        p = end;
    }
    return got == want;
}

bool readRect(pugi::xml_node n, Rect& r) {
    float v[4];
    if (!isName(n, "string") || !numbers(n.child_value(), v, 4)) return false;
    r = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool readPair(pugi::xml_node n, float& a, float& b) {
    float v[2];
    if (!isName(n, "string") || !numbers(n.child_value(), v, 2)) return false;
    a = v[0];
    b = v[1];
    return true;
}

bool readBool(pugi::xml_node n) { return isName(n, "true"); }

// Rejects negative positions and sizes. The offset is left out of the test because it may rightly
// point either way from the centre.
bool plausible(const SheetFrame& f) {
    return f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && f.rect.size.width >= 0 && f.rect.size.height >= 0 &&
           f.originalSize.width >= 0 && f.originalSize.height >= 0;
}

bool readFrame(pugi::xml_node d, int format, SheetFrame& f) {
    if (format == 3) {
        if (!readRect(dictValue(d, "textureRect"), f.rect)) return false;
        float w = 0, h = 0;
        // textureRect gives the place in the texture; spriteSize, when present, replaces the size
        // read with it.
        if (pugi::xml_node s = dictValue(d, "spriteSize")) {
            if (!readPair(s, w, h)) return false;
            f.rect.size = Size(w, h);
        }
        // A missing offset keeps the default, but one that is present and malformed rejects the
        // frame. The optional sizes follow the same rule.
        if (pugi::xml_node o = dictValue(d, "spriteOffset"); o && !readPair(o, f.offset.x, f.offset.y)) return false;
        f.rotated = readBool(dictValue(d, "textureRotated"));
        if (pugi::xml_node s = dictValue(d, "spriteSourceSize")) {
            if (!readPair(s, w, h)) return false;
            f.originalSize = Size(w, h);
        } else {
            // Without a source size the frame counts as untrimmed, so its original size is its
            // packed size.
            f.originalSize = f.rect.size;
        }
        if (pugi::xml_node a = dictValue(d, "aliases"); isName(a, "array"))
            for (pugi::xml_node s = a.child("string"); s; s = s.next_sibling("string"))
                if (*s.child_value()) f.aliases.emplace_back(s.child_value());
    } else {
        if (!readRect(dictValue(d, "frame"), f.rect)) return false;
        if (pugi::xml_node o = dictValue(d, "offset"); o && !readPair(o, f.offset.x, f.offset.y)) return false;
        // Format 1 does not look at this key, so its frames keep the default.
        if (format == 2) f.rotated = readBool(dictValue(d, "rotated"));
        float w = 0, h = 0;
        if (pugi::xml_node s = dictValue(d, "sourceSize")) {
            if (!readPair(s, w, h)) return false;
            f.originalSize = Size(w, h);
        } else {
            f.originalSize = f.rect.size;
        }
    }
    return plausible(f);
}

// Packs written without metadata still say by their keys which layout they use.
int guessFormat(pugi::xml_node frames) {
    // The first frame dictionary holding either key decides for the whole sheet. Formats 1 and 2
    // both use "frame", and 2 is chosen since it also honours "rotated"; a sheet with no telling
    // key is taken as 2 as well.
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling();
        if (!isName(d, "dict")) continue;
        if (dictValue(d, "textureRect")) return 3;
        if (dictValue(d, "frame")) return 2;
    }
    return 2;
}

} // namespace

bool parseSpriteSheet(const char* data, size_t size, SpriteSheet& out, std::string& reason) {
    out = SpriteSheet{};
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_buffer(data, size);
    if (!res) {
        reason = std::string("not XML: ") + res.description();
        return false;
    }
    pugi::xml_node root = doc.child("plist").child("dict");
    if (!root) {
        reason = "not a property list with a dictionary";
        return false;
    }
    pugi::xml_node frames = dictValue(root, "frames");
    if (!isName(frames, "dict")) {
        reason = "no frames dictionary";
        return false;
    }
    int format = 0;
    pugi::xml_node meta = dictValue(root, "metadata");
    // Only an integer element is read as the format. A missing one, or one of another type, leads
    // to the guess, while an integer outside 1 to 3 ends the parse.
    if (pugi::xml_node f = dictValue(meta, "format"); isName(f, "integer")) {
        char* end = nullptr;
        long v = std::strtol(f.child_value(), &end, 10);
        if (end == f.child_value() || v < 1 || v > 3) {
            reason = std::string("unsupported format ") + f.child_value();
            return false;
        }
        format = static_cast<int>(v);
    } else {
        format = guessFormat(frames);
    }
    out.format = format;
    // The first name that is not empty wins. Without metadata the lookups run on a null node,
    // which pugixml allows, and textureFile keeps its default.
    for (const char* key : {"textureFileName", "realTextureFileName"}) {
        pugi::xml_node t = dictValue(meta, key);
        if (isName(t, "string") && *t.child_value()) {
            out.textureFile = t.child_value();
            break;
        }
    }
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node d = k.next_sibling();
        SheetFrame f;
        f.name = k.child_value();
        if (f.name.empty() || !isName(d, "dict") || !readFrame(d, format, f)) {
            // One bad frame does not cost the sheet: with three keys, one of them holding a
            // three-number rectangle, two frames are kept and skipped goes up by one.
            ++out.skipped;
            continue;
        }
        out.frames.push_back(std::move(f));
    }
    return true;
}

} // namespace eng
