#pragma once
// The game's Java-side traffic against a real VM whose desktop Java side is
// in test mode (it records every call and answers what the test sets), on
// a fresh writable directory with the user-data store ready, a headless
// director to step frames, and the ad facade as a new process has it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../java/jvm_fixture.h"
#include "ads/KovraAds.h"
#include "core/KovraUserData.h"
#include "eng/audio.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/java/java_side.h"
#include "eng/settings.h"
#include "harness.h"
#include "temp_dir.h"

namespace kvtest {

// One Java call as the test-mode side recorded it.
struct JavaCall {
    std::string cls, method, sig;
    std::vector<std::string> args;
    bool operator==(const JavaCall&) const = default;
};

inline std::vector<JavaCall> javaCalls() {
    std::vector<JavaCall> out;
    for (const auto& c : eng::jni::side::recorded()) out.push_back({c.cls, c.method, c.sig, c.args});
    return out;
}

inline void PrintTo(const JavaCall& c, std::ostream* os) {
    *os << c.cls << "." << c.method << " " << c.sig << " (";
    for (size_t i = 0; i < c.args.size(); ++i) *os << (i ? ", " : "") << c.args[i];
    *os << ")";
}

inline const std::string kLib = "com/kovralabs/library/";
inline const std::string kCreative = "com/kovralabs/wrapper/CreativeWrapper";

class AdsJvmTest : public JvmTest {
protected:
    void SetUp() override {
        JvmTest::SetUp();
        if (HasFatalFailure()) return;
        eng::Config::reset();
        eng::Files::setAssetsRoot(dir_ / "assets/");
        eng::Files::setWritablePath(dir_ / "data/");
        eng::Settings::open();
        eng::AudioEngine::reset();
        KovraUserData::_raw.clear();
        KovraUserData::init();
        KovraAds::_AdServiceID = 3;
        KovraAds::_isFirstAd = true;
        KovraAds::_allowBanner = true;
        KovraAds::_crossInterstitialCounter = 0;
        eng::jni::side::clearRecorded();
        eng::Journal::instance().clear();
    }

    void TearDown() override {
        eng::Settings::close();
        eng::AudioEngine::setBackend(nullptr);
        JvmTest::TearDown();
    }

    std::string dataDir() const { return eng::Files::writablePath(); }

    TempDir dir_;
    Harness h_;
};

} // namespace kvtest
