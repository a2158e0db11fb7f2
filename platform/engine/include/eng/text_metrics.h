#pragma once
// The one seam through which labels are measured. The default is a fixed
// deterministic rule; the font service installs a measurer that uses the
// real font file, so a label's size is the same headless and in a window.
#include <memory>
#include <string>

#include "eng/geometry.h"

namespace eng {

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width of one line of text (UTF-8) in the font at the size, with the
    // extra spacing between letters, and the font's line height.
    virtual float lineWidth(const std::string& fontPath, float size, const std::string& text, float letterSpacing) = 0;
    virtual float lineHeight(const std::string& fontPath, float size) = 0;
};

// 0.5 x size per character plus the spacing; line height 1.2 x size.
class FixedTextMeasurer : public TextMeasurer {
public:
    float lineWidth(const std::string& fontPath, float size, const std::string& text, float letterSpacing) override;
    float lineHeight(const std::string& fontPath, float size) override;
};

TextMeasurer& textMeasurer();
void setTextMeasurer(std::shared_ptr<TextMeasurer> m);   // null restores the fixed rule

} // namespace eng
