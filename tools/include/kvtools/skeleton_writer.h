#pragma once
// Minimal characters in the widely used skeleton JSON, with the text atlas
// and the atlas page beside them: a body and a head on two bones, and one
// short motion per animation.
#include <string>
#include <vector>

#include "kvtools/card.h"
#include "kvtools/image.h"

namespace kvtools {

enum class Motion { Bob, Jump, Shake, Droop, Hop, Wave };
bool parseMotion(const std::string& text, Motion& out);
Motion motionForName(const std::string& animation);  // a fitting default

struct AnimationSpec {
    std::string name;
    double seconds = 1.0;  // the largest key time of its timelines
    Motion motion = Motion::Bob;
};

struct SkeletonSpec {
    std::string name;           // files: name.json, name.atlas, name.png
    int width = 200, height = 400;
    Rgba colour;
    std::vector<AnimationSpec> animations;
};

struct SkeletonFiles {
    std::string json;
    std::string atlas;
    Image page;
};

// Fails (empty json) when the parts cannot be laid out on a page.
SkeletonFiles makeSkeleton(const SkeletonSpec& spec, const CardPainter& painter);

} // namespace kvtools
