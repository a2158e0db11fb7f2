#pragma once
// A text label. Its size comes from eng::textMeasurer() only, so it is the
// same headless and in a window once the font service installs the real
// measurer.
//
// Layout rules:
// - Text wraps at spaces when a box width or a maximum line width is set
//   (the box width wins); '\n' always breaks. A word wider than the width
//   stays whole on its own line.
// - With a box, the content size is the box. Without one, it is the text's
//   size plus the outline on every side. A box of height 0 takes the text's
//   height.
// - Overflow Shrink (with a box of both sides) lowers the font size in steps
//   of 1 until the wrapped text fits the box; ResizeHeight keeps the box
//   width and takes the text's height; Clamp clips the text to the box.
#include <string>
#include <vector>

#include "eng/node.h"

namespace eng {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };
enum class TextOverflow { None, Clamp, Shrink, ResizeHeight };

// The font part of a label that can be handed from one label to another.
struct FontConfig {
    std::string fontPath;
    float fontSize = 12;
    float outlineWidth = 0;   // 0: no outline
    bool operator==(const FontConfig&) const = default;
};

// One laid-out line: its text, width and the lower-left corner of its line
// box in the label's own space.
struct LabelLine {
    std::string text;
    float width = 0;
    Vec2 origin;
};

class Label : public Node {
public:
    enum class Kind { Ttf, SystemFont };

    // All autoreleased. A box of (0, 0) means no box.
    static Label* createTtf(const std::string& text, const std::string& fontPath, float fontSize,
                            Size box = {}, TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);
    static Label* createTtf(const FontConfig& font, const std::string& text,
                            TextHAlign h = TextHAlign::Left, float maxLineWidth = 0);
    static Label* createSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   Size box = {}, TextHAlign h = TextHAlign::Left, TextVAlign v = TextVAlign::Top);

    std::optional<std::string> shownText() const override { return text_; }

    Kind getKind() const { return kind_; }
    void setText(const std::string& text);
    const std::string& getText() const { return text_; }

    void setFontConfig(const FontConfig& font);
    const FontConfig& getFontConfig() const { return font_; }
    void setFontPath(const std::string& path);
    const std::string& getFontPath() const { return font_.fontPath; }
    void setFontSize(float size);
    float getFontSize() const { return font_.fontSize; }
    // The size the text is drawn at: the font size, or less after shrinking.
    float getShownFontSize() const { return shownSize_; }

    void setBox(Size box);
    Size getBox() const { return box_; }
    void setHAlign(TextHAlign h);
    void setVAlign(TextVAlign v);
    TextHAlign getHAlign() const { return hAlign_; }
    TextVAlign getVAlign() const { return vAlign_; }

    // The text's own colour, beside the node colour every node has.
    void setTextColor(Color4B c) { textColor_ = c; }
    Color4B getTextColor() const { return textColor_; }

    void setOutline(Color4B color, float width);
    void clearOutline();
    bool hasOutline() const { return font_.outlineWidth > 0; }
    Color4B getOutlineColor() const { return outlineColor_; }
    float getOutlineWidth() const { return font_.outlineWidth; }

    void setLetterSpacing(float spacing);
    float getLetterSpacing() const { return letterSpacing_; }

    void setOverflow(TextOverflow o);
    TextOverflow getOverflow() const { return overflow_; }

    void setMaxLineWidth(float w);
    float getMaxLineWidth() const { return maxLineWidth_; }

    // The laid-out lines (for the renderer and tests).
    const std::vector<LabelLine>& getLines() const { return lines_; }
    float getLineHeight() const;

    void draw(Canvas& canvas) const override;
    bool clipRect(Rect& out) const override;   // the box, when the label clamps to it
    bool clipsToBox() const { return overflow_ == TextOverflow::Clamp && box_.width > 0 && box_.height > 0; }

protected:
    Label();

private:
    static Label* make(Kind kind, const std::string& text, const FontConfig& font, Size box,
                       TextHAlign h, TextVAlign v, float maxLineWidth);
    void relayout();
    std::vector<std::string> wrap(float size, float width) const;
    float measure(float size, const std::string& s) const;

    Kind kind_ = Kind::Ttf;
    std::string text_;
    FontConfig font_;
    float shownSize_ = 12;
    Size box_;
    TextHAlign hAlign_ = TextHAlign::Left;
    TextVAlign vAlign_ = TextVAlign::Top;
    Color4B textColor_{255, 255, 255, 255};
    Color4B outlineColor_{0, 0, 0, 255};
    float letterSpacing_ = 0;
    TextOverflow overflow_ = TextOverflow::None;
    float maxLineWidth_ = 0;
    std::vector<LabelLine> lines_;
};

} // namespace eng
