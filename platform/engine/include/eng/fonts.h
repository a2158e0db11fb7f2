#pragma once
// Label metrics from the real font files (SDL_ttf, no display needed), so a
// label measures the same headless and in a window. A font that is missing
// or unreadable logs one line and is measured with the bundled fallback.
#include <memory>
#include <string>

#include "eng/text_metrics.h"

namespace eng {

// The free font used when a font file cannot be read.
constexpr const char* kFallbackFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontTextMeasurer : public TextMeasurer {
public:
    FontTextMeasurer();
    ~FontTextMeasurer() override;
    float lineWidth(const std::string& fontPath, float size, const std::string& text, float letterSpacing) override;
    float lineHeight(const std::string& fontPath, float size) override;

    // The file actually used for a font path (itself, or the fallback).
    std::string resolvedFont(const std::string& fontPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Installs a FontTextMeasurer as the engine's measurer (the harness and
// the runner call it; without it the fixed rule stays in place).
std::shared_ptr<FontTextMeasurer> installFontMeasurer();

} // namespace eng
