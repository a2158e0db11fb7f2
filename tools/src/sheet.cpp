/*
 * Places rectangles on one texture in rows and writes their positions as an XML property list.
 * packShelves checks and sorts the items, has layoutAtWidth try widths that double from 256, and
 * keeps the layout with the smallest area. sheetPlist then describes a finished layout, whose
 * frames are in the order of the items given.
 */
#include "kvtools/sheet.h"

#include <algorithm>
#include <numeric>
#include <sstream>

#include <pugixml.hpp>

namespace kvtools {

namespace {

// Fills rows from left to right in the given order, but stores each frame at its item's own index.
// When it returns false, out is only partly filled.
bool layoutAtWidth(const std::vector<SheetItem>& items, const std::vector<size_t>& order, int width,
                   int padding, SheetLayout& out) {
    out.width = width;
    out.frames.assign(items.size(), PlacedFrame{});
    int x = padding, y = padding, rowH = 0;
    for (size_t idx : order) {
        const SheetItem& it = items[idx];
        if (it.width + 2 * padding > width) return false;
        // With width 256 and padding 2, two items of 150 x 20 do not share a row: the first leaves
        // x = 154, and 154 + 150 + 2 exceeds 256, so the second goes to x = 2, y = 24.
        if (x + it.width + padding > width) {
            y += rowH + padding;
            x = padding;
            rowH = 0;
        }
        out.frames[idx] = {it.name, x, y, it.width, it.height};
        x += it.width + padding;
        rowH = std::max(rowH, it.height);
    }
    out.height = y + rowH + padding;
    return true;
}

std::string rectText(int x, int y, int w, int h) {
    std::ostringstream s;
    s << "{{" << x << "," << y << "},{" << w << "," << h << "}}";
    return s.str();
}

std::string sizeText(int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; }

// A property list dictionary is a flat run of key and value elements, so the value must follow its
// key at once.
void keyValue(pugi::xml_node dict, const char* key, const std::string& text) {
    dict.append_child("key").text().set(key);
    dict.append_child("string").text().set(text.c_str());
}

} // namespace

// Gives nothing if an item has no area or is too big with its padding, or if no tried width keeps
// the height within maxSide. A maxSide below 256 leaves no width to try.
std::optional<SheetLayout> packShelves(const std::vector<SheetItem>& items, int maxSide, int padding) {
    for (const SheetItem& it : items)
        if (it.width <= 0 || it.height <= 0 || it.width + 2 * padding > maxSide || it.height + 2 * padding > maxSide)
            return std::nullopt;
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    // Tall items first, so that a row holds items of similar height and wastes less. The stable
    // sort keeps equal sizes in input order, which makes the layout repeatable.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (items[a].height != items[b].height) return items[a].height > items[b].height;
        return items[a].width > items[b].width;
    });
    std::optional<SheetLayout> best;
    for (int w = 256; w <= maxSide; w *= 2) {
        SheetLayout l;
        if (!layoutAtWidth(items, order, w, padding, l) || l.height > maxSide) continue;
        // Equal areas keep the narrower sheet found earlier. The 64-bit product cannot overflow as
        // an int product might.
        if (!best || int64_t(l.width) * l.height < int64_t(best->width) * best->height) best = std::move(l);
    }
    return best;
}

std::string sheetPlist(const SheetLayout& layout, const std::string& textureFile) {
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    auto plist = doc.append_child("plist");
    plist.append_attribute("version") = "1.0";
    auto root = plist.append_child("dict");

    root.append_child("key").text().set("frames");
    auto frames = root.append_child("dict");
    for (const PlacedFrame& f : layout.frames) {
        frames.append_child("key").text().set(f.name.c_str());
        auto d = frames.append_child("dict");
        keyValue(d, "frame", rectText(f.x, f.y, f.width, f.height));
        // Frames are stored whole and upright, so the offset is zero and the source rectangle and
        // size match the frame.
        keyValue(d, "offset", "{0,0}");
        d.append_child("key").text().set("rotated");
        d.append_child("false");
        keyValue(d, "sourceColorRect", rectText(0, 0, f.width, f.height));
        keyValue(d, "sourceSize", sizeText(f.width, f.height));
    }

    root.append_child("key").text().set("metadata");
    auto meta = root.append_child("dict");
    meta.append_child("key").text().set("format");
    meta.append_child("integer").text().set(2);
    keyValue(meta, "realTextureFileName", textureFile);
    keyValue(meta, "size", sizeText(layout.width, layout.height));
    keyValue(meta, "textureFileName", textureFile);

    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

} // namespace kvtools
