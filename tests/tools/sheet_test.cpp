/*
 * Tests the shelf packer and the property list written from its layout. Items go through
 * packShelves, which gives one placed frame per item or an empty result when they cannot fit, and
 * sheetPlist turns that layout into XML that is parsed again and compared with it. The same mixed
 * set of sizes feeds both, so they meet very wide, very tall and tiny frames together.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include <pugixml.hpp>

#include "kvtools/sheet.h"

using namespace kvtools;

namespace {

// True when the gap between two frames is smaller than pad on both axes. A frame at x = 2 with
// width 10 and one at x = 14 are apart with pad 2, since 14 < 2 + 10 + 2 is false; at x = 13 they
// would count as overlapping if their rows also met.
bool overlap(const PlacedFrame& a, const PlacedFrame& b, int pad) {
    return a.x < b.x + b.width + pad && b.x < a.x + a.width + pad && a.y < b.y + b.height + pad &&
           b.y < a.y + a.height + pad;
}

// The fixed seed gives the same items on every run. Widths are 20 to 419 and heights 20 to 319,
// after three extreme shapes.
std::vector<SheetItem> mixedItems() {
    std::mt19937 rng(11);
    std::vector<SheetItem> items = {{"wide", 1366, 768}, {"tall", 130, 430}, {"tiny", 1, 1}};
    for (int i = 0; i < 60; ++i)
        items.push_back({"f" + std::to_string(i), int(20 + rng() % 400), int(20 + rng() % 300)});
    return items;
}

} // namespace

TEST(Sheet, FramesStayInsideAndApartWithTheirPadding) {
    auto items = mixedItems();
    auto layout = packShelves(items, 4096, 2);
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->frames.size(), items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const PlacedFrame& f = layout->frames[i];
        EXPECT_EQ(f.name, items[i].name);  // in the order given
        EXPECT_EQ(f.width, items[i].width);
        EXPECT_GE(f.x, 2);
        EXPECT_GE(f.y, 2);
        EXPECT_LE(f.x + f.width + 2, layout->width) << f.name;
        EXPECT_LE(f.y + f.height + 2, layout->height) << f.name;
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(f, layout->frames[j], 2)) << f.name << " / " << layout->frames[j].name;
    }
    EXPECT_LE(layout->height, 4096);
}

TEST(Sheet, RefusesWhatCannotFit) {
    // The padding counts on both sides: 4095 + 2 + 2 is 4099, over the limit, although the frame
    // alone would fit.
    EXPECT_FALSE(packShelves({{"huge", 4095, 10}}, 4096, 2));
    EXPECT_FALSE(packShelves({{"zero", 0, 10}}, 4096, 2));
    // 200 million pixels in total, against fewer than 17 million on a 4096 by 4096 sheet.
    std::vector<SheetItem> many(200, SheetItem{"big", 1000, 1000});
    EXPECT_FALSE(packShelves(many, 4096, 2));
}

TEST(Sheet, PropertyListNamesEveryFrameWithItsRectangle) {
    auto items = mixedItems();
    items.push_back({"Dialog/Text & <more>.png", 30, 20});  // needs escaping in XML
    auto layout = packShelves(items, 4096, 2);
    ASSERT_TRUE(layout);
    std::string xml = sheetPlist(*layout, "Pelvaroka-0.png");

    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    pugi::xml_node root = doc.child("plist").child("dict");
    ASSERT_TRUE(root);
    // A property-list dict alternates <key> and its value.
    auto valueOf = [](pugi::xml_node dict, const char* key) {
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
            if (std::string(k.text().get()) == key) return k.next_sibling();
        return pugi::xml_node();
    };
    pugi::xml_node frames = valueOf(root, "frames");
    pugi::xml_node meta = valueOf(root, "metadata");
    ASSERT_TRUE(frames);
    ASSERT_TRUE(meta);
    EXPECT_EQ(valueOf(meta, "format").text().as_int(), 2);
    EXPECT_STREQ(valueOf(meta, "textureFileName").text().get(), "Pelvaroka-0.png");
    char size[32];
    std::snprintf(size, sizeof size, "{%d,%d}", layout->width, layout->height);
    EXPECT_STREQ(valueOf(meta, "size").text().get(), size);

    size_t seen = 0;
    for (const PlacedFrame& f : layout->frames) {
        // The parser has already undone the XML escapes, so the plain frame name is the right key,
        // including the one with & and < in it.
        pugi::xml_node d = valueOf(frames, f.name.c_str());
        ASSERT_TRUE(d) << f.name;
        char rect[64], src[32];
        std::snprintf(rect, sizeof rect, "{{%d,%d},{%d,%d}}", f.x, f.y, f.width, f.height);
        std::snprintf(src, sizeof src, "{%d,%d}", f.width, f.height);
        EXPECT_STREQ(valueOf(d, "frame").text().get(), rect) << f.name;
        EXPECT_STREQ(valueOf(d, "sourceSize").text().get(), src) << f.name;
        // A property list writes a boolean as an empty element, so the value is the element's name
        // and not its text.
        EXPECT_STREQ(valueOf(d, "rotated").name(), "false") << f.name;
        ++seen;
    }
    EXPECT_EQ(seen, items.size());
}
