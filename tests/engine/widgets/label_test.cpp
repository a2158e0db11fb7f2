/*
 * Checks Label's layout against numbers worked out by hand, which is possible because the harness
 * measures text by a fixed rule instead of a real font. A text, a size and an optional box go in;
 * lines, their origins, the content size and the shown font size come out. The later tests swap
 * the measurer and feed in unusable numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "eng/label.h"
#include "eng/text_metrics.h"
#include "harness.h"

using namespace eng;

// The fixed measurer: 0.5 x size per character plus the spacing between
// letters, line height 1.2 x size.

namespace {
// Reduces the laid-out lines to their strings, so that line breaks can be compared in one step.
std::vector<std::string> texts(const Label* l) {
    std::vector<std::string> out;
    for (const LabelLine& line : l->getLines()) out.push_back(line.text);
    return out;
}
} // namespace

TEST(Label, SizeWithoutABoxIsTheTextsSizeWithSpacingAndOutline) {
    kvtest::Harness h;
    struct Case {
        const char* what;
        float spacing, outline;
        Size expected;
    };
    // "Hello" at size 20 is 5 * 10 = 50 wide and 24 high. Spacing 2 adds 4 * 2 = 8 to the width,
    // and outline 3 adds 6 to both width and height.
    const Case cases[] = {
        {"plain", 0, 0, {50, 24}},
        {"letter spacing 2", 2, 0, {58, 24}},       // four gaps between five letters
        {"outline 3", 0, 3, {56, 30}},              // the outline on every side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label* l = Label::createTtf("Hello", "fonts/a.ttf", 20);
        l->setLetterSpacing(c.spacing);
        if (c.outline > 0) l->setOutline({0, 0, 0, 255}, c.outline);
        EXPECT_EQ(l->getContentSize(), c.expected);
        EXPECT_EQ(l->shownText(), "Hello");
    }
    // An empty text has no height either, not that of one blank line.
    EXPECT_EQ(Label::createTtf("", "fonts/a.ttf", 20)->getContentSize(), Size(0, 0));
}

TEST(Label, WrapsAtSpacesToTheMaxLineWidthOrTheBox) {
    kvtest::Harness h;
    // 10 units a character at size 20.
    Label* free = Label::createTtf(FontConfig{"fonts/a.ttf", 20, 0}, "aaaa bbbb cccc", TextHAlign::Left, 100);
    // "aaaa bbbb" is 90 wide and fits into 100; with " cccc" it would be 140.
    EXPECT_EQ(texts(free), (std::vector<std::string>{"aaaa bbbb", "cccc"}));
    // Without a box the width is that of the longest line, 90, and not the limit of 100.
    EXPECT_EQ(free->getContentSize(), Size(90, 48));

    Label* boxed = Label::createTtf("aaaa bbbb cccc\ndd", "fonts/a.ttf", 20, Size(100, 200), TextHAlign::Center,
                                    TextVAlign::Top);
    EXPECT_EQ(texts(boxed), (std::vector<std::string>{"aaaa bbbb", "cccc", "dd"}));
    EXPECT_EQ(boxed->getContentSize(), Size(100, 200));
    const auto& lines = boxed->getLines();
    EXPECT_FLOAT_EQ(lines[1].origin.x, 30);            // centred: (100 - 40) / 2
    // Origins are measured upwards from the bottom of the box, so the first line has the largest
    // y: 176, then 152 and 128.
    EXPECT_FLOAT_EQ(lines[0].origin.y, 200 - 24);      // top aligned
    EXPECT_FLOAT_EQ(lines[2].origin.y, 200 - 3 * 24);

    // The first word is 120 wide, over the limit of 100, but there is no space in it to break at.
    Label* longWord = Label::createTtf(FontConfig{"fonts/a.ttf", 20, 0}, "abcdefghijkl xy", TextHAlign::Left, 100);
    EXPECT_EQ(texts(longWord), (std::vector<std::string>{"abcdefghijkl", "xy"}));   // kept whole

    Label* grows = Label::createTtf("aaaa bbbb cccc", "fonts/a.ttf", 20, Size(100, 10));
    grows->setOverflow(TextOverflow::ResizeHeight);
    // Two lines of 24 replace the box height of 10, while the width stays that of the box.
    EXPECT_EQ(grows->getContentSize(), Size(100, 48));
}

TEST(Label, ShrinkLowersTheSizeUntilTheTextFitsTheBox) {
    kvtest::Harness h;
    Label* title = Label::createTtf("NANGROE ACEH DARUSSALAM", "fonts/a.ttf", 66, Size(466, 66), TextHAlign::Center,
                                    TextVAlign::Center);
    title->setOverflow(TextOverflow::Shrink);
    // At 40 the one line is 460 wide and 48 high; at 41 it would wrap into
    // two lines too high for the box.
    EXPECT_FLOAT_EQ(title->getShownFontSize(), 40);
    EXPECT_EQ(texts(title).size(), 1u);
    EXPECT_EQ(title->getContentSize(), Size(466, 66));
    // Shrinking changes the shown size and leaves the requested one alone.
    EXPECT_FLOAT_EQ(title->getFontSize(), 66);

    Label* fits = Label::createTtf("7", "fonts/a.ttf", 35, Size(50, 50), TextHAlign::Center, TextVAlign::Center);
    fits->setOverflow(TextOverflow::Shrink);
    EXPECT_FLOAT_EQ(fits->getShownFontSize(), 35);
    fits->setText("1234");   // 70 wide at 35: shrinks on a new text
    // Four characters at 25 are exactly 50 wide, so a text that just touches the box width counts
    // as fitting.
    EXPECT_FLOAT_EQ(fits->getShownFontSize(), 25);
}

TEST(Label, MeasuresThroughTheInstalledMeasurer) {
    kvtest::Harness h;
    struct Wide : TextMeasurer {
        // Ignores the letter spacing and counts a full size per character, so "abc" at 10 is 30 x
        // 20, where the fixed rule would give 15 x 12.
        float lineWidth(const std::string&, float size, const std::string& text, float) override {
            return size * static_cast<float>(text.size());
        }
        float lineHeight(const std::string&, float size) override { return 2 * size; }
    };
    setTextMeasurer(std::make_shared<Wide>());
    Label* l = Label::createTtf("abc", "fonts/a.ttf", 10);
    // Taken out again because the measurer is shared by all labels. The size read afterwards must
    // still be the one measured while Wide was installed.
    setTextMeasurer(nullptr);
    EXPECT_EQ(l->getContentSize(), Size(30, 20));
}

TEST(Label, UnusableNumbersFallBackWithALogLine) {
    kvtest::Harness h;
    Label* l = Label::createTtf("abc", "fonts/a.ttf", -5);
    EXPECT_GT(l->getFontSize(), 0);
    l->setFontSize(std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isfinite(l->getFontSize()));
    l->setBox(Size(-1, 20));
    EXPECT_EQ(l->getBox().width, 0);
    // One line for each of the three bad values: the negative size, the infinite size and the
    // negative box width.
    EXPECT_EQ(h.logLines().size(), 3u);
}
