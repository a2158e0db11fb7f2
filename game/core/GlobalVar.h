#pragma once
// Static-only globals and small helpers every screen uses: the interface
// language, the screen globals, the quiz results handed to the results
// dialog, label formats, node placement, the clean-up of a layer before a
// scene change, random numbers, and the wrappers of the Java side's
// services (their bodies are in GlobalVarJni.cpp).
#include <string>
#include <vector>

#include "eng/geometry.h"

namespace eng {
class ImageMenuItem;
class Label;
class Node;
class Sprite;
class View;
enum class ResolutionPolicy;
}

class GlobalVar {
public:
    // --- globals ---
    static int language;            // 0 Indonesian, 1 English
    static eng::Vec2 winSize;       // window size in design units, set at start-up
    static eng::Vec2 relativeSize;  // lower-left corner of the 1024 x 768 layout box
    // A point whose x is measured from the layout box's left edge (y as given).
    static eng::Vec2 boxPoint(float x, float y) { return {relativeSize.x + x, y}; }
    // A point that keeps its distance from the window's right edge: x as in a
    // 1024-wide window, so 1024 - x from the right edge (y as given).
    static eng::Vec2 rightPoint(float x, float y) { return {2 * relativeSize.x + x, y}; }
    // Gives the view the delegate's design resolution under `policy` (under
    // fixed height, a screen wider than the widest layout is letterboxed
    // instead; exactly 1366 keeps the fixed height), then sets winSize and
    // relativeSize from the result.
    static void setUpScreen(eng::View* view, eng::ResolutionPolicy policy);
    static int resultsScore;        // from the quiz to the results dialog
    static int resultsStar;

    // --- language (setting "USER_LANG", default 0) ---
    static int getLanguage();
    static void setLanguage(int value);

    // --- labels ---
    // The value zero-padded to width 1..4; another width leaves the label as it is.
    static void setLabelWithValue(eng::Label* label, int value, int width);
    // minutes:seconds, each part two digits when below 10.
    static void setLabelTimer(eng::Label* label, int seconds);

    // --- placement (positions in the parent's own coordinates) ---
    // New anchor without moving the node on screen.
    static void setAnchor(eng::Node* node, eng::Vec2 anchor);
    // Adds child to parent with the parent's centre as its origin. true: the
    // position is meant from the centre; false: the position was meant in
    // the coordinates of the parent's own parent.
    static void addChildFromParent(eng::Node* child, eng::Node* parent, bool fromCentre);
    static void addChildFromParent(eng::Node* child, eng::Node* parent, int localZ);
    static void addChildFromParent(eng::Node* child, eng::Node* parent, float dx, float dy);
    // Puts one decoration on each of a button's three images, so it follows
    // the pressed look. keep false: at the item's centre + (dx, dy); keep
    // true: where the node stood in the item's parent.
    static void addChildNodeToButton(eng::Node* normalNode, eng::Node* selectedNode, eng::Node* disabledNode,
                                     eng::ImageMenuItem* item, bool keep, float dx, float dy);
    static void addChildNodeToButton(eng::Label* label, eng::ImageMenuItem* item, bool keep, float dx, float dy);
    static void addChildNodeToButton(eng::Sprite* sprite, eng::ImageMenuItem* item, bool keep, float dx, float dy);
    static eng::Rect cloneBoundingBoxWithScale(eng::Node* node, float k);
    static eng::Rect cloneBoundingBoxWithScale(eng::Node* node, float kx, float ky, float dx, float dy);

    // --- clean-up ---
    // Unschedules every callback and stops every action of the layer and of
    // each direct child; grandchildren keep running.
    static void layerCleanup(eng::Node* layer);

    // --- random ---
    // Uniform in lo..hi, both included, from the shared Mersenne Twister;
    // lo > hi draws from hi..lo.
    static int getRandom(int lo, int hi);
    // One capital letter, by index from lo..hi clamped to 0..25.
    static std::string getRandomHuruf(int lo, int hi);
    // Shuffles the first `count` values with the C library's rand().
    static void shuffle(std::vector<int>& values, unsigned count);

    // --- the Java side's services (GlobalVarJni.cpp) ---
    static void jniShowMail();
    static void jniShowRate();
    static void jniShowMore();
    static void jniExitApp();
    static bool jniIsTablet();
    static void jniCopyScreenshot(const char* fileName);
    static void jniShareUrl(const std::string& text);
    static void jniShareImage(const std::string& path);
    static std::string getAppDirectory();
    static void jniShowUrl(const char* address);
    static void jniShowFB();
    static void jniShowInstagram();
    static void jniShowTwitter();
    static void jniShowGooglePlus();
    static void jniOpenOtherApps(const char* packageName);
    static void jniDisplayToast(const char* text, int duration);
    static void jniShowLoadingDialog(const char* title, const char* message);
    static void jniHideLoadingDialog();
    static int jniGetDeviceCapabilityCode();
    static int jniGetSDKVersionInt();
    static bool jniHasInternet();
    static std::string jniGetUUID();
    static std::string jniGetCountry();
    static std::string jniGetStringFromURL(const char* address);
    static int jniGetAndroidSDKVersion();
    static std::string jniGetName();
    static std::string jniGetPackageName();
    static std::string jniGetVersion();

    // The exported bridge functions that most of the wrappers above forward
    // to. The bridge lives on the ads floor, which fills this in when the
    // library loads (ads/CoreHooks.cpp), so core calls it without including
    // it. A function left unset answers false, 0 or "", as a missing Java
    // method does.
    struct Bridge {
        void (*showMail)() = nullptr;
        void (*showRate)() = nullptr;
        void (*showMore)() = nullptr;
        bool (*isTablet)() = nullptr;
        void (*copyScreenshot)(const char* fullPath, const char* fileName) = nullptr;
        void (*openOtherApps)(const char* packageName) = nullptr;
        void (*displayToast)(const char* text, int duration) = nullptr;
        void (*showLoadingDialog)(const char* title, const char* message) = nullptr;
        void (*hideLoadingDialog)() = nullptr;
        int (*getDeviceCapabilityCode)() = nullptr;
        int (*getVersionSDK)() = nullptr;
        bool (*isInternetAvailable)() = nullptr;
        std::string (*getUUID)() = nullptr;
        std::string (*getCountry)() = nullptr;
        std::string (*getStringFromURL)(const char* url) = nullptr;
        std::string (*getPackageName)() = nullptr;
    };
    static void setBridge(const Bridge& bridge);
};
