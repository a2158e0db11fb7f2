#include "ads/KovraCrossAds.h"

#include <cctype>
#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "eng/application.h"
#include "eng/config.h"
#include "eng/director.h"
#include "eng/files.h"
#include "eng/frame_cache.h"
#include "eng/journal.h"
#include "eng/json.h"
#include "eng/log.h"
#include "eng/main_queue.h"
#include "eng/net/http_client.h"
#include "eng/sprite.h"
#include "eng/texture.h"
#include "eng/texture_cache.h"

const char* const KovraCrossAds::SHIPPED_SERVER = "http://127.0.0.1:9";

std::vector<KovraCrossAds::AdsStruct> KovraCrossAds::adsVector;
std::array<std::unique_ptr<eng::net::Downloader>, KovraCrossAds::DOWNLOAD_SLOTS> KovraCrossAds::_downloader;
std::array<bool, KovraCrossAds::DOWNLOAD_SLOTS> KovraCrossAds::_isDownloading{};
std::string KovraCrossAds::_jsonData;
std::string KovraCrossAds::_requestURL;
std::string KovraCrossAds::_platform;
std::string KovraCrossAds::_packageName;
std::atomic<bool> KovraCrossAds::_isFailedDownload{false};

namespace {

const char* const kFolder = "internal/";

// Where each slot's picture waits for its decode check before it takes the
// unit's file name; empty for the list, which the downloader writes itself.
std::array<std::string, KovraCrossAds::DOWNLOAD_SLOTS> g_staging;

// The retry thread's hand-over. The mutex is never destroyed, so a thread
// still awake while the process ends can always take it and find the gate
// closed.
std::mutex& handOverMutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
bool g_handOverOpen = false;              // guarded by handOverMutex
std::atomic<unsigned> g_retryEpoch{0};    // a thread runs while the epoch it started in lasts

// Built before the first download, so it goes before the journal and the
// main-thread queue at process end: the retry thread stops handing work
// over, and the slots' downloaders go from the last slot to the first.
struct ProcessEnd {
    ProcessEnd() {
        eng::Journal::instance();
        eng::MainQueue::pending();
    }
    ~ProcessEnd() {
        KovraCrossAds::stopRetry();
        for (int i = KovraCrossAds::DOWNLOAD_SLOTS - 1; i >= 0; --i) KovraCrossAds::_downloader[i].reset();
    }
};
void watchProcessEnd() { static ProcessEnd end; }

std::string folderPath() { return eng::Files::writablePath() + kFolder; }

// Server text goes into log lines only printable and short.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s.substr(0, 40)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (s.size() > 40) out += "...";
    return out;
}

bool isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* scheme) {
        std::string s(scheme);
        if (url.size() <= s.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// A new downloader in the slot; the old one goes, and with it its task and
// whatever that task had staged.
eng::net::Downloader& freshDownloader(int slot, std::string staging) {
    watchProcessEnd();
    if (KovraCrossAds::_downloader[slot]) {
        KovraCrossAds::_downloader[slot].reset();
        if (!g_staging[slot].empty()) eng::Files::remove(g_staging[slot]);
    }
    g_staging[slot] = std::move(staging);
    KovraCrossAds::_downloader[slot] = std::make_unique<eng::net::Downloader>();
    return *KovraCrossAds::_downloader[slot];
}

// The whole body must decode: a header alone would let a cut or corrupt
// picture through.
bool decodesAsImage(const std::string& path) {
    eng::Texture probe;
    probe.path = path;
    return eng::TextureCache::loadPixels(probe) && !probe.empty();
}

// Main thread. The picture is complete and decodes, or the unit keeps its
// older file.
void pictureArrived(int slot, const std::string& unitName) {
    const std::string staging = g_staging[slot];
    const std::string target = KovraCrossAds::picturePath(unitName);
    g_staging[slot].clear();
    if (!decodesAsImage(staging)) {
        eng::Files::remove(staging);
        eng::log("KovraCrossAds: the picture of unit \"" + printable(unitName) + "\" is not an image; the older one stays");
        return;
    }
    if (!eng::Files::rename(staging, target)) {
        eng::Files::remove(staging);
        eng::log("KovraCrossAds: the picture of unit \"" + printable(unitName) + "\" could not be stored");
    }
}

// A member of another type than the list promises counts as absent, so
// one mistyped member costs only itself, not the whole unit.
const rapidjson::Value* member(const rapidjson::Value& e, const char* name, bool (rapidjson::Value::*wanted)() const,
                               int& mistyped) {
    auto it = e.FindMember(name);
    if (it == e.MemberEnd()) return nullptr;
    if ((it->value.*wanted)()) return &it->value;
    ++mistyped;
    return nullptr;
}

std::string text(const rapidjson::Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

} // namespace

std::string KovraCrossAds::serverBase() {
    std::string base = eng::Config::get(SERVER_SETTING, SHIPPED_SERVER);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string KovraCrossAds::picturePath(const std::string& unitName) {
    return folderPath() + "unit_" + unitName + "_ads.png";
}

bool KovraCrossAds::isSafeUnitName(const std::string& unitName) {
    for (char c : unitName) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return unitName.find("..") == std::string::npos;
}

void KovraCrossAds::initWithPackageName(std::string packageName) {
    _packageName = std::move(packageName);
    _platform = "android";
    _requestURL = serverBase() + "/cross/v2/ads_request/" + _packageName + "/" + _platform;
    int period = eng::Config::getInt(RETRY_SETTING, static_cast<int>(RETRY_PERIOD_MS));
    if (period <= 0) period = static_cast<int>(RETRY_PERIOD_MS);
    // The thread first, as the list may fail at once.
    downloadFailScheduler(retryDownload, static_cast<unsigned int>(period));
    downloadAds();
}

int KovraCrossAds::getIdleDownloader() {
    for (int i = 0; i < DOWNLOAD_SLOTS; ++i)
        if (!_isDownloading[i]) return i;
    return 0;
}

void KovraCrossAds::downloadAds() {
    eng::Files::createFolder(folderPath());
    const int slot = getIdleDownloader();
    eng::net::Downloader& d = freshDownloader(slot, "");
    d.setOnSuccess([slot](const eng::net::DownloadTask&) {
        _isDownloading[slot] = false;
        _jsonData = eng::Files::readText(eng::Files::writablePath() + LIST_FILE);
        // The picture downloads that the parse starts may take this very
        // slot; they replace its downloader only once this delivery is over.
        eng::MainQueue::post([] { parseAds(); });
    });
    d.setOnFailure([slot](const eng::net::DownloadTask&, const std::string&) {
        _isDownloading[slot] = false;
        _isFailedDownload = true;
    });
    _isDownloading[slot] = true;
    d.start(_requestURL, eng::Files::writablePath() + LIST_FILE, LIST_IDENTIFIER, eng::net::kPageBodyLimit);
}

void KovraCrossAds::retryDownload() {
    if (!_isFailedDownload.exchange(false)) return;
    std::lock_guard<std::mutex> lock(handOverMutex());
    if (!g_handOverOpen) return;
    eng::MainQueue::post([] {
        if (eng::Director::instance().isEnded()) {
            stopRetry();
            return;
        }
        downloadAds();
    });
}

void KovraCrossAds::downloadFailScheduler(std::function<void()> fn, unsigned int periodMs) {
    watchProcessEnd();
    unsigned epoch;
    {
        std::lock_guard<std::mutex> lock(handOverMutex());
        g_handOverOpen = true;
        epoch = g_retryEpoch.load();
    }
    const auto pause = std::chrono::seconds(periodMs / 1000) + std::chrono::milliseconds(periodMs % 1000);
    try {
        std::thread([fn = std::move(fn), pause, epoch] {
            while (g_retryEpoch.load() == epoch) {
                if (fn) fn();
                std::this_thread::sleep_for(pause);
            }
        }).detach();
    } catch (const std::system_error&) {
        eng::log("KovraCrossAds: the retry thread could not be started; a failed ad list is not fetched again");
    }
}

void KovraCrossAds::stopRetry() {
    std::lock_guard<std::mutex> lock(handOverMutex());
    g_handOverOpen = false;
    ++g_retryEpoch;
}

void KovraCrossAds::downloadImage(std::string unitName, std::string pictureUrl) {
    if (!isSafeUnitName(unitName)) {
        eng::log("KovraCrossAds: unit name \"" + printable(unitName) + "\" is not a file name; no picture fetched");
        return;
    }
    if (!isWebAddress(pictureUrl)) {
        eng::log("KovraCrossAds: the picture of unit \"" + unitName + "\" is not an http or https address; not fetched");
        return;
    }
    eng::Files::createFolder(folderPath());
    const int slot = getIdleDownloader();
    const std::string fileName = "unit_" + unitName + "_ads.png";
    const std::string staging = folderPath() + fileName + "." + std::to_string(slot) + ".new";
    eng::net::Downloader& d = freshDownloader(slot, staging);
    d.setOnSuccess([slot, unitName](const eng::net::DownloadTask&) {
        _isDownloading[slot] = false;
        pictureArrived(slot, unitName);
    });
    d.setOnFailure([slot](const eng::net::DownloadTask&, const std::string&) {
        _isDownloading[slot] = false;
        eng::Files::remove(g_staging[slot]);
        g_staging[slot].clear();
    });
    _isDownloading[slot] = true;
    d.start(pictureUrl, staging, fileName);   // the default limit: far above any promotion picture
}

void KovraCrossAds::parseAds() {
    rapidjson::Document doc;
    const eng::json::Outcome parsed = eng::json::parse(doc, _jsonData);
    if (parsed.tooDeep) {
        eng::log("KovraCrossAds: the ad list is " + parsed.error + "; no ads");
        return;
    }
    if (!parsed.ok || !doc.IsObject()) {
        eng::log("KovraCrossAds: the ad list is not a JSON object; no ads");
        return;
    }
    auto ads = doc.FindMember("ads");
    if (ads == doc.MemberEnd() || !ads->value.IsArray()) {
        eng::log("KovraCrossAds: the ad list holds no \"ads\" array; no ads");
        return;
    }
    int skipped = 0;
    int mistyped = 0;
    for (const rapidjson::Value& e : ads->value.GetArray()) {
        if (!e.IsObject()) {
            ++skipped;
            continue;
        }
        AdsStruct ad;
        if (auto* v = member(e, "id_unit", &rapidjson::Value::IsInt, mistyped)) ad.id = v->GetInt();
        if (auto* v = member(e, "name_unit", &rapidjson::Value::IsString, mistyped)) ad.name = text(*v);
        if (auto* v = member(e, "url_image", &rapidjson::Value::IsString, mistyped)) {
            ad.url = text(*v);
            downloadImage(ad.name, ad.url);
        }
        adsVector.push_back(std::move(ad));
    }
    if (skipped > 0) eng::logf("KovraCrossAds: %d entries of the ad list are not objects; skipped", skipped);
    if (mistyped > 0)
        eng::logf("KovraCrossAds: %d members of the ad list have the wrong type; taken as absent", mistyped);
}

int KovraCrossAds::getAdIdByName(std::string unitName) {
    int id = 0;
    for (const AdsStruct& ad : adsVector)
        if (ad.name == unitName) id = ad.id;
    return id;
}

void KovraCrossAds::registerImpression(std::string unitName) {
    const std::string url = serverBase() + "/cross/v2/ads_view/" + std::to_string(getAdIdByName(unitName)) + "/" +
                            _packageName + "/android";
    eng::net::HttpRequest request;
    request.url = url;
    request.maxBodyBytes = eng::net::kReportBodyLimit;   // nobody reads the answer
    eng::net::HttpClient::get(request);
}

bool KovraCrossAds::isLoaded(std::string unitName) {
    return isSafeUnitName(unitName) && eng::Files::size(picturePath(unitName)) > 0;
}

eng::Sprite* KovraCrossAds::getSprite(std::string unitName) {
    eng::Sprite* sprite = nullptr;
    const std::string path = picturePath(unitName);
    if (isSafeUnitName(unitName) && eng::Files::exists(path)) {
        // The file may have been replaced since the texture was loaded.
        eng::TextureCache::remove(path);
        sprite = eng::Sprite::create(path);
        if (sprite && sprite->getTexture()->empty()) sprite = nullptr;   // freed with the frame's autoreleases
    }
    if (!sprite) sprite = eng::Sprite::createWithSpriteFrame(eng::FrameCache::emptyFrame());
    registerImpression(unitName);
    return sprite;
}

void KovraCrossAds::open(std::string unitName) {
    const std::string url = serverBase() + "/cross/v2/ads_click/" + std::to_string(getAdIdByName(unitName)) + "/" +
                            _packageName + "/android";
    eng::Application* app = eng::Application::instance();
    if (!app) {
        eng::log("KovraCrossAds: no application to open the click address with");
        return;
    }
    app->openURL(url);
}
