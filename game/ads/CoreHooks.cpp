// What the ground floor (core) calls on this floor, filled in when the
// library loads, as the scenes fill in their factories: core never includes
// a header of ads, and everything it asks of ads is listed here.
#include "ads/JavaBridge.h"
#include "ads/KovraAds.h"
#include "ads/KovraAnalytics.h"
#include "ads/KovraCrossAds.h"
#include "core/AppDelegate.h"
#include "core/GlobalVar.h"
#include "core/KovraScreen.h"

namespace {

void fillCoreHooks() {
    // Start-up's step for the cross-promotion client.
    AppDelegate::setCrossPromotionStart(&KovraCrossAds::initWithPackageName);

    // A screen's report and banner call (the splash's).
    KovraScreen::AdsCalls ads;
    ads.logScreen = &KovraAnalytics::logScreen;
    ads.hideBanner = &KovraAds::hideBanner;
    KovraScreen::setAdsCalls(ads);

    // The bridge functions GlobalVar's Java-side wrappers forward to.
    GlobalVar::Bridge bridge;
    bridge.showMail = &showMail;
    bridge.showRate = &showRate;
    bridge.showMore = &showMore;
    bridge.isTablet = &isTablet;
    bridge.copyScreenshot = &copyScreenshot;
    bridge.openOtherApps = &openOtherApps;
    bridge.displayToast = &displayToast;
    bridge.showLoadingDialog = &showLoadingDialog;
    bridge.hideLoadingDialog = &hideLoadingDialog;
    bridge.getDeviceCapabilityCode = &getDeviceCapabilityCode;
    bridge.getVersionSDK = &getVersionSDK;
    bridge.isInternetAvailable = &isInternetAvailable;
    bridge.getUUID = &getUUID;
    bridge.getCountry = &getCountry;
    bridge.getStringFromURL = &getStringFromURL;
    bridge.getPackageName = &getPackageName;
    GlobalVar::setBridge(bridge);
}

const bool filled = (fillCoreHooks(), true);

} // namespace
