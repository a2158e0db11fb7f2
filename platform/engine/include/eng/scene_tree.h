#pragma once
// What is on screen as data: the nodes of the scenes on the stack (the
// running one last, a pushed scene above the one it covers, dialogs as the
// children they are) in drawing order, so scripted runs and outside checks
// can read labels, buttons and dialogs instead of pixels.
#include <string>

#include "eng/geometry.h"

namespace eng {

class Node;
class Scene;

// A node's bounding box in world (design) space. Nodes without a content
// size (skeleton characters) give the box they know themselves.
Rect worldBox(const Node* n);

// The scene on screen: the running one, or while a transition runs the
// scene it brings in.
Scene* shownScene();

// A JSON array with one object a node: "depth" (0 for a scene), "class",
// "tag", "name", "z", "box" [x, y, width, height], "visible" (the node and
// all its ancestors), "opacity" (displayed), and where they apply "text",
// "frame", "file", "enabled" and "selected".
std::string sceneTreeJson();

// One journal record "tree" with the running scene's class ("scene") and
// the nodes ("nodes", as sceneTreeJson gives them).
void journalSceneTree();

} // namespace eng
