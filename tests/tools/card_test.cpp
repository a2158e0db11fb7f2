#include <gtest/gtest.h>

#include "kvtools/card.h"

using namespace kvtools;

namespace {
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Counts nearly white, nearly opaque pixels; each comparison adds 0 or 1. The limit of 240 lets
// slightly blended glyph pixels count, while the blue used below (40, 90, 200) stays out.
size_t whitePixels(const Image& img) {
    size_t n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Rgba p = img.at(x, y);
            n += p.r > 240 && p.g > 240 && p.b > 240 && p.a > 240;
        }
    return n;
}
} // namespace

TEST(Card, ShapesFillTheirBoxAndNamesAreWritten) {
    CardPainter painter(kFont);
    ASSERT_TRUE(painter.ok()) << kFont;
    const Rgba blue{40, 90, 200, 255};
    struct Case {
        Shape shape;
        int w, h;
        bool cornersClear;
    };
    const Case cases[] = {{Shape::Card, 300, 120, true}, {Shape::Round, 100, 100, true}, {Shape::Star, 90, 90, true},
                          {Shape::Dot, 32, 32, true}, {Shape::Card, 1, 1, false}};
    for (const Case& c : cases) {
        Image named = painter.draw({c.w, c.h, c.shape, blue, "ButtonPakaianAdat", ""});
        ASSERT_EQ(named.width(), c.w);
        ASSERT_EQ(named.height(), c.h);
        if (c.cornersClear) {
            EXPECT_EQ(named.at(0, 0).a, 0);
            EXPECT_EQ(named.at(c.w - 1, c.h - 1).a, 0);
            EXPECT_GT(named.at(c.w / 2, c.h / 2).a, 0);
        }
        Image plain = painter.draw({c.w, c.h, c.shape, blue, "", ""});
        if (c.shape == Shape::Card && c.w > 100) {
            EXPECT_GT(whitePixels(named), whitePixels(plain) + 50);
        }
    }
}

TEST(Card, WithoutAFontCardsAreDrawnBare) {
    CardPainter painter("/nonexistent/font.ttf");
    EXPECT_FALSE(painter.ok());
    Image img = painter.draw({50, 40, Shape::Card, Rgba{200, 0, 0, 255}, "text", ""});
    EXPECT_EQ(img.width(), 50);
    EXPECT_GT(img.at(25, 20).a, 0);
}

TEST(Card, PngHeaderCarriesTheSize) {
    Image img(37, 21);
    img.blend(3, 4, Rgba{1, 2, 3, 255}, 1.f);
    std::vector<uint8_t> png = encodePng(img);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // A PNG starts with 8 signature bytes, then a 4-byte length and the 4-byte type IHDR, so the
    // width lies at byte 16 and the height at 20, high byte first. The size check above keeps
    // these reads in range.
    auto be32 = [&](size_t at) { return uint32_t(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]); };
    EXPECT_EQ(be32(16), 37u);
    EXPECT_EQ(be32(20), 21u);
    EXPECT_TRUE(encodePng(Image(0, 0)).empty());
}
