#pragma once
// Values of the rewarded video offer; static members only.
class VideoVar {
public:
    // The reward key handed to KovraVideoAds::playVideo; nothing changes it.
    static int REWARD1;
    // Cleared when the child turns the offer down; nothing reads it.
    static bool getItem;
};
