#include "ads/KovraVideoAdsListener.h"

#include "eng/log.h"

// The reward and the menu's answer to it come with the main menu; until
// then a report is only noted.
void KovraVideoAdsListener::onVideoSuccess() {
    eng::log("KovraVideoAdsListener::onVideoSuccess: not handled yet, there is no main menu");
}

void KovraVideoAdsListener::onVideoCanceled() {
    eng::log("KovraVideoAdsListener::onVideoCanceled: not handled yet, there is no main menu");
}
