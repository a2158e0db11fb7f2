// The whole game's content: every name the code can ask for is in the
// shared list (tests/support/game/game_content), and every name of the list
// is in the content pack the build made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/game_content.h"
#include "game/scene_fixture.h"

namespace {

namespace fs = std::filesystem;
using kvtest::content::gameContent;

class ContentCompleteness : public kvtest::SceneFixture {};

TEST_F(ContentCompleteness, EveryNameOfEveryScreenIsInThePack) {
    for (const auto& screen : gameContent()) {
        SCOPED_TRACE(screen.name);
        EXPECT_EQ(kvtest::content::missingFromPack(screen), std::vector<std::string>{});
    }
}

// The list keeps up with the code: each literal picture, font or sound name
// in game/ is in it (under its folder, for the splash's pictures). Literals
// that are only the start of a name the code completes are named here.
TEST_F(ContentCompleteness, EveryLiteralNameInTheCodeIsInTheList) {
    const std::set<std::string> stems = {
        ".png",          // extensions the readers add
        "_ads.png",      // downloaded promotion pictures, not shipped
        "sfx/",          // CultureCatalog's voice rules
        "sfx/propinsi",  // + province number
        "sfx/result_",   // + praise index
        "sfx/starhit",   // + star number
        "sfx/gameplay",  // + the number the caller picks
        "sfx/voices_id", // the per-language fallback folders of a sound
        "sfx/voices_en", //   that is not under the resources path
        "sfx/melodi/",   // notes of a button melody the game does not set
    };
    std::vector<std::string> listed;
    for (const auto& screen : gameContent()) {
        listed.insert(listed.end(), screen.names.begin(), screen.names.end());
        for (const auto& s : screen.skeletons) listed.push_back(s.name);
    }
    const auto inList = [&](const std::string& literal) {
        for (const std::string& name : listed)
            if (name == literal || (name.size() > literal.size() &&
                                    name.compare(name.size() - literal.size(), literal.size(), literal) == 0 &&
                                    name[name.size() - literal.size() - 1] == '/'))
                return true;
        return false;
    };

    const std::regex literal(R"re("([A-Za-z0-9_ ./-]*\.(png|ttf)|sfx/[A-Za-z0-9_/]*)")re");
    // The skeletons the screens create or preload by name.
    const std::regex skeleton(R"re((createSkeletonByDataName\(|character\(|kSkeletons\[\] = \{)"(\w+)")re");
    int files = 0;
    std::set<std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(KV_SOURCE_DIR) + "/game")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            // Comments give examples of names, not requests.
            const size_t comment = line.find("//");
            if (comment != std::string::npos && line.find('"') > comment) line.resize(comment);
            for (std::sregex_iterator m(line.begin(), line.end(), literal), end; m != end; ++m) seen.insert((*m)[1]);
            for (std::sregex_iterator m(line.begin(), line.end(), skeleton), end; m != end; ++m) seen.insert((*m)[2]);
        }
    }
    ASSERT_GT(files, 0) << "no game sources under " << KV_SOURCE_DIR;
    ASSERT_TRUE(seen.count("BGMenu.png") && seen.count("sfx/touch") && seen.count("bye")) << "the scan finds nothing";
    for (const std::string& name : seen)
        if (!stems.count(name)) {
            EXPECT_TRUE(inList(name)) << name << " is asked for by the code but not listed";
        }
}

} // namespace
