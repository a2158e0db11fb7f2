// The runner's script and command-line readers.
#include <gtest/gtest.h>

#include "eng/sdl/runner.h"
#include "eng/sdl/script.h"

using namespace eng;
using namespace eng::sdl;
using Op = ScriptCommand::Op;

TEST(Script, ReadsEveryCommand) {
    Script s;
    ScriptError e;
    ASSERT_TRUE(parseScript("# start\n"
                            "wait 0.25   # a quarter second\n"
                            "frames 7\n"
                            "tap 10 20.5\n"
                            "down 1 2\nmove -3 4\nup 5 6\n"
                            "back\nkey-down back\nkey-up back\n"
                            "background\nforeground\n"
                            "\tentry Java_com_kovralabs_wrapper_CreativeWrapper_onCopyFileToSDSuccess  /tmp/a b.png \r\n"
                            "entry com.kovralabs.library.UnityAdsWrapper.onVideoSuccess\n"
                            "shot menu\nshot menu-2.png\n"
                            "tree\nnavigate https://127.0.0.1:9/a?b=c#d\n"
                            "quit\n"
                            "resize 800 600\nclick 10 20.5\n",
                            s, e))
        << e.line << ": " << e.message;
    ASSERT_EQ(s.commands.size(), 20u);
    const auto& c = s.commands;
    EXPECT_EQ(c[0].op, Op::Wait);
    EXPECT_EQ(c[0].frames, 15);
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].frames, 7);
    EXPECT_EQ(c[2].op, Op::Tap);
    EXPECT_EQ(c[2].point, Vec2(10, 20.5f));
    EXPECT_EQ(c[4].op, Op::Move);
    EXPECT_EQ(c[4].point, Vec2(-3, 4));
    EXPECT_EQ(c[6].op, Op::Back);
    EXPECT_EQ(c[7].op, Op::KeyDown);
    EXPECT_EQ(c[8].op, Op::KeyUp);
    EXPECT_EQ(c[9].op, Op::Background);
    EXPECT_EQ(c[10].op, Op::Foreground);
    EXPECT_EQ(c[11].op, Op::Entry);
    EXPECT_EQ(c[11].cls, "com/kovralabs/wrapper/CreativeWrapper");
    EXPECT_EQ(c[11].method, "onCopyFileToSDSuccess");
    EXPECT_EQ(c[11].text, std::optional<std::string>("/tmp/a b.png"));
    EXPECT_EQ(c[12].cls, "com/kovralabs/library/UnityAdsWrapper");
    EXPECT_FALSE(c[12].text.has_value());
    EXPECT_EQ(c[13].name, "menu.png");
    EXPECT_EQ(c[14].name, "menu-2.png");
    EXPECT_EQ(c[15].op, Op::Tree);
    EXPECT_EQ(c[16].op, Op::Navigate);
    EXPECT_EQ(c[16].name, "https://127.0.0.1:9/a?b=c#d") << "a '#' inside the address is no comment";
    EXPECT_EQ(c[17].op, Op::Quit);
    EXPECT_EQ(c[18].op, Op::Resize);
    EXPECT_EQ(c[18].point, Vec2(800, 600));
    EXPECT_EQ(c[19].op, Op::Click);
    EXPECT_EQ(c[19].point, Vec2(10, 20.5f));

    // --help lists every command.
    const std::string help = usage("runner");
    for (const char* cmd : {"wait", "frames", "tap", "down", "move", "up", "back", "key-down", "key-up", "background",
                            "foreground", "entry", "shot", "tree", "navigate", "resize", "click", "quit"})
        EXPECT_NE(help.find(std::string(cmd) + " "), std::string::npos) << cmd;
}

TEST(Script, EntryNames) {
    struct Case {
        const char* name;
        const char* cls;   // nullptr: refused
        const char* method;
    };
    const Case cases[] = {
        {"Java_com_kovralabs_library_AdMobBannerWrapper_onBannerLoaded", "com/kovralabs/library/AdMobBannerWrapper",
         "onBannerLoaded"},
        {"Java_com_example_My_1Class_on_1Event", "com/example/My_Class", "on_Event"},   // "_1" is an underscore
        {"com/kovralabs/library/UnityAdsWrapper.onVideoCanceled", "com/kovralabs/library/UnityAdsWrapper",
         "onVideoCanceled"},
        {"Java_onlyOne", nullptr, nullptr},
        {"Java_com__x", nullptr, nullptr},
        {"Java_com_x_0002f_y", nullptr, nullptr},   // an escaped character outside names
        {"noDot", nullptr, nullptr},
        {"com/x.", nullptr, nullptr},
        {"/com/x.y", nullptr, nullptr},
        {"com/x y.z", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        std::string cls, method;
        bool ok = splitEntryName(c.name, cls, method);
        EXPECT_EQ(ok, c.cls != nullptr) << c.name;
        // Both conditions are needed: if a name that should be refused were accepted, c.cls would
        // be null, and comparing a std::string with a null pointer is undefined.
        if (ok && c.cls) {
            EXPECT_EQ(cls, c.cls) << c.name;
            EXPECT_EQ(method, c.method) << c.name;
        }
    }
}

TEST(Options, ReadsEveryOption) {
    RunOptions o;
    std::string err;
    ASSERT_TRUE(parseOptions({"--headless", "--assets", "/a", "--data=/d", "--set", "k=v=w", "--set=x=", "--seed",
                              "4294967295", "--no-java", "--size", "1024x768", "--script", "s.txt", "--shots", "out",
                              "--trace", "t.jsonl", "--frames", "600", "--realtime", "--tree-at-end"},
                             o, err))
        << err;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.noJava);
    EXPECT_TRUE(o.realtime);
    EXPECT_TRUE(o.treeAtEnd);
    EXPECT_EQ(o.assets, "/a");
    EXPECT_EQ(o.data, "/d");
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[0], std::make_pair(std::string("k"), std::string("v=w")));
    EXPECT_EQ(o.settings[1], std::make_pair(std::string("x"), std::string("")));
    EXPECT_EQ(o.seed, std::optional<uint32_t>(4294967295u));
    EXPECT_EQ(o.size, Size(1024, 768));
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.shots, "out");
    EXPECT_EQ(o.trace, "t.jsonl");
    EXPECT_EQ(o.frames, std::optional<int64_t>(600));

    ASSERT_TRUE(parseOptions({}, o, err));
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.realtime);
    EXPECT_FALSE(o.treeAtEnd);
    EXPECT_EQ(o.size, Size(1366, 768));
    EXPECT_FALSE(o.frames.has_value());
}

TEST(Options, RefusesBadOnes) {
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "1024"}, {"--size", "0x768"}, {"--size", "99999x10"}, {"--seed", "-1"}, {"--seed", "4294967296"},
        {"--frames", "ten"}, {"--set", "novalue"}, {"--set", "=v"}, {"--assets"}, {"--headless=yes"}, {"--realtime=1"}, {"--tree-at-end=1"}, {"--bogus"},
        {"positional"},
    };
    for (const auto& args : bad) {
        RunOptions o;
        std::string err;
        EXPECT_FALSE(parseOptions(args, o, err)) << args[0];
        EXPECT_FALSE(err.empty());
    }
}
