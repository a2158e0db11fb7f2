/*
 * Carries one copied screenshot from the path Java reports to its final place in the app
 * directory. The target name is built from the local time and made unique, then the file is
 * renamed. Each failed check or move logs and returns, so the toast and the saved "photoToShare"
 * path follow only a successful move.
 */
#include "ads/CreativeWrapperListener.h"

#include <cstdio>
#include <utility>

#include "core/GlobalVar.h"
#include "core/KovraUserData.h"
#include "eng/files.h"
#include "eng/log.h"

namespace {

// Empty until setLocalTimeSource fills it, and while empty now() reads the system clock.
std::function<std::tm()> g_localTime;

std::tm now() {
    if (g_localTime) return g_localTime();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// A name already taken in the directory gets "_2", "_3"... before ".png":
// an earlier picture is never overwritten.
std::string freeName(const std::string& dir, const std::string& name) {
    if (!eng::Files::exists(dir + name)) return name;
    // Drops the four characters of ".png", so name must end that way, as the names from
    // fileNameFor do.
    const std::string stem = name.substr(0, name.size() - 4);
    for (int n = 2;; ++n) {
        std::string candidate = stem + "_" + std::to_string(n) + ".png";
        if (!eng::Files::exists(dir + candidate)) return candidate;
    }
}

} // namespace

std::string CreativeWrapperListener::fileNameFor(const std::tm& t) {
    char buf[96];
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2024, 09:07:03 gives
    // "TobrelGlimwear-202435-973.png". Without leading zeros two moments can share a name, which
    // freeName then tells apart.
    std::snprintf(buf, sizeof buf, "TobrelGlimwear-%d%d%d-%d%d%d.png", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

void CreativeWrapperListener::setLocalTimeSource(std::function<std::tm()> source) { g_localTime = std::move(source); }

void CreativeWrapperListener::onCopyFileToSDSuccess(std::string path) {
    const std::string baseName = fileNameFor(now());
    const std::string dir = GlobalVar::getAppDirectory();
    if (dir.empty()) {
        eng::log("CreativeWrapperListener::onCopyFileToSDSuccess: no app directory, " + path + " stays where it is");
        return;
    }
    if (!eng::Files::exists(path)) {
        eng::log("CreativeWrapperListener::onCopyFileToSDSuccess: no file at " + path + " to move");
        return;
    }
    const std::string name = freeName(dir, baseName);
    // Folder and name are joined with no separator, so dir has to bring its own trailing slash.
    if (!eng::Files::rename(path, dir + name)) {
        eng::log("CreativeWrapperListener::onCopyFileToSDSuccess: cannot move " + path + " to " + dir + name);
        return;
    }
    GlobalVar::jniDisplayToast("Photo saved success!", 0);
    KovraUserData::SaveStringData("photoToShare", GlobalVar::getAppDirectory() + name);
}
