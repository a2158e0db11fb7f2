// The whole game as the built runner plays it headless: the tour's runs of
// scripts/tour/ (runs.txt lists them with their settings) one after the
// other on one data folder, the first of them a first start, against one
// loopback server that stands in for the content, cross-promotion, brand and
// store servers and the outside pages. Together the runs show every scene
// and every dialog, press every button and the Back key on every screen,
// play whole quizzes with right and wrong answers, both learn modes with
// auto play, the rewarded video's three outcomes and both exit dialogs, and
// each run ends by itself through the good-bye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "http_server.h"
#include "png_bytes.h"
#include "runner_trace.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Line;

const std::string kTourDir = std::string(KV_SOURCE_DIR) + "/scripts/tour/";
const std::string kPackage = "com.kovralabs.quopalindo";

struct TourRun {
    std::string name, script;
    std::vector<std::string> settings;   // KEY=VALUE
};

std::vector<TourRun> tourRuns() {
    std::vector<TourRun> out;
    std::istringstream in(kvtest::readFile(kTourDir + "runs.txt"));
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        TourRun r;
        if (!(words >> r.name >> r.script)) continue;
        for (std::string kv; words >> kv;) r.settings.push_back(kv);
        out.push_back(r);
    }
    return out;
}

// Game seconds a script asks for with its waits.
double scriptedSeconds(const std::string& script) {
    double s = 0;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string cmd, arg;
        words >> cmd >> arg;
        if (cmd == "wait") s += std::atof(arg.c_str());
        if (cmd == "frames") s += std::atof(arg.c_str()) / 60;
    }
    return s;
}

// Every settings key that points outside the machine, with the loopback
// address it gets.
std::vector<std::string> loopbackSettings(const std::string& base) {
    std::vector<std::string> out;
    for (const char* key : {"content.server", "cross.server", "brand.server", "store.server"})
        out.push_back(std::string(key) + "=" + base);
    out.push_back("store.domain=127.0.0.1");
    for (const char* page : {"portal", "channel", "website", "facebook", "instagram", "twitter", "googleplus"})
        out.push_back(std::string("page.") + page + "=" + base + "/page/" + page);
    return out;
}

bool plays(const Line& l, const std::string& sound) {
    return l.ev == "effect" && l.op == "play" && l.path.size() >= sound.size() + 4 &&
           l.path.compare(l.path.size() - sound.size() - 4, std::string::npos, sound + ".ogg") == 0;
}

bool opens(const Line& l, const std::string& dialog) { return l.ev == "dialog" && l.op == "open" && l.cls == dialog; }

size_t count(const std::vector<Line>& trace, const std::function<bool(const Line&)>& pred) {
    return static_cast<size_t>(std::count_if(trace.begin(), trace.end(), pred));
}

// The screen (the layer class of the top scene) each line happened on.
std::vector<std::string> screens(const std::vector<Line>& trace) {
    std::vector<std::string> out, stack;
    for (const Line& l : trace) {
        if (l.ev == "scene") {
            if (l.op == "run" || l.op == "replace") {
                if (stack.empty()) stack.push_back("");
                stack.back() = l.layer;
            } else if (l.op == "push") {
                stack.push_back(l.scene);
            } else if (l.op == "pop" && !stack.empty()) {
                stack.pop_back();
            }
        }
        out.push_back(stack.empty() ? "" : stack.back());
    }
    return out;
}

// The sprite frames a "tree" record shows.
std::set<std::string> shownFrames(const Line& l) {
    std::set<std::string> out;
    for (const kvtest::TreeNode& n : kvtest::treeNodes(l))
        if (n.visible && !n.frame.empty()) out.insert(n.frame);
    return out;
}

// A node's box: x, y, width, height in window units.
bool overlap(const std::vector<double>& a, const std::vector<double>& b) {
    const double slack = 1;   // boxes that only touch are apart
    return a[0] + slack < b[0] + b[2] && b[0] + slack < a[0] + a[2] && a[1] + slack < b[1] + b[3] &&
           b[1] + slack < a[1] + a[3];
}

bool shown(const kvtest::TreeNode& n) { return n.visible && n.opacity > 0 && n.box.size() == 4 && n.box[2] > 1 && n.box[3] > 1; }
bool picture(const kvtest::TreeNode& n) { return !n.frame.empty() || !n.file.empty(); }
std::string pictureName(const kvtest::TreeNode& n) { return n.frame.empty() ? n.file : n.frame; }

// Layout faults in one "tree" record of the shown screen: a control (a
// menu item) with an opaque picture drawn over it that is not its own, on
// the main menu controls that overlap or leave the window, and grid cards
// reaching out of their scroll view's sides. With a dialog open only the
// dialog's controls count: it covers the screen under it on purpose.
std::vector<std::string> layoutFaults(const Line& tree, double width, double height) {
    std::vector<std::string> faults;
    const std::vector<kvtest::TreeNode> all = kvtest::treeNodes(tree);
    size_t first = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].depth == 0) first = i;
    const std::vector<kvtest::TreeNode> nodes(all.begin() + long(first), all.end());
    // A node's subtree is the run of deeper nodes that follows it.
    auto endOf = [&](size_t i) {
        size_t j = i + 1;
        while (j < nodes.size() && nodes[j].depth > nodes[i].depth) ++j;
        return j;
    };
    auto where = [](const kvtest::TreeNode& n) {
        std::ostringstream s;
        s << "[" << n.box[0] << ", " << n.box[1] << ", " << n.box[2] << " x " << n.box[3] << "]";
        return s.str();
    };
    size_t lo = 0, hi = nodes.size();
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].cls.rfind("Dialog", 0) == 0 && shown(nodes[i])) lo = i, hi = endOf(i);

    std::vector<size_t> controls;
    for (size_t i = lo; i < hi; ++i)
        if (nodes[i].cls.find("MenuItem") != std::string::npos && shown(nodes[i])) controls.push_back(i);
    for (size_t c : controls) {
        std::string own;
        for (size_t k = c + 1; k < endOf(c) && own.empty(); ++k)
            if (picture(nodes[k])) own = pictureName(nodes[k]);
        for (size_t j = endOf(c); j < nodes.size(); ++j) {
            const kvtest::TreeNode& m = nodes[j];
            if (picture(m) && shown(m) && m.opacity >= 250 && overlap(nodes[c].box, m.box))
                faults.push_back("control " + own + " " + where(nodes[c]) + " under " + pictureName(m) + " " + where(m));
        }
    }
    if (tree.layer == "SceneMenu") {
        for (size_t a = 0; a < controls.size(); ++a) {
            const kvtest::TreeNode& n = nodes[controls[a]];
            if (n.box[0] < -1 || n.box[1] < -1 || n.box[0] + n.box[2] > width + 1 || n.box[1] + n.box[3] > height + 1)
                faults.push_back("menu control outside the window " + where(n));
            for (size_t b = a + 1; b < controls.size(); ++b)
                if (overlap(n.box, nodes[controls[b]].box))
                    faults.push_back("menu controls overlap " + where(n) + " " + where(nodes[controls[b]]));
        }
    }
    for (size_t v = 0; v < nodes.size(); ++v) {
        if (nodes[v].cls.find("ScrollView") == std::string::npos || !shown(nodes[v])) continue;
        const std::vector<double>& view = nodes[v].box;
        for (size_t k = v + 1; k < endOf(v); ++k) {
            const kvtest::TreeNode& card = nodes[k];
            if (card.cls.find("Button") == std::string::npos || !shown(card)) continue;
            if (card.box[0] < view[0] - 0.5 || card.box[0] + card.box[2] > view[0] + view[2] + 0.5)
                faults.push_back("card " + where(card) + " cut by its view " + where(nodes[v]));
        }
    }
    return faults;
}

class GameTour : public kvtest::RunnerTour {
protected:
    void SetUp() override {
        RunnerTour::SetUp();
        // The cross-promotion list: the two exit units and the four icons,
        // ids 11..16 in this order, with their pictures here.
        const std::vector<std::pair<std::string, std::pair<int, int>>> units = {
            {"exit_ads_id", {800, 450}}, {"exit_ads_en", {800, 450}}, {"icon_ads1", {96, 96}},
            {"icon_ads2", {96, 96}},     {"icon_ads3", {96, 96}},     {"icon_ads4", {96, 96}}};
        std::string list = "{\"ads\":[";
        for (size_t i = 0; i < units.size(); ++i) {
            const auto& [unit, size] = units[i];
            const std::string path = "/img/" + unit + ".png";
            server_.route(path, 200, kvtest::greyPng(size.first, size.second, uint8_t(60 + 30 * i)));
            list += (i ? "," : "") + std::string("{\"id_unit\":") + std::to_string(11 + i) + ",\"name_unit\":\"" + unit +
                    "\",\"url_image\":\"" + server_.url(path) + "\"}";
            server_.route("/cross/v2/ads_view/" + std::to_string(11 + i) + "/" + kPackage + "/android", 200, "{}");
        }
        server_.route("/cross/v2/ads_request/" + kPackage + "/android", 200, list + "]}");
        for (const char* path : {"/api/app_install", "/api/app_open"}) server_.route(path, 200, "{}");
        for (const std::string& page : std::vector<std::string>{"/brand/tobrel", "/brand/another-app",
                                                                "/" + kPackage + "/android", "/store/page-two"})
            server_.route(page, 200, "<html><body>page</body></html>");
    }

    std::string options(const TourRun& run) const {
        std::string o;
        for (const std::string& kv : loopbackSettings(server_.url(""))) o += " --set '" + kv + "'";
        for (const std::string& kv : run.settings) o += " --set '" + kv + "'";
        return o;
    }

    kvtest::HttpServer server_;
};

TEST_F(GameTour, EveryScreenAndButtonFromAFirstStartToTheGoodbye) {
    const std::vector<TourRun> runs = tourRuns();
    ASSERT_EQ(runs.size(), 5u) << "runs.txt";
    ASSERT_FALSE(fs::exists(dir_ / "data"));

    const std::string base = server_.url("");
    std::map<std::string, std::vector<Line>> traces;
    std::set<std::string> layers, dialogs;
    for (const TourRun& run : runs) {
        SCOPED_TRACE("run " + run.name);
        const std::string script = kvtest::readFile(kTourDir + run.script);
        ASSERT_FALSE(script.empty()) << run.script;
        std::vector<Line> trace = runScript(run.name, "data", script, options(run));
        ASSERT_FALSE(trace.empty());

        EXPECT_EQ(kvtest::dropByeSkeletonRead(trace), 1u);
        expectNothingMissing(trace);

        // Every address the game used points at this machine: the loopback
        // server, or (for the store's link out) the browser on localhost.
        for (const Line& l : trace) {
            if (!l.url.empty()) {
                EXPECT_TRUE(l.url.rfind(base, 0) == 0 || l.url.rfind("http://localhost/", 0) == 0) << l.json;
            }
        }

        // The run ends by itself 2 s into the good-bye, long before its script.
        const double bye = replaced(trace, "SceneBye");
        ASSERT_GT(bye, 0) << "no good-bye";
        EXPECT_EQ(count(trace, [](const Line& l) { return l.ev == "audio" && l.op == "end"; }), 1u);
        EXPECT_LT(trace.back().t, bye + 2.1);
        EXPECT_LT(trace.back().t, scriptedSeconds(script) - 20);

        for (const Line& l : trace) {
            if (l.ev == "scene" && (l.op == "run" || l.op == "replace")) layers.insert(l.layer);
            if (l.ev == "scene" && l.op == "push") layers.insert(l.scene);
            if (l.ev == "dialog" && l.op == "open") dialogs.insert(l.cls);
        }
        traces[run.name] = trace;
    }
    ASSERT_EQ(traces.size(), runs.size());
    EXPECT_TRUE(fs::exists(dir_ / "data/Resources/tpack/Pelvaroka-5.plist"));

    // Every scene and every dialog of the game.
    EXPECT_EQ(layers, (std::set<std::string>{"SceneSplash", "SceneOpening", "SceneMenu", "ScenePilihBelajar",
                                             "ScenePilihBermain", "SceneBelajar", "SceneBelajarMode2",
                                             "SceneBermainTebakCepat", "SceneKhususOrangTua", "SceneInfo", "SceneMore",
                                             "SceneTokoKovra", "SceneBye", "KovraCrossAdsInterstitial"}));
    EXPECT_EQ(dialogs, (std::set<std::string>{"DialogExit", "DialogExitAds", "DialogKonfirmasiLihatVideo",
                                              "DialogResultBintang", "DialogMiniResult", "DialogVideoGagal",
                                              "DialogVideoSukses", "DialogBelajarDetail"}));

    // What the buttons without a screen of their own do: the browser, the
    // Java side, the settings store, the web views.
    struct Effect {
        const char* run;
        const char* what;
        std::function<bool(const Line&)> seen;
    };
    auto browser = [&](const std::string& url) {
        return [url](const Line& l) { return l.ev == "browser" && l.url == url; };
    };
    auto click = [&](int id) { return browser(base + "/cross/v2/ads_click/" + std::to_string(id) + "/" + kPackage + "/android"); };
    auto java = [](const char* method) { return [method](const Line& l) { return l.ev == "java" && l.method == method; }; };
    const std::vector<Effect> effects = {
        {"menu", "side strip icon 1", click(13)},
        {"menu", "side strip icon 2", click(14)},
        {"menu", "side strip icon 3", click(15)},
        {"menu", "side strip icon 4", click(16)},
        {"menu", "exit promotion Install and picture", click(11)},
        {"menu", "brand page link", browser(base + "/brand/another-app")},
        {"menu", "store page link out", browser("http://localhost/elsewhere")},
        {"menu", "store page link in", [&](const Line& l) { return l.ev == "webview" && l.op == "finish" && l.url == base + "/store/page-two"; }},
        {"menu", "learning portal", browser(base + "/page/portal")},
        {"menu", "Facebook", browser(base + "/page/facebook")},
        {"menu", "video channel", browser(base + "/page/channel")},
        {"menu", "Instagram", browser(base + "/page/instagram")},
        {"menu", "website", browser(base + "/page/website")},
        {"menu", "mail", java("showMail")},
        {"menu", "Review", java("showRate")},
        {"menu", "music switch", [](const Line& l) { return l.ev == "setting" && l.json.find("\"key\":\"MUSIC\"") != std::string::npos; }},
        {"quiz", "promotion page Install", click(11)},
    };
    for (const Effect& e : effects) EXPECT_GT(count(traces[e.run], e.seen), 0u) << e.run << ": " << e.what;
    EXPECT_EQ(count(traces["menu"], click(11)), 2u) << "Install and the picture each open the promotion";

    // Whole quizzes: three games reach their results, with right answers
    // (the feedback opens with the star's "cring") and wrong ones (with "o_o").
    const std::vector<Line>& quiz = traces["quiz"];
    std::multiset<double> cring, oho;
    for (const Line& l : quiz) {
        if (plays(l, "sfx/cring")) cring.insert(l.t);
        if (plays(l, "sfx/o_o")) oho.insert(l.t);
    }
    size_t right = 0, wrong = 0;
    for (const Line& l : quiz) {
        if (!opens(l, "DialogMiniResult")) continue;
        const bool isRight = cring.count(l.t) > 0, isWrong = oho.count(l.t) > 0;
        EXPECT_NE(isRight, isWrong) << l.json;
        right += isRight;
        wrong += isWrong;
    }
    EXPECT_GT(right, 10u);
    EXPECT_GT(wrong, 10u);
    EXPECT_EQ(count(quiz, [](const Line& l) { return opens(l, "DialogResultBintang"); }), 3u);
    EXPECT_EQ(count(quiz, [](const Line& l) { return l.ev == "scene" && l.op == "push"; }), 8u)
        << "every way out of the quiz shows the promotion page";

    // Auto play: only learn mode one's reaches the third province, only
    // learn mode two's shows the second picture (the script taps others).
    const std::vector<Line>& learn = traces["learn"];
    const std::vector<std::string> learnScreens = screens(learn);
    bool third = false, second = false;
    for (size_t i = 0; i < learn.size(); ++i) {
        third |= learnScreens[i] == "SceneBelajar" && plays(learn[i], "sfx/propinsi3");
        second |= learnScreens[i] == "SceneBelajarMode2" && plays(learn[i], "sfx/propinsi2");
    }
    EXPECT_TRUE(third) << "learn mode one's auto play";
    EXPECT_TRUE(second) << "learn mode two's auto play";

    // The rewarded video's outcomes: watched, cancelled, none to be had, no internet.
    struct Video {
        const char* run;
        size_t shown;             // showRewardedVideo calls
        bool success;             // the success dialog opened
        const char* failureText;  // the failure dialog's text, or null
    };
    const std::vector<Video> videos = {
        {"menu", 1, true, nullptr},
        {"quiz", 1, false, "DialogVideoGagal/TextDialogKonfirmasiVideoGagalDiputar.png"},
        {"no-video", 0, false, "DialogVideoGagal/TextDialogKonfirmasiVideoGagalDiputar.png"},
        {"offline", 0, false, "DialogVideoGagal/TextDialogKonfirmasiTidakAdaInternet.png"},
    };
    const std::set<std::string> texts = {"DialogVideoGagal/TextDialogKonfirmasiVideoGagalDiputar.png",
                                         "DialogVideoGagal/TextDialogKonfirmasiTidakAdaInternet.png"};
    for (const Video& v : videos) {
        SCOPED_TRACE(v.run);
        const std::vector<Line>& t = traces[v.run];
        EXPECT_EQ(count(t, java("showRewardedVideo")), v.shown);
        EXPECT_EQ(count(t, [](const Line& l) { return opens(l, "DialogVideoSukses"); }), v.success ? 1u : 0u);
        if (!v.failureText) continue;
        const Line* look = nullptr;
        for (const Line& l : t)
            if (l.ev == "tree") look = &l;
        ASSERT_NE(look, nullptr) << "the script looks at the failure dialog";
        std::set<std::string> shown;
        for (const std::string& f : shownFrames(*look))
            if (texts.count(f)) shown.insert(f);
        EXPECT_EQ(shown, std::set<std::string>{v.failureText});
    }

    // Both exit dialogs, each run leaving through one of them.
    // (The layout of every screen is checked by EveryScreenShowsItsControlsAndCards.)
    for (const TourRun& run : runs) {
        const std::vector<Line>& t = traces[run.name];
        const auto last = std::find_if(t.rbegin(), t.rend(), [](const Line& l) { return l.ev == "dialog" && l.op == "close"; });
        ASSERT_NE(last, t.rend()) << run.name;
        EXPECT_TRUE(last->cls == "DialogExit" || last->cls == "DialogExitAds") << run.name << ": " << last->json;
    }
}

// Every screen the tour takes a picture of, looked at in its tree at the
// same moment: its controls visible and apart, its cards in their places.
TEST_F(GameTour, EveryScreenShowsItsControlsAndCards) {
    std::set<std::string> looked;
    for (const TourRun& run : tourRuns()) {
        SCOPED_TRACE("run " + run.name);
        std::istringstream in(kvtest::readFile(kTourDir + run.script));
        std::string script;
        for (std::string line; std::getline(in, line);) {
            script += line + "\n";
            if (line.rfind("shot ", 0) == 0) script += "tree\n";
        }
        const std::vector<Line> trace = runScript(run.name, "data", script, options(run));
        for (const Line& l : trace) {
            if (l.ev != "tree") continue;
            looked.insert(l.layer);
            for (const std::string& fault : layoutFaults(l, 1366, 768)) ADD_FAILURE() << l.layer << " at " << l.t << " s: " << fault;
        }
    }
    for (const char* screen : {"SceneMenu", "SceneBelajar", "SceneBelajarMode2", "SceneBermainTebakCepat",
                               "SceneKhususOrangTua", "SceneInfo"})
        EXPECT_TRUE(looked.count(screen)) << screen;
}

} // namespace
