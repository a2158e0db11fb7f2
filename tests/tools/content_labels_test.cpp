// What the shipped manifest's pictures carry: the pictures the game writes
// a label on are plain, the pictures that stand for words show those words,
// and every other picture at most a small name tag.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kvtools/card.h"
#include "kvtools/content_builder.h"
#include "kvtools/manifest.h"

using namespace kvtools;

namespace {

const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::map<std::string, ManifestEntry> shippedPictures() {
    ManifestError err;
    auto m = loadManifest(std::string(KV_SOURCE_DIR) + "/tools/content/manifest.txt", err);
    EXPECT_TRUE(m) << err.file << ":" << err.line << ": " << err.message;
    std::map<std::string, ManifestEntry> out;
    if (m)
        for (const ManifestEntry& e : m->entries)
            if (e.kind == EntryKind::Frame || e.kind == EntryKind::Image) out[e.name] = e;
    return out;
}

} // namespace

TEST(ContentLabels, PicturesTheGameWritesOnCarryNoNameOfTheirOwn) {
    // Each has a label of the game placed over it (the star count, the
    // timer, the score, the question, the item and province names, the
    // learn title, the result's score, the answer panels' names).
    const char* const written[] = {
        "PanelBintang.png",
        "SceneBermainTebakCepat/PanelTimer.png",
        "SceneBermainTebakCepat/PanelNilai.png",
        "PanelKontenBawah.png",
        "PanelKonten.png",
        "PanelDialog.png",
        "SceneBelajar/PanelKontenPeta.png",
        "SceneBelajar/PanelTitleBelajar.png",
        "DialogResultBintang/PanelNilaiResult.png",
        "DialogResultBintang/PanelResult.png",
    };
    const auto pictures = shippedPictures();
    CardPainter painter(kFont);
    ASSERT_TRUE(painter.ok()) << kFont;
    for (const char* name : written) {
        SCOPED_TRACE(name);
        auto it = pictures.find(name);
        ASSERT_NE(it, pictures.end()) << "not in the manifest";
        CardWriting wrote;
        painter.draw(cardSpecOf(it->second), &wrote);
        EXPECT_EQ(wrote.textSize, 0);
        EXPECT_LE(wrote.tagSize, kMaxTagSize);
    }
}

TEST(ContentLabels, WordPicturesShowTheirWordsAndOthersOnlyASmallTag) {
    const auto pictures = shippedPictures();
    const std::map<std::string, std::string> words = {
        {"TitleHaloAyahBunda.png", "Halo Ayah Bunda"},
        {"SceneKhususOrangTua/TextSetting.png", "Pengaturan"},
        {"SceneKhususOrangTua/TextMusik.png", "Musik"},
        {"DialogResultBintang/TitleResult.png", "Hasil"},
        {"DialogResultBintang/LuarBiasa.png", "Luar Biasa!"},
        {"DialogResultBintang/AyoCobaLagi.png", "Ayo Coba Lagi!"},
        {"internal/MoreApps/ID_HeaderMore.png", "Permainan Lainnya"},
        {"internal/MoreApps/EN_HeaderMore.png", "More Games"},
        {"SceneBelajar/Peta12.png", "D.K.I JAKARTA"},
        {"Rumah25.png", "TONGKONAN"},
    };
    for (const auto& [name, text] : words) {
        auto it = pictures.find(name);
        ASSERT_NE(it, pictures.end()) << name;
        EXPECT_EQ(it->second.text, text) << name;
    }

    CardPainter painter(kFont);
    ASSERT_TRUE(painter.ok()) << kFont;
    for (const auto& [name, e] : pictures) {
        SCOPED_TRACE(name);
        CardWriting wrote;
        painter.draw(cardSpecOf(e), &wrote);
        // No picture writes its own file name large; buttons and words
        // are written, the rest is tagged small.
        const std::string base = name.substr(name.rfind('/') == std::string::npos ? 0 : name.rfind('/') + 1);
        EXPECT_NE(e.text + ".png", base);
        if (e.text.empty()) {
            EXPECT_EQ(wrote.textSize, 0);
        }
        EXPECT_LE(wrote.tagSize, kMaxTagSize);
    }
}

TEST(ContentLabels, ATagIsSmallInACornerAndLeavesTheMiddlePlain) {
    CardPainter painter(kFont);
    ASSERT_TRUE(painter.ok()) << kFont;
    const Rgba green{60, 160, 60, 255};
    CardWriting wrote;
    Image tagged = painter.draw({600, 200, Shape::Card, green, "", "PanelKontenBawah"}, &wrote);
    EXPECT_EQ(wrote.textSize, 0);
    EXPECT_GT(wrote.tagSize, 0);
    EXPECT_LE(wrote.tagSize, kMaxTagSize);
    Image plain = painter.draw({600, 200, Shape::Card, green, "", ""});
    // Only the bottom right corner differs from the plain panel.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 600; ++x) {
            if (x > 300 && y > 170) continue;
            const Rgba a = tagged.at(x, y), b = plain.at(x, y);
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << x << "," << y;
        }

    painter.draw({600, 200, Shape::Card, green, "Halo Ayah Bunda", ""}, &wrote);
    EXPECT_GT(wrote.textSize, 3 * kMaxTagSize);
    EXPECT_EQ(wrote.tagSize, 0);
}
