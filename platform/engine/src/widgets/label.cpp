#include "eng/label.h"

#include <algorithm>
#include <cmath>

#include "eng/canvas.h"
#include "eng/log.h"
#include "eng/painter.h"
#include "eng/text_metrics.h"

namespace eng {

namespace {
constexpr float kFit = 1e-3f;   // measuring slack, so a text exactly as wide as its box fits
constexpr float kFallbackSize = 12;

// Zero is refused here but accepted by saneLength: a font needs a real size, while a zero length
// means no outline, no box side or no line limit. NaN and infinity fail isfinite in both.
float saneSize(float size, const char* what) {
    if (std::isfinite(size) && size > 0) return size;
    logf("Label: %s %g is not a usable font size; using %g", what, static_cast<double>(size),
         static_cast<double>(kFallbackSize));
    return kFallbackSize;
}

float saneLength(float v, const char* what) {
    if (std::isfinite(v) && v >= 0) return v;
    logf("Label: %s %g is not a usable length; using 0", what, static_cast<double>(v));
    return 0;
}

std::vector<std::string> split(const std::string& s, char sep) {
    // Starting with one empty string means the result has at least one entry, so wrap may read
    // words[0] unchecked. Separators in a row give empty entries: "a  b" split at spaces gives
    // "a", "" and "b".
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == sep) out.emplace_back();
        else out.back() += c;
    }
    return out;
}
} // namespace

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

Label* Label::make(Kind kind, const std::string& text, const FontConfig& font, Size box,
                   TextHAlign h, TextVAlign v, float maxLineWidth) {
    auto* l = new Label();
    l->kind_ = kind;
    l->text_ = text;
    l->font_ = font;
    l->font_.fontSize = saneSize(font.fontSize, "font size");
    l->font_.outlineWidth = saneLength(font.outlineWidth, "outline width");
    l->box_ = {saneLength(box.width, "box width"), saneLength(box.height, "box height")};
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->maxLineWidth_ = saneLength(maxLineWidth, "maximum line width");
    // The fields above are written directly, not through the setters, so one layout has to run
    // here after the last of them is set.
    l->relayout();
    l->autorelease();
    return l;
}

Label* Label::createTtf(const std::string& text, const std::string& fontPath, float fontSize, Size box,
                        TextHAlign h, TextVAlign v) {
    return make(Kind::Ttf, text, FontConfig{fontPath, fontSize, 0}, box, h, v, 0);
}

Label* Label::createTtf(const FontConfig& font, const std::string& text, TextHAlign h, float maxLineWidth) {
    // With no box the label takes its size from the text, and maxLineWidth alone decides where
    // lines break.
    return make(Kind::Ttf, text, font, {}, h, TextVAlign::Top, maxLineWidth);
}

Label* Label::createSystemFont(const std::string& text, const std::string& fontName, float fontSize, Size box,
                               TextHAlign h, TextVAlign v) {
    return make(Kind::SystemFont, text, FontConfig{fontName, fontSize, 0}, box, h, v, 0);
}

void Label::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setFontConfig(const FontConfig& font) {
    font_ = font;
    font_.fontSize = saneSize(font.fontSize, "font size");
    font_.outlineWidth = saneLength(font.outlineWidth, "outline width");
    relayout();
}

void Label::setFontPath(const std::string& path) {
    font_.fontPath = path;
    relayout();
}

void Label::setFontSize(float size) {
    font_.fontSize = saneSize(size, "font size");
    relayout();
}

void Label::setBox(Size box) {
    box_ = {saneLength(box.width, "box width"), saneLength(box.height, "box height")};
    relayout();
}

void Label::setHAlign(TextHAlign h) {
    hAlign_ = h;
    relayout();
}

void Label::setVAlign(TextVAlign v) {
    vAlign_ = v;
    relayout();
}

void Label::setOutline(Color4B color, float width) {
    outlineColor_ = color;
    font_.outlineWidth = saneLength(width, "outline width");
    relayout();
}

void Label::clearOutline() {
    font_.outlineWidth = 0;
    relayout();
}

void Label::setLetterSpacing(float spacing) {
    if (!std::isfinite(spacing)) {
        log("Label: letter spacing is not a number; using 0");
        spacing = 0;
    }
    letterSpacing_ = spacing;
    relayout();
}

void Label::setOverflow(TextOverflow o) {
    overflow_ = o;
    relayout();
}

void Label::setMaxLineWidth(float w) {
    maxLineWidth_ = saneLength(w, "maximum line width");
    relayout();
}

// Uses the size found by the last relayout, which under Shrink can be smaller than the configured
// font size.
float Label::getLineHeight() const { return textMeasurer().lineHeight(font_.fontPath, shownSize_); }

float Label::measure(float size, const std::string& s) const {
    return textMeasurer().lineWidth(font_.fontPath, size, s, letterSpacing_);
}

// Fills each line greedily, word by word, and returns no lines for empty text. A newline forces a
// break, and a blank paragraph stays as an empty line. A width of zero or less turns wrapping off.
// A single word wider than the limit gets a line of its own and is not cut.
std::vector<std::string> Label::wrap(float size, float width) const {
    std::vector<std::string> lines;
    if (text_.empty()) return lines;
    for (const std::string& para : split(text_, '\n')) {
        if (width <= 0) {
            lines.push_back(para);
            continue;
        }
        std::vector<std::string> words = split(para, ' ');
        std::string line = words[0];
        for (size_t i = 1; i < words.size(); ++i) {
            // Joining with one space restores the original spacing, because empty words stand for
            // extra spaces. The whole candidate is measured instead of adding up word widths, so
            // letter spacing is counted as the measurer sees it.
            std::string candidate = line + ' ' + words[i];
            if (measure(size, candidate) <= width + kFit) {
                line = std::move(candidate);
            } else {
                lines.push_back(std::move(line));
                line = words[i];
            }
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void Label::relayout() {
    const float pad = font_.outlineWidth;
    // The outline takes room on both sides: a box 100 wide with an outline of 2 wraps at 96.
    // Without a box width, maxLineWidth_ applies and the outline is not taken off.
    const float wrapWidth = box_.width > 0 ? std::max(0.0f, box_.width - 2 * pad) : maxLineWidth_;

    auto layoutAt = [&](float size, std::vector<std::string>& lines, float& textW, float& textH) {
        lines = wrap(size, wrapWidth);
        textW = 0;
        for (const auto& l : lines) textW = std::max(textW, measure(size, l));
        textH = lines.empty() ? 0 : textMeasurer().lineHeight(font_.fontPath, size) * static_cast<float>(lines.size());
    };

    float size = font_.fontSize;
    std::vector<std::string> lines;
    float textW = 0, textH = 0;
    layoutAt(size, lines, textW, textH);
    if (overflow_ == TextOverflow::Shrink && box_.width > 0 && box_.height > 0) {
        auto fits = [&] {
            return textW + 2 * pad <= box_.width + kFit && textH + 2 * pad <= box_.height + kFit;
        };
        // Steps down one unit at a time and wraps again at each size, since smaller text may need
        // fewer lines. A size of 12.5 goes 11.5, 10.5 and so on to 1.5, then 1. The loop ends at 1
        // even if the text still does not fit.
        while (!fits() && size > 1) {
            size = std::max(1.0f, size - 1);
            layoutAt(size, lines, textW, textH);
        }
    }
    shownSize_ = size;

    // Empty text gets no outline padding, so an empty label without a box measures zero.
    const float padW = lines.empty() ? 0 : 2 * pad;
    Size content;
    content.width = box_.width > 0 ? box_.width : textW + padW;
    content.height = (box_.height > 0 && overflow_ != TextOverflow::ResizeHeight) ? box_.height : textH + padW;
    Node::setContentSize(content);

    // Gives the line height at the final size; the test avoids a division by zero when there are
    // no lines.
    const float lh = lines.empty() ? 0 : textH / static_cast<float>(lines.size());
    float top = 0;
    // Here top is the upper edge of the text block. For a height of 50, an outline of 2 and two
    // lines of 10, it is 48 for Top, 35 for Center and 22 for Bottom, so the first line's origin
    // lies at 38, 25 or 12.
    switch (vAlign_) {
    case TextVAlign::Top: top = content.height - (lines.empty() ? 0 : pad); break;
    case TextVAlign::Center: top = (content.height + textH) / 2; break;
    case TextVAlign::Bottom: top = (lines.empty() ? 0 : pad) + textH; break;
    }
    lines_.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        LabelLine line;
        // Must be measured before the text is moved out of lines[i] further down.
        line.width = measure(size, lines[i]);
        switch (hAlign_) {
        case TextHAlign::Left: line.origin.x = pad; break;
        case TextHAlign::Center: line.origin.x = (content.width - line.width) / 2; break;
        case TextHAlign::Right: line.origin.x = content.width - pad - line.width; break;
        }
        line.origin.y = top - lh * static_cast<float>(i + 1);
        line.text = std::move(lines[i]);
        lines_.push_back(std::move(line));
    }
}

bool Label::clipRect(Rect& out) const {
    if (!clipsToBox()) return false;
    out = Rect(0, 0, box_.width, box_.height);
    return true;
}

void Label::draw(Canvas& canvas) const {
    if (lines_.empty()) return;
    const Affine& toPx = canvas.toPixels();
    float ppu = Canvas::pixelScale(toPx);
    if (!(ppu > 0)) return;
    std::string font = Painter::fontFileFor(getFontPath());
    if (font.empty()) return;
    Color4B node = Canvas::shown(this);
    Color4B color = Canvas::modulate(textColor_, node);
    Color4B outline = outlineColor_;
    outline.a = Canvas::mul8(outline.a, node.a);
    float lh = getLineHeight();
    for (const LabelLine& line : lines_) {
        if (line.text.empty()) continue;
        TextRun r;
        r.fontFile = font;
        r.fontSize = shownSize_;
        r.pixelsPerUnit = ppu;
        r.text = line.text;
        r.letterSpacing = letterSpacing_;
        r.outline = hasOutline() ? getOutlineWidth() : 0;
        r.color = color;
        r.outlineColor = outline;
        r.toPixels = toPx;
        r.origin = line.origin;
        r.width = line.width;
        r.height = lh;
        canvas.text(this, std::move(r));
    }
}

} // namespace eng
