#pragma once
// What one frame draws, in the order it is drawn: triangles (plain or
// textured), runs of text, and rectangular clips. Every position is in
// frame pixels (y down from the top), so a backend only rasterises. The
// engine's painter makes it; nothing here depends on a backend.
#include <cstdint>
#include <string>
#include <vector>

#include "eng/affine.h"
#include "eng/geometry.h"
#include "eng/texture.h"

namespace eng {

class Node;

struct Vertex {
    Vec2 pos;        // frame pixels
    Vec2 uv;         // texture pixels (ignored without a texture)
    Color4B color;   // multiplies the texture; the fill without one
};

// One laid-out line of a label, in the label's own units; the backend
// rasterises it at fontSize x pixelsPerUnit and maps the picture onto the
// line box through toPixels.
struct TextRun {
    std::string fontFile;      // a readable font file (the fallback already chosen)
    float fontSize = 0;        // the size the label shows (after shrinking)
    float pixelsPerUnit = 1;   // frame pixels per label unit
    std::string text;
    float letterSpacing = 0;   // extra space between letters
    float outline = 0;         // outline width; 0: none
    Color4B color;
    Color4B outlineColor;
    // From the label's own space (design units, y up) to frame pixels.
    Affine toPixels;
    // The line box in the label's space: lower-left corner, and the size
    // the layout measured.
    Vec2 origin;
    float width = 0, height = 0;
};

struct DrawCommand {
    enum class Kind { Triangles, Text, PushClip, PopClip };
    Kind kind = Kind::Triangles;
    const Node* node = nullptr;   // who asked for it (for tests and diagnostics)
    TexturePtr texture;           // Triangles: null for a plain fill
    std::vector<Vertex> vertices; // Triangles: three per triangle
    TextRun text;                 // Text
    // PushClip / PopClip: the clip in force from this command on, in frame
    // pixels (x, y from the top-left); never empty (an empty clip draws
    // nothing, so the painter leaves such subtrees out).
    Rect clip;
};

struct DrawList {
    Size frame;                   // frame pixels
    Color4B clearColor{0, 0, 0, 255};
    std::vector<DrawCommand> commands;

    size_t count(DrawCommand::Kind k) const {
        size_t n = 0;
        for (const auto& c : commands) n += c.kind == k;
        return n;
    }
    // The commands a node asked for.
    std::vector<const DrawCommand*> of(const Node* node) const {
        std::vector<const DrawCommand*> out;
        for (const auto& c : commands)
            if (c.node == node) out.push_back(&c);
        return out;
    }
};

} // namespace eng
