#pragma once
// A sprite frame of the given size on an empty texture, for node tests that
// need sizes but no pixels.
#include <memory>
#include <string>

#include "eng/texture.h"

namespace kvtest {

inline eng::SpriteFramePtr blankFrame(float w, float h, const std::string& name = "") {
    auto f = std::make_shared<eng::SpriteFrame>();
    f->name = name;
    f->texture = std::make_shared<eng::Texture>();
    f->rect = eng::Rect(0, 0, w, h);
    f->originalSize = eng::Size(w, h);
    return f;
}

} // namespace kvtest
