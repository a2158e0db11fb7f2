#pragma once
// The client of the maker's cross-promotion server. Once per process it
// fetches the ad list, and for every listed ad the ad's picture, which stays
// in the writable directory from one run to the next. The views work by
// unit name: is the unit's picture cached, a sprite of it (one impression
// reported), and its store page (the click address opened in the browser).
// A failed list is fetched again by a background thread every period until
// it succeeds.
//
// Static members only. Everything runs on the main thread except the retry
// thread, which touches only _isFailedDownload and hands the new download
// to the main-thread queue.
//
// What comes from the server is not trusted: a unit name that is not made
// of letters, digits, "_", "-" and "." (or holds "..") never becomes a file
// name; only http and https pictures are fetched; a picture replaces the
// unit's file only when the whole body decodes as an image.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eng/net/downloader.h"

namespace eng {
class Sprite;
}

class KovraCrossAds {
public:
    struct AdsStruct {
        int id = 0;         // "id_unit": the server's id, used in the impression and click paths
        std::string name;   // "name_unit": the unit name the views ask for
        std::string url;    // "url_image": where the picture comes from
    };

    static constexpr int DOWNLOAD_SLOTS = 25;
    static constexpr unsigned int RETRY_PERIOD_MS = 25000;
    // The configuration: the server's scheme and host, and the retry period
    // (shortened in tests; 25,000 ms when unset or not positive).
    static constexpr const char* SERVER_SETTING = "cross.server";
    static constexpr const char* RETRY_SETTING = "cross.retry_ms";
    static const char* const SHIPPED_SERVER;
    // Below the writable directory.
    static constexpr const char* LIST_FILE = "internal/KVQAds.json";
    static constexpr const char* LIST_IDENTIFIER = "KVQAds.json";

    static std::vector<AdsStruct> adsVector;   // the parsed list, in list order; only appended to
    static std::array<std::unique_ptr<eng::net::Downloader>, DOWNLOAD_SLOTS> _downloader;
    static std::array<bool, DOWNLOAD_SLOTS> _isDownloading;
    static std::string _jsonData;      // text of the last downloaded list
    static std::string _requestURL;    // the list's address, built at start
    static std::string _platform;      // "android" once started
    static std::string _packageName;   // the app's package name, set at start
    static std::atomic<bool> _isFailedDownload;   // shared with the retry thread

    // Start-up: called once, with the package name the Java side reports.
    static void initWithPackageName(std::string packageName);

    // The unit's picture file exists with more than 0 bytes.
    static bool isLoaded(std::string unitName);
    // A new sprite of the cached picture, or an empty 0 x 0 sprite when there
    // is none (or it does not decode); one impression either way.
    static eng::Sprite* getSprite(std::string unitName);
    // The unit's click address, handed to the system browser.
    static void open(std::string unitName);

    // The id of the last list entry of that name, 0 when there is none.
    static int getAdIdByName(std::string unitName);
    static void registerImpression(std::string unitName);

    static void downloadAds();
    static void retryDownload();
    // A detached thread: fn, then a sleep of periodMs, again and again until
    // stopRetry.
    static void downloadFailScheduler(std::function<void()> fn, unsigned int periodMs);
    // The lowest idle slot; slot 0 when all are busy.
    static int getIdleDownloader();
    static void downloadImage(std::string unitName, std::string pictureUrl);
    static void parseAds();

    // The retry thread ends and hands nothing more to the main thread. Runs
    // by itself once the engine has ended and when the process ends.
    static void stopRetry();

    // writable directory + "internal/unit_<name>_ads.png"
    static std::string picturePath(const std::string& unitName);
    static bool isSafeUnitName(const std::string& unitName);
    // The configured base without a trailing "/".
    static std::string serverBase();
};
