#pragma once
// Turns the node tree into a draw list: each node's picture through its
// world transform and the view's design-to-pixel mapping, with its
// displayed colour and opacity, children below z 0 first, then the node,
// then the others, then what the node draws over them; hidden nodes and
// their subtrees are skipped. Each node says what it draws (Node::draw,
// Node::clipRect, Node::drawOver on a Canvas); the walk knows no widget.
// World transforms are kept on the nodes from frame to frame and worked
// out again only for a node that moved and the nodes below it.
//
// Drawn: sprites (file or sheet frames, trimmed and rotated ones, flips),
// nine-slice sprites, labels (their laid-out lines, outline, letter
// spacing), colour and gradient layers, progress bars (the filled part),
// clip nodes, scroll views and clamped labels (rectangular clips), particle
// emitters (dots while they emit), skeleton nodes (their setup-pose
// regions) and web views (a panel with the address). Scene transitions:
// a fade passes through black, a slide draws the incoming scene over the
// outgoing one. Everything is clipped to the design area, so letterbox
// bars stay black.
#include <string>

#include "eng/draw_list.h"
#include "eng/view.h"

namespace eng {

class Director;
class Scene;

class Painter {
public:
    // The running scene of the director on its view (an empty list without
    // a view or a scene).
    static DrawList paint(const Director& director);
    static DrawList paint(const Scene* scene, const View& view);

    // The font file text of that font path is drawn with: the file itself
    // when it is a readable font, else the engine's fallback font.
    static std::string fontFileFor(const std::string& fontPath);
};

} // namespace eng
