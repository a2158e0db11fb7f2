#pragma once
// The view: the screen (frame) in pixels and the design resolution that
// maps it to design units.
//
//   fixed-height: design height kept, width = height x frame w / frame h (not rounded)
//   fixed-width:  design width kept, height = width x frame h / frame w
//   show-all:     design size kept, letterboxed (uniform scale, whole design visible)
//   no-border:    design size kept, uniform scale filling the frame (edges cut off)
//   exact-fit:    design size kept, stretched per axis
// A second setDesignResolution replaces the first.
//
// resizeFrame is for a window resized after the scenes laid themselves out
// at the old size: the design size stays as it was, and the picture is
// scaled uniformly into the new frame and centred (show-all), so drawing
// and touches keep one transform. setFrameSize and setDesignResolutionSize
// apply the policy afresh.
#include <string>

#include "eng/geometry.h"

namespace eng {

enum class ResolutionPolicy { ExactFit, NoBorder, ShowAll, FixedHeight, FixedWidth };
const char* policyName(ResolutionPolicy p);

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
    bool operator==(const GLContextAttrs&) const = default;
};

class View {
public:
    // A view with a frame of the default frame size (the desktop window).
    static View* create(const std::string& title);
    static View* createWithRect(const std::string& title, Rect rect);
    static void setDefaultFrameSize(Size pixels);   // the runner's window size, 1366 x 768 at start
    static Size defaultFrameSize();

    // What the application asked of the GL context (recorded only).
    static void setGLContextAttrs(const GLContextAttrs& a);
    static GLContextAttrs glContextAttrs();

    View(const std::string& title, Size framePixels);

    const std::string& title() const { return title_; }
    void setFrameSize(Size pixels);   // the design resolution is re-applied
    void resizeFrame(Size pixels);   // the design size kept, letterboxed into the new frame
    Size getFrameSize() const { return frame_; }

    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return design_; }   // after the policy
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    bool hasDesignResolution() const { return hasDesign_; }

    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Where the design area lies on the frame, in pixels (y down from the top).
    Rect getViewport() const;
    // A frame pixel (y down from the top) to design units (y up).
    Vec2 pixelToDesign(Vec2 pixel) const;

private:
    void apply();
    static Size positive(Size pixels);

    std::string title_;
    Size frame_;
    Size asked_;          // design size as asked for
    Size design_;         // design size after the policy
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    bool hasDesign_ = false;
    bool resized_ = false;   // resizeFrame: the design size kept at show-all
    float scaleX_ = 1, scaleY_ = 1;
};

} // namespace eng
