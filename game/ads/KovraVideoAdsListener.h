#pragma once
// The outcome of a rewarded video, reported by the Java side and handed to
// the main thread by the entry points.
class KovraVideoAdsListener {
public:
    static void onVideoSuccess();
    static void onVideoCanceled();
};
