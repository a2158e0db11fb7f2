/*
 * Checks how KovraRes caches skeleton data and builds nodes from it. Preloading reads a JSON file
 * and an atlas from the spine folder and appends an entry to the static preloadPool under a
 * normalised name. Creating or initialising a node looks there first and shares the data it finds;
 * otherwise it reads the files at the scale asked for and leaves the pool as it was. Each fixture
 * test starts with an empty pool and writes its own files. On the way out nodes are released
 * before the data they point to.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/KovraRes.h"
#include "eng/ref.h"
#include "eng/skel/skeleton_data.h"
#include "eng/skel/skeleton_node.h"
#include "game/core_fixture.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {

// A one-bone character: the data's bounds show the scale it was read at.
const char* const kJson = R"({
  "skeleton": {"x": -50, "y": 0, "width": 100, "height": 200},
  "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "skins": {"default": {"body": {"body": {"width": 100, "height": 200}}}},
  "animations": {"Idle": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1.5, "angle": 5}]}}}}
})";

// One page of 128 by 256 with one region, named body like the attachment in kJson so that the two
// fit together. PAGE stands for the page name, which addSkeleton fills in.
const char* const kAtlas = R"(
PAGE.png
size: 128,256
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 100, 200
  orig: 100, 200
  offset: 0, 0
  index: -1
)";

using Data = const eng::skel::SkeletonData*;

class SkeletonCache : public kvtest::CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        KovraRes::respath = dataDir() + "Resources/";
        // The pool is static and outlives a test; the checks on its size and order need it empty
        // at the start.
        KovraRes::unloadAllSkeletonData();
    }
    void TearDown() override {
        // Nodes share the cached data: they go first.
        eng::AutoreleasePool::drain();
        KovraRes::unloadAllSkeletonData();
        CoreFixture::TearDown();
    }
    std::string res() const { return KovraRes::respath; }
    void addFile(const std::string& rel, const std::string& bytes) const {
        fs::create_directories(fs::path(res() + rel).parent_path());
        ASSERT_TRUE(kvtest::writeFile(res() + rel, bytes)) << rel;
    }
    // spine/<name>.json with spine/<atlas>.atlas (its page named after it).
    void addSkeleton(const std::string& name, std::string atlas = "") const {
        // Taken by value so that it can be set here: without an atlas name the skeleton's own is
        // used.
        if (atlas.empty()) atlas = name;
        addFile("spine/" + name + ".json", kJson);
        std::string text = kAtlas;
        // Replaces the first PAGE only, so the text must hold it exactly once. If it were absent,
        // replace would throw.
        text.replace(text.find("PAGE"), 4, atlas);
        addFile("spine/" + atlas + ".atlas", text);
    }
    std::vector<std::string> poolNames() const {
        std::vector<std::string> out;
        // Keeps the order of the pool, which matters because lookups take the first match.
        for (const auto& e : KovraRes::preloadPool) out.push_back(e.name);
        return out;
    }
    int withoutPreloadLines() const {
        int n = 0;
        for (const std::string& line : logLines()) n += line.find("created without preload") != std::string::npos;
        return n;
    }

    kvtest::Harness h;
};

TEST(SkeletonNames, FolderAndExtensionRules) {
    // The folder is put in front unless the name already begins with "spine/", in exactly that
    // case and with the slash. So "Spine/a" and "spine" both get it, and "spine" becomes
    // "spine/spine".
    const std::pair<const char*, const char*> folder[] = {
        {"CharaCowok", "spine/CharaCowok"},   {"spine/CharaCowok", "spine/CharaCowok"},
        {"x/spine/a", "spine/x/spine/a"},     {"Spine/a", "spine/Spine/a"},
        {"spine", "spine/spine"},             {"", "spine/"},
    };
    for (auto [in, out] : folder) EXPECT_EQ(KovraRes::_setSpineDirIfNotExist(in), out) << in;

    // At most one ending is taken off, in lower case only and only if something is left in front
    // of it. "a.atlas.json" becomes "a.atlas", while ".json" stays whole.
    const std::pair<const char*, const char*> extension[] = {
        {"CharaCowok.json", "CharaCowok"}, {"CharaCowok.atlas", "CharaCowok"},
        {".json", ".json"},                {"a.json", "a"},
        {".atlas", ".atlas"},              {"a.atlas", "a"},
        {"a.atlas.json", "a.atlas"},       {"a.json.atlas", "a.json"},
        {"a.JSON", "a.JSON"},              {"ajson", "ajson"},
        {"CharaCowok", "CharaCowok"},      {"", ""},
    };
    for (auto [in, out] : extension) EXPECT_EQ(KovraRes::_removeSpExtensionIfExist(in), out) << in;
}

TEST_F(SkeletonCache, PreloadedSkeletonIsFoundUnderEveryFormOfItsName) {
    addSkeleton("CharaCowok");
    addSkeleton("CharaCewek");
    Data cowok = KovraRes::preloadSkeletonData("CharaCowok", "CharaCowok", 1.0f);
    Data cewek = KovraRes::preloadSkeletonData("spine/CharaCewek.json", "CharaCewek.atlas", 1.0f);
    ASSERT_NE(cowok, nullptr);
    ASSERT_NE(cewek, nullptr);
    // Both forms are stored alike, with the folder and without the ending, so the lookups below
    // have one form to compare with.
    EXPECT_EQ(poolNames(), (std::vector<std::string>{"spine/CharaCowok", "spine/CharaCewek"}));
    EXPECT_NE(cowok->findAnimation("Idle"), nullptr);

    for (const char* name : {"CharaCowok", "CharaCowok.json", "spine/CharaCowok", "spine/CharaCowok.json"})
        EXPECT_EQ(KovraRes::getPreloadedSkeletonDataByName(name), cowok) << name;
    EXPECT_EQ(KovraRes::getPreloadedSkeletonDataByName("CharaCewek.atlas"), cewek);
    // A repeated folder, other letter case and an ending that is neither .json nor .atlas are not
    // normalised away, so none of these finds an entry.
    for (const char* name : {"CharaBaru", "spine/spine/CharaCowok", "characowok", "CharaCowok.png"})
        EXPECT_EQ(KovraRes::getPreloadedSkeletonDataByName(name), nullptr) << name;
}

TEST_F(SkeletonCache, PreloadKeepsItsScaleAndAtlasName) {
    addSkeleton("Hero", "HeroPages");
    Data d = KovraRes::preloadSkeletonData("Hero", "HeroPages", 0.5f);
    ASSERT_NE(d, nullptr);
    EXPECT_FLOAT_EQ(d->scale(), 0.5f);
    // The height of 200 in kJson, read at scale 0.5, becomes 100: the scale is applied while
    // reading and belongs to the data from then on.
    EXPECT_FLOAT_EQ(d->bounds().size.height, 100.0f);
    ASSERT_EQ(KovraRes::preloadPool.size(), 1u);
    // The page is looked for beside the atlas file, under the name written inside it.
    EXPECT_EQ(KovraRes::preloadPool[0].atlas->pages()[0].path, res() + "spine/HeroPages.png");

    // The one-name form uses the name for the atlas too.
    addSkeleton("Solo");
    EXPECT_NE(KovraRes::preloadSkeletonData("Solo.json", 1.0f), nullptr);
    EXPECT_EQ(poolNames().back(), "spine/Solo");
}

TEST_F(SkeletonCache, PreloadingOneNameTwiceMakesTwoEntriesAndLookupsTakeTheFirst) {
    addSkeleton("CharaCowok");
    Data first = KovraRes::preloadSkeletonData("CharaCowok", "CharaCowok", 1.0f);
    // A second preload does not reuse or replace the first entry, even at another scale; it adds
    // one behind it.
    Data second = KovraRes::preloadSkeletonData("CharaCowok", "CharaCowok", 2.0f);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(KovraRes::preloadPool.size(), 2u);
    EXPECT_EQ(KovraRes::getPreloadedSkeletonDataByName("CharaCowok"), first);

    // Unloading by data removes the entry that holds exactly it.
    KovraRes::unloadSkeletonData(first);
    EXPECT_EQ(KovraRes::getPreloadedSkeletonDataByName("CharaCowok"), second);
}

TEST_F(SkeletonCache, CreateUsesTheCacheAtThePreloadedScale) {
    addSkeleton("CharaCewek");
    Data cached = KovraRes::preloadSkeletonData("CharaCewek", "CharaCewek", 1.0f);
    ASSERT_NE(cached, nullptr);

    // The scale 0.5 has no effect here: the node shares the cached data, which was read at 1.0. A
    // caller who wants another size has to scale the node itself.
    eng::skel::SkeletonNode* node = KovraRes::createSkeletonByDataName("CharaCewek", 0.5f, "samadenganjson");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getSkeletonData(), cached);
    EXPECT_FLOAT_EQ(node->getSkeletonData()->scale(), 1.0f);
    EXPECT_TRUE(node->setAnimation(0, "Idle", true));
    EXPECT_EQ(withoutPreloadLines(), 0);
    // The atlas name does not matter once the data is cached.
    EXPECT_EQ(KovraRes::createSkeletonByDataName("spine/CharaCewek.json", 2.0f, "Other")->getSkeletonData(), cached);
}

TEST_F(SkeletonCache, CreateWithoutPreloadReadsTheFilesAndSaysSo) {
    addSkeleton("Dadah");
    addSkeleton("Lambai", "LambaiPages");

    // No atlas called "samadenganjson" was written, yet the data loads: with this value the atlas
    // is taken under the skeleton's own name.
    eng::skel::SkeletonNode* a = KovraRes::createSkeletonByDataName("Dadah", 0.5f, "samadenganjson");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->getSkeletonData(), nullptr);
    EXPECT_FLOAT_EQ(a->getSkeletonData()->scale(), 0.5f);
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Info : KovraRes::createSkeletonByDataName : " + res() + "spine/Dadah created without preload"),
              lines.end());
    EXPECT_TRUE(KovraRes::preloadPool.empty());   // creating does not fill the cache

    // Folder and endings are optional on this path too, for the skeleton as well as for the atlas.
    eng::skel::SkeletonNode* b = KovraRes::createSkeletonByDataName("spine/Lambai.json", 1.0f, "LambaiPages.atlas");
    ASSERT_NE(b->getSkeletonData(), nullptr);
    EXPECT_TRUE(b->setAnimation(0, "Idle", false));

    // Files that are not there still give a node the caller can place.
    eng::skel::SkeletonNode* c = KovraRes::createSkeletonByDataName("Hilang", 1.0f, "samadenganjson");
    ASSERT_NE(c, nullptr);
    // The node exists but has no data, so a caller must check getSkeletonData() before using it.
    EXPECT_EQ(c->getSkeletonData(), nullptr);
    c->setPosition(10, 20);
    // One line for each of the three creates, including the one whose files are missing.
    EXPECT_EQ(withoutPreloadLines(), 3);
}

TEST_F(SkeletonCache, UnreadableSkeletonAddsNoEntryAndLogsOneLine) {
    struct Case {
        const char* what;
        // Which of the two files is written at all; where one is false, its text below goes
        // unused.
        bool json, atlas;
        const char* jsonText;
        const char* atlasText;
    };
    // In each row one of the two files is absent or unusable while the other is in order, so the
    // failure has a single cause.
    const Case cases[] = {
        {"no atlas", true, false, kJson, ""},
        {"no skeleton file", false, true, "", kAtlas},
        {"skeleton not JSON", true, true, "{not json", kAtlas},
        {"skeleton not an object", true, true, "[1, 2]", kAtlas},
        {"empty atlas", true, true, kJson, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the files of the round before, which would otherwise supply the one that this
        // case leaves out.
        fs::remove_all(res());
        if (c.json) addFile("spine/Rusak.json", c.jsonText);
        if (c.atlas) addFile("spine/Rusak.atlas", c.atlasText);
        const size_t before = logLines().size();

        EXPECT_EQ(KovraRes::preloadSkeletonData("Rusak", "Rusak", 1.0f), nullptr);
        EXPECT_TRUE(KovraRes::preloadPool.empty());
        const auto lines = logLines();
        // Exactly one new line, whichever file was at fault. The assertion also makes sure that
        // there is a last line to look at.
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_NE(lines.back().find("spine/Rusak"), std::string::npos) << lines.back();
        EXPECT_EQ(KovraRes::getPreloadedSkeletonDataByName("Rusak"), nullptr);
    }
    // Later creates take the file way and still hand back a node.
    EXPECT_NE(KovraRes::createSkeletonByDataName("Rusak", 1.0f, "samadenganjson"), nullptr);
    EXPECT_EQ(withoutPreloadLines(), 1);
}

TEST_F(SkeletonCache, InitReusesANodeFromTheCacheOrTheFiles) {
    addSkeleton("CharaCowok");
    addSkeleton("Dadah");
    Data cached = KovraRes::preloadSkeletonData("CharaCowok", "CharaCowok", 1.0f);
    eng::skel::SkeletonNode* node = KovraRes::createSkeletonByDataName("Dadah", 0.5f, "samadenganjson");
    node->setPosition(30, 40);

    // The ending is accepted here as in a create, and the scale 2.0 is ignored because the data
    // comes from the cache.
    KovraRes::initSkeletonByDataName(node, "CharaCowok.json", 2.0f, "samadenganjson");
    EXPECT_EQ(node->getSkeletonData(), cached);
    EXPECT_EQ(node->getPosition(), eng::Vec2(30, 40));

    // Creating the node from Dadah did not cache it, so its files are read again, now at 0.25. The
    // node gives up the shared data for its own.
    KovraRes::initSkeletonByDataName(node, "Dadah", 0.25f, "samadenganjson");
    ASSERT_NE(node->getSkeletonData(), nullptr);
    EXPECT_NE(node->getSkeletonData(), cached);
    EXPECT_FLOAT_EQ(node->getSkeletonData()->scale(), 0.25f);
    EXPECT_EQ(withoutPreloadLines(), 1);   // only the create said it
}

TEST_F(SkeletonCache, UnloadByNameAppliesOnlyTheFolderRule) {
    addSkeleton("CharaCowok");
    addSkeleton("CharaCewek");
    KovraRes::preloadSkeletonData("CharaCowok", "CharaCowok", 1.0f);
    KovraRes::preloadSkeletonData("CharaCewek", "CharaCewek", 1.0f);
    KovraRes::preloadSkeletonData("CharaCowok", "CharaCowok", 1.0f);

    // The ending is not taken off when unloading, so this looks for "spine/CharaCowok.json" and
    // finds nothing. A name without an entry is simply passed over.
    KovraRes::unloadSkeletonDataByName("CharaCowok.json");
    KovraRes::unloadSkeletonDataByName("Absent");
    EXPECT_EQ(KovraRes::preloadPool.size(), 3u);

    // Removes one entry per call, the first match: of Cowok, Cewek, Cowok the last two remain, and
    // a second call is needed for the other Cowok.
    KovraRes::unloadSkeletonDataByName("CharaCowok");
    EXPECT_EQ(poolNames(), (std::vector<std::string>{"spine/CharaCewek", "spine/CharaCowok"}));
    KovraRes::unloadSkeletonDataByName("spine/CharaCowok");
    EXPECT_EQ(poolNames(), std::vector<std::string>{"spine/CharaCewek"});

    KovraRes::unloadAllSkeletonData();
    EXPECT_TRUE(KovraRes::preloadPool.empty());
    EXPECT_EQ(KovraRes::getPreloadedSkeletonDataByName("CharaCewek"), nullptr);
}

} // namespace
