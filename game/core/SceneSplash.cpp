#include "core/SceneSplash.h"

#include <cstdio>
#include <string>

#include "core/GlobalVar.h"
#include "core/KovraAudio.h"
#include "core/KovraRes.h"
#include "core/KovraScenes.h"
#include "core/KovraUserData.h"
#include "eng/actions.h"
#include "eng/clip_node.h"
#include "eng/color_layer.h"
#include "eng/config.h"
#include "eng/files.h"
#include "eng/label.h"
#include "eng/log.h"
#include "eng/net/http_client.h"
#include "eng/progress_bar.h"
#include "eng/random.h"
#include "eng/settings.h"
#include "eng/sprite.h"


const char* const SceneSplash::TEXT_INITIALIZING = "Initializing...";
const char* const SceneSplash::TEXT_PREPARING = "Preparing for first use ";
const char* const SceneSplash::TEXT_FAILED = "Preparing for first use failed.\nPlease reinstall the game.";
const char* const SceneSplash::TEXT_NO_SPACE =
    "Not enough free space.\nPlease free some space and start the game again.";
const char* const SceneSplash::SOUND = "splash/sfx/kovralabs";

namespace {

const char* const kFirstStart = "f_st";
// True only after update() has seen an unpacking finish; absent counts as false, so a first start
// unpacks whatever the size and version checks say.
const char* const kAssetLoaded = "assetLoaded";
const char* const kAppVersion = "APP_VERSION";
// Kept through KovraUserData, unlike the three keys above, which go straight to the engine's
// settings.
const char* const kZipSize = "ZIP_SIZE";

// The content server's key as shipped; the host has no shipped value.
const char* const kShippedContentKey = "5e0b9a2d7f4c8e61b3d05a9f2c7e4b18";
const char* const kFont = "splash/fonts/glenbold.ttf";

const char* const kSkeletons[] = {"CharaCowok", "CharaCewek"};
// This count plus the entries of kSkeletons must equal PRELOAD_STEPS, because preloadStep() turns
// the remaining step numbers into indexes of kSkeletons.
constexpr int kTexturePacks = 6;

std::string texturePackName(int i) { return "Pelvaroka-" + std::to_string(i); }

// Whether every texture pack and skeleton the preload steps load is under
// the resources path.
bool preloadedContentIsThere() {
    const std::string base = KovraRes::getResourcesPath();
    if (base.size() <= 4) return false;
    for (int i = 0; i < kTexturePacks; ++i) {
        const std::string pack = base + "tpack/" + texturePackName(i);
        if (!eng::Files::exists(pack + ".plist") || !eng::Files::exists(pack + ".png")) return false;
    }
    for (const char* skeleton : kSkeletons) {
        const std::string spine = base + "spine/" + skeleton;
        if (!eng::Files::exists(spine + ".json") || !eng::Files::exists(spine + ".atlas")) return false;
    }
    return true;
}

// Query values are sent percent-encoded; a valid package name or key has
// nothing to encode and goes out unchanged.
std::string queryValue(const std::string& text) {
    std::string out;
    // Read as unsigned so that bytes from 0x80 up print as two hex digits: the UTF-8 pair C3 A9
    // becomes "%C3%A9". A negative char would widen to eight digits.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the closing null; '&' (0x26) gives "%26".
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

eng::Sprite* splashImage(const std::string& folder, const char* name) { return eng::Sprite::create(folder + name); }

} // namespace

eng::Scene* SceneSplash::scene() { return KovraScreen::sceneOf<SceneSplash>(); }

void SceneSplash::announce() {
    reportScreen("SceneSplash");
    hideBanner();
}

bool SceneSplash::addContent() {
    // A data folder that takes no file (a full disk) leaves the user data
    // unreadable in this run: the splash reads and writes none of it, says
    // why it stops, and leaves the install report and the checks below to
    // the next start, which then goes on as if this one never happened.
    const bool noSpace = KovraUserData::dataFolderUnwritable;

    // Cleared before the request goes out: a failed install report is not repeated.
    if (!noSpace && eng::Settings::getBool(kFirstStart, true)) {
        eng::Settings::setBool(kFirstStart, false);
        sendReport("/api/app_install");
    }
    sendReport("/api/app_open");

    // A new archive or a new app version means the unpacked tree is stale.
    if (!noSpace) {
        const float archiveSize = static_cast<float>(eng::Files::size(KovraRes::ARCHIVE_ASSET));
        if (archiveSize != KovraUserData::LoadFloatData(kZipSize, 0.0f)) {
            eng::Settings::setBool(kAssetLoaded, false);
            KovraUserData::SaveFloatData(kZipSize, archiveSize);
        }
        const std::string version = GlobalVar::jniGetVersion();
        if (eng::Settings::getString(kAppVersion, "1.0.0") != version) {
            eng::Settings::setBool(kAssetLoaded, false);
            eng::Settings::setString(kAppVersion, version);
        }
    }

    KovraAudio::setMaxStream(15);
    KovraAudio::preloadEffect(SOUND, true);

    const int capability = GlobalVar::jniGetDeviceCapabilityCode();
    folder_ = (capability == 1 && KovraRes::USING_DOUBLE_RESOURCES) ? "splash/sd_gfx/" : "splash/hd_gfx/";

    const float w = GlobalVar::winSize.x;
    const float h = GlobalVar::winSize.y;
    using namespace eng;

    addChild(ColorLayer::create(Color4B(255, 255, 255, 255), w, h), -1);

    // Two invisible halves split at the seam; each clips what slides out of it.
    ColorLayer* leftMask = ColorLayer::create(Color4B(0, 21, 43, 0), w / 2 - 165, h);
    leftMask->setPosition(0, 0);
    ColorLayer* rightMask = ColorLayer::create(Color4B(123, 21, 43, 0), w / 2 + 165, h);
    rightMask->setPosition(leftMask->getContentSize().width, 0);
    addChild(rightMask, 0);
    addChild(leftMask, 0);
    ClipNode* rightClip = ClipNode::create(rightMask);
    ClipNode* leftClip = ClipNode::create(leftMask);
    addChild(rightClip, 0);
    addChild(leftClip, 0);

    // Seven stripes fly across, each a little after the one before.
    double u = 1.5;
    for (int k = 0; k < 7; ++k) {
        Sprite* stripe = splashImage(folder_, "GarisKovra.png");
        stripe->setScale(1.0f, 2.0f);
        const float x = -stripe->getBoundingBox().size.height;   // after the y scale, before the turn
        stripe->setRotation(90.0f);
        stripe->setOpacity(155);
        stripe->setColor(Color3B::gray());
        const int y = GlobalVar::getRandom(184, 584);
        stripe->setPosition(x, static_cast<float>(y));
        addChild(stripe, -1);
        stripe->runAction(act::sequence(
            Delay::createExact(u),
            act::together(act::moveTo(0.5f, Vec2(1500.0f, static_cast<float>(y))),
                          act::sequence(act::delay(0.35f), act::fadeTo(0.15f, 0)))));
        u += 0.2 + 0.2 * static_cast<double>(Random::unit());
    }
    const double u7 = u;

    Sprite* seam = splashImage(folder_, "GarisKovra.png");
    seam->setPosition(w / 2 - 165, 684);
    seam->setScale(1.0f, 1.2f);
    seam->setOpacity(0);
    addChild(seam, 0);
    seam->runAction(act::sequence(act::delay(0.1f),
                                  act::together(act::fadeIn(0.15f), act::sineOut(act::moveBy(0.25f, Vec2(0, -300))))));

    Sprite* logo = splashImage(folder_, "LogoKovra.png");
    logo->setPosition(w / 2 - 25, 384);
    leftClip->addChild(logo);
    logo->runAction(act::sequence(act::delay(0.35f), act::sineOut(act::moveBy(0.5f, Vec2(-300, 0)))));

    Sprite* textKovra = splashImage(folder_, "TextKovra.png");
    textKovra->setPosition(w / 2 - 645, 384);
    Sprite* textLabs = splashImage(folder_, "TextLabs.png");
    textLabs->setPosition(w / 2 - 345, 384);
    for (Sprite* text : {textKovra, textLabs}) {
        rightClip->addChild(text);
        text->runAction(act::sequence(act::delay(1.0f), act::sineOut(act::moveBy(0.5f, Vec2(650, 0)))));
    }

    Sprite* slogan = splashImage(folder_, "TextSlogan.png");
    slogan->setPosition(w / 2 + 165, 94);
    Sprite* web = splashImage(folder_, "TextWeb.png");
    web->setPosition(w / 2 + 160, 124);
    const std::pair<Sprite*, float> risers[] = {{slogan, 1.5f}, {web, 1.35f}};
    for (const auto& [text, wait] : risers) {
        text->setOpacity(0);
        GlobalVar::setAnchor(text, Vec2(0.5f, 1.0f));
        addChild(text, 0);
        text->runAction(act::sequence(act::delay(wait),
                                      act::together(act::moveBy(0.25f, Vec2(0, 200)), act::fadeIn(0.15f)),
                                      act::scaleTo(0.1f, 1.0f, 0.8f), act::backOut(act::scaleTo(0.5f, 1.0f))));
    }

    const Vec2 barPlace = GlobalVar::relativeSize + Vec2(512, 180);
    loadingPanel_ = splashImage(folder_, "LoadingBarPanel.png");
    loadingPanel_->setPosition(barPlace);
    loadingPanel_->setScale(1.0f, 0.0f);
    addChild(loadingPanel_);

    loadingBar_ = ProgressBar::create(splashImage(folder_, "LoadingBar.png"));
    loadingBar_->setType(ProgressBar::Type::Bar);
    loadingBar_->setMidpoint(Vec2(0, 0));
    loadingBar_->setChangeRate(Vec2(1, 0));
    loadingBar_->setPosition(barPlace);
    loadingBar_->setPercentage(0);
    loadingBar_->setScale(1.0f, 0.0f);
    addChild(loadingBar_);

    statusLabel_ = Label::createSystemFont("", kFont, 20, Size(), TextHAlign::Center, TextVAlign::Center);
    statusLabel_->setPosition(barPlace);
    statusLabel_->setTextColor(Color4B(127, 127, 127, 255));
    addChild(statusLabel_, 25);

    runAction(act::sequence(
        act::delay(1.5f), PlayEffect::create(SOUND, false, true), Delay::createExact(u7 + 0.25), act::call([this] {
            if (KovraUserData::dataFolderUnwritable) {
                showFailure();
            } else if (!Settings::getBool(kAssetLoaded, false)) {
                statusLabel_->setText(TEXT_INITIALIZING);
            }
        }),
        act::delay(0.25f), act::call([this] {
            if (KovraUserData::dataFolderUnwritable) return;
            if (Settings::getBool(kAssetLoaded, false)) {
                KovraRes::getResourcesPath();
                // A data folder that moved without its resources unpacks
                // again (the path's replacement was logged).
                if (!KovraRes::respathReplaced || preloadedContentIsThere()) {
                    loadAsset();
                    return;
                }
                Settings::setBool(kAssetLoaded, false);
                statusLabel_->setText(TEXT_INITIALIZING);
            }
            KovraRes::unzipResources();
            scheduleUpdate();
        })));
    return true;
}

// Runs only while the archive is being unpacked.
void SceneSplash::update(float) {
    if (KovraRes::getUnzIsDone()) {
        // Stopped before loadAsset(), which must run once only: a second run would queue all the
        // preload steps again.
        unscheduleUpdate();
        statusLabel_->setVisible(false);
        eng::Settings::setBool(kAssetLoaded, true);
        loadAsset();
    } else if (KovraRes::getUnzIsFailed()) {
        showFailure();
        // Returns here so that the progress text below does not overwrite the failure text.
        return;
    }
    statusLabel_->setText(std::string(TEXT_PREPARING) + KovraRes::getUnzipProgress());
}

// Without its resources the game cannot run: the splash stays with the
// reason on screen, and "assetLoaded" stays false so the next start tries again.
// A full disk says so: reinstalling would wipe the progress it still holds.
void SceneSplash::showFailure() {
    unscheduleUpdate();
    if (KovraUserData::dataFolderUnwritable || KovraRes::unzNoSpace.load(std::memory_order_relaxed)) {
        statusLabel_->setText(TEXT_NO_SPACE);
        eng::log("SceneSplash: not enough free space in the data folder; the game does not start");
        return;
    }
    statusLabel_->setText(TEXT_FAILED);
    eng::log("SceneSplash: the resources could not be prepared; the game does not start");
}

void SceneSplash::loadAsset() {
    loadingPanel_->runAction(eng::act::sineOut(eng::act::scaleTo(0.15f, 1.0f)));
    loadingBar_->runAction(eng::act::sineOut(eng::act::scaleTo(0.15f, 1.0f)));
    // The first step waits 0.16 s, just past the 0.15 s opening of the bar, and the last 0.23 s.
    // Steps that fall due in the same frame still run in order of i, because a node's actions
    // advance in the order they were added; the last step can therefore rely on the others being
    // done.
    for (int i = 0; i < PRELOAD_STEPS; ++i) {
        runAction(eng::act::sequence(eng::act::delay(0.16f + 0.01f * static_cast<float>(i)),
                                     eng::act::call([this, i] { preloadStep(i); })));
    }
}

void SceneSplash::preloadStep(int i) {
    if (i < kTexturePacks) {
        KovraRes::loadTexturePack(texturePackName(i));
    } else {
        const char* skeleton = kSkeletons[i - kTexturePacks];
        KovraRes::preloadSkeletonData(skeleton, skeleton, 1.0f);
    }
    loadingBar_->setPercentage(100.0f / PRELOAD_STEPS * static_cast<float>(i + 1));
    if (i == PRELOAD_STEPS - 1)
        runAction(eng::act::sequence(eng::act::delay(0.2f), eng::act::call([this] { finish(); })));
}

void SceneSplash::finish() {
    KovraAudio::unloadEffect(SOUND, true);
    KovraScenes::fadeTo("SceneOpening");
}

// No response is read; the request carries the key, so nothing here logs it.
void SceneSplash::sendReport(const char* path) {
    std::string server = eng::Config::get("content.server", "");
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (server.empty()) {
        eng::log("SceneSplash: no content server configured; the report is not sent");
        return;
    }
    const std::string key = eng::Config::get("content.key", kShippedContentKey);
    const std::string url = server + path + "?key=" + queryValue(key) +
                            "&platform=android&package=" + queryValue(GlobalVar::jniGetPackageName());
    eng::net::HttpRequest request;
    request.url = url;
    request.maxBodyBytes = eng::net::kReportBodyLimit;   // nobody reads the answer
    eng::net::HttpClient::get(request);
}
