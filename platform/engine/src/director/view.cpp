#include "eng/view.h"

#include <algorithm>

#include "eng/log.h"

namespace eng {

namespace {
Size g_defaultFrame(1366, 768);
GLContextAttrs g_attrs;
} // namespace

const char* policyName(ResolutionPolicy p) {
    switch (p) {
    case ResolutionPolicy::ExactFit: return "exact-fit";
    case ResolutionPolicy::NoBorder: return "no-border";
    case ResolutionPolicy::ShowAll: return "show-all";
    case ResolutionPolicy::FixedHeight: return "fixed-height";
    case ResolutionPolicy::FixedWidth: return "fixed-width";
    }
    return "?";
}

View* View::create(const std::string& title) { return new View(title, g_defaultFrame); }

View* View::createWithRect(const std::string& title, Rect rect) { return new View(title, rect.size); }

void View::setDefaultFrameSize(Size pixels) { g_defaultFrame = pixels; }
Size View::defaultFrameSize() { return g_defaultFrame; }
void View::setGLContextAttrs(const GLContextAttrs& a) { g_attrs = a; }
GLContextAttrs View::glContextAttrs() { return g_attrs; }

View::View(const std::string& title, Size framePixels) : title_(title) { setFrameSize(framePixels); }

void View::setFrameSize(Size pixels) {
    frame_ = positive(pixels);
    apply();
}

Size View::positive(Size pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        log("View: a frame size must be positive; 1 x 1 is used");
        pixels = Size(std::max(1.0f, pixels.width), std::max(1.0f, pixels.height));
    }
    return pixels;
}

void View::resizeFrame(Size pixels) {
    frame_ = positive(pixels);
    resized_ = true;
    scaleX_ = scaleY_ = std::min(frame_.width / design_.width, frame_.height / design_.height);
}

void View::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        log("View: a design resolution must be positive; ignored");
        return;
    }
    // Kept apart from design_, which the fixed policies alter, so a later change of frame starts
    // from the size asked for.
    asked_ = Size(width, height);
    policy_ = policy;
    hasDesign_ = true;
    apply();
}

void View::apply() {
    resized_ = false;
    if (!hasDesign_) {
        design_ = frame_;
        scaleX_ = scaleY_ = 1;
        return;
    }
    const float fw = frame_.width, fh = frame_.height, dw = asked_.width, dh = asked_.height;
    design_ = asked_;
    switch (policy_) {
    case ResolutionPolicy::ExactFit:
        scaleX_ = fw / dw;
        scaleY_ = fh / dh;
        break;
    case ResolutionPolicy::NoBorder:
        scaleX_ = scaleY_ = std::max(fw / dw, fh / dh);
        break;
    case ResolutionPolicy::ShowAll:
        scaleX_ = scaleY_ = std::min(fw / dw, fh / dh);
        break;
    case ResolutionPolicy::FixedHeight:
        scaleX_ = scaleY_ = fh / dh;
        design_.width = dh * fw / fh;
        break;
    case ResolutionPolicy::FixedWidth:
        scaleX_ = scaleY_ = fw / dw;
        design_.height = dw * fh / fw;
        break;
    }
}

Size View::getVisibleSize() const {
    if (hasDesign_ && !resized_ && policy_ == ResolutionPolicy::NoBorder)
        return Size(frame_.width / scaleX_, frame_.height / scaleY_);
    return design_;
}

Vec2 View::getVisibleOrigin() const {
    Size v = getVisibleSize();
    // For a 500 x 500 design in 1000 x 500 pixels under NoBorder, 500 x 250 is visible, starting
    // at (0, 125).
    return Vec2((design_.width - v.width) / 2, (design_.height - v.height) / 2);
}

Rect View::getViewport() const {
    float w = design_.width * scaleX_, h = design_.height * scaleY_;
    // Under NoBorder the origin can be negative, as the picture is larger than the frame.
    return Rect((frame_.width - w) / 2, (frame_.height - h) / 2, w, h);
}

Vec2 View::pixelToDesign(Vec2 pixel) const {
    Rect vp = getViewport();
    // Pixel y grows downwards and design y upwards, so y is measured from the viewport's lower
    // edge. Points outside the viewport give values outside the design area.
    return Vec2((pixel.x - vp.minX()) / scaleX_, (vp.maxY() - pixel.y) / scaleY_);
}

} // namespace eng
