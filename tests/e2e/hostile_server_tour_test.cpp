// The built runner, headless, against loopback servers that misbehave: one
// that streams an endless body to every request, one that steers the store
// page with raw bytes, and a data folder where a killed run left download
// temporaries. The game reaches its menu, stays small in memory and on
// disk, and its trace stays strict UTF-8 JSON.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "http_server.h"
#include "png_bytes.h"
#include "runner_trace.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kvtest::Line;

const std::string kPackage = "com.kovralabs.quopalindo";
constexpr uintmax_t kMiB = 1u << 20;

class HostileTour : public kvtest::RunnerTour {
protected:
    struct Measured {
        std::vector<Line> trace;
        long peakKb = 0;                           // the runner's peak resident memory
        std::map<std::string, uintmax_t> biggest;  // data file (relative) -> largest size seen
    };

    // A run like runScript, with the runner's peak memory and the largest
    // size every file of the data folder had while it ran.
    Measured runMeasured(const std::string& name, const std::string& data, const std::string& text,
                         const std::string& options) {
        const std::string script = dir_ / (name + ".txt");
        kvtest::writeFile(script, text);
        const std::string trace = dir_ / (name + ".jsonl");
        const std::string output = dir_ / (name + ".out");
        const fs::path dataDir = dir_ / data;
        const std::string cmd = "exec '" + kvtest::kRunner + "' --headless --seed 7 --size 1366x768 --data '" +
                                dataDir.string() + "' --script '" + script + "' --trace '" + trace + "' " + options +
                                " > '" + output + "' 2>&1 < /dev/null";
        Measured m;
        std::atomic<bool> done{false};
        std::thread watcher([&] {
            while (!done) {
                std::error_code ec;
                for (auto it = fs::recursive_directory_iterator(dataDir, ec);
                     !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                    std::error_code e;
                    const uintmax_t size = it->is_regular_file(e) ? it->file_size(e) : 0;
                    if (e) continue;
                    // lexically: a file that goes away while it is looked at must not throw
                    auto& top = m.biggest[it->path().lexically_relative(dataDir).string()];
                    top = std::max(top, size);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        const bool waited = pid > 0 && wait4(pid, &status, 0, &usage) == pid;
        done = true;
        watcher.join();
        EXPECT_TRUE(waited && WIFEXITED(status) && WEXITSTATUS(status) == 0) << kvtest::readFile(output);
        m.peakKb = usage.ru_maxrss;
        m.trace = kvtest::readTrace(trace);
        return m;
    }

    std::string servers(const std::string& base) const {
        std::string o;
        for (const char* key : {"content.server", "cross.server", "brand.server", "store.server"})
            o += std::string(" --set ") + key + "=" + base;
        return o + " --set store.domain=127.0.0.1";
    }
};

} // namespace

// Every answer of the server is endless: first the ad list itself, then a
// list whose pictures (and every report) are. The game reaches its menu
// each time, its peak memory stays under 200 MB, and no file of the ads
// folder ever grows past its limit (the list's few MB, a picture's 16 MB);
// the list and pictures an earlier run stored stay as they were.
TEST_F(HostileTour, AnEndlessBodyEverywhereLeavesMemoryDiskAndTheMenuAlone) {
    for (bool listAnswers : {false, true}) {
        SCOPED_TRACE(listAnswers ? "endless pictures and reports" : "endless list and reports");
        kvtest::HttpServer server;
        kvtest::HttpRoute endless;
        endless.streamBytes = kvtest::kEndless;
        server.route("*", endless);
        if (listAnswers) {
            std::string list = "{\"ads\":[";
            for (int i = 1; i <= 4; ++i)
                list += std::string(i > 1 ? "," : "") + "{\"id_unit\":" + std::to_string(i) +
                        ",\"name_unit\":\"icon_ads" + std::to_string(i) + "\",\"url_image\":\"" +
                        server.url("/img/" + std::to_string(i) + ".png") + "\"}";
            server.route("/cross/v2/ads_request/" + kPackage + "/android", 200, list + "]}");
        }
        const std::string data = listAnswers ? "data-pictures" : "data-list";
        const fs::path folder = dir_ / (data + "/internal");
        const std::string good = kvtest::greyPng(96, 96, 80);
        fs::create_directories(folder);
        kvtest::writeFile(folder / "unit_icon_ads1_ads.png", good);

        const Measured m = runMeasured(data, data, "wait 22\nquit\n", servers(server.url("")));
        expectNothingMissing(m.trace);
        EXPECT_GT(replaced(m.trace, "SceneMenu"), 0) << "no menu";
        EXPECT_LT(m.peakKb, 200 * 1024) << "peak resident memory " << m.peakKb << " kB";
        EXPECT_GE(server.requestCount(), listAnswers ? 6u : 2u) << "the endless answers were asked for";

        size_t stopped = 0;
        for (const Line& l : m.trace) stopped += l.ev == "log" && l.text.find("bytes; ") != std::string::npos;
        EXPECT_GE(stopped, listAnswers ? 5u : 2u) << "one log line for each stopped transfer";
        for (const auto& [file, size] : m.biggest) {
            if (file.rfind("internal/", 0) != 0) continue;
            const bool list = file.rfind("internal/KVQAds.json", 0) == 0;
            EXPECT_LE(size, (list ? 4 : 16) * kMiB) << file;
        }
        EXPECT_EQ(kvtest::readFile(folder / "unit_icon_ads1_ads.png"), good);
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string n = e.path().filename().string();
            EXPECT_TRUE(n == "unit_icon_ads1_ads.png" || (listAnswers && n == "KVQAds.json")) << "left behind: " << n;
        }
    }
}

// A killed run left download temporaries beside their targets: the next
// start removes exactly those (the downloader's own names) and nothing else.
TEST_F(HostileTour, APlantedDownloadTemporaryIsGoneAfterTheNextStart) {
    kvtest::HttpServer server;
    const fs::path folder = dir_ / "data/internal";
    fs::create_directories(folder);
    const std::vector<std::string> planted = {"KVQAds.json.part-0123456789abcdef",
                                              "unit_icon_ads2_ads.png.0.new.part-89abcdef01234567"};
    const std::vector<std::string> kept = {"KVQAds.json.part-draft", "notes.part-0123456789ABCDEF"};
    for (const auto& n : planted) kvtest::writeFile(folder / n, std::string(1 << 16, 'x'));
    for (const auto& n : kept) kvtest::writeFile(folder / n, "mine");

    runScript("start", "data", "wait 3\nquit\n", servers(server.url("")));
    for (const auto& n : planted) EXPECT_FALSE(fs::exists(folder / n)) << n;
    for (const auto& n : kept) EXPECT_TRUE(fs::exists(folder / n)) << n;
}

// Addresses with raw bytes of 0x80 and above sent to the store page (in
// and out of its domain, and a redirect carrying them): every trace line
// is strict UTF-8 JSON, and the addresses did reach the trace.
TEST_F(HostileTour, RawHighBytesInStoreAddressesKeepEveryTraceLineStrictUtf8Json) {
    kvtest::HttpServer server;
    server.route("/" + kPackage + "/android", 200, "<html>store</html>");
    server.route("/hop", kvtest::HttpRoute{302, "", {{"Location", "/caf\xe9-\xff\xfe"}}});
    server.route("*", 200, "<html>page</html>");
    const std::string script = "wait 20\n"
                               "tap 1299 606\n"
                               "wait 1\n"
                               "navigate /caf\xe9\xc3\x28-\xff\n"
                               "wait 0.5\n"
                               "navigate " + server.url("/\xf0\x9f\x98") + "\n"
                               "wait 0.5\n"
                               "navigate http://\xfe\xfe.example/\xc0\xaf\n"
                               "wait 0.5\n"
                               "navigate /hop\n"
                               "wait 0.5\n"
                               "quit\n";
    const std::vector<Line> trace = runScript("high-bytes", "data", script, servers(server.url("")));
    ASSERT_GT(replaced(trace, "SceneTokoKovra"), 0) << "the store page never came";

    std::istringstream in(kvtest::readFile(dir_ / "high-bytes.jsonl"));
    size_t lines = 0, replaced = 0;
    for (std::string text; std::getline(in, text); ++lines) {
        rapidjson::Document d;
        d.Parse<rapidjson::kParseValidateEncodingFlag>(text.c_str());
        EXPECT_FALSE(d.HasParseError()) << rapidjson::GetParseError_En(d.GetParseError()) << " at "
                                        << d.GetErrorOffset() << ": " << text;
        replaced += text.find("\\ufffd") != std::string::npos;
    }
    EXPECT_GT(lines, 0u);
    EXPECT_GE(replaced, 3u) << "the addresses never reached the trace";
}
