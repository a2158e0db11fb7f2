#pragma once
// A small character for the skeleton tests: two bones under a root, two
// slots with region attachments (one region trimmed, one packed turned),
// and two animations whose lengths come from different kinds of timeline.
#include <gtest/gtest.h>

#include <array>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eng/skel/json_reader.h"
#include "png_bytes.h"
#include "temp_dir.h"

namespace skeltest {

// Setup pose, at scale 1 (worked out by hand):
//   body bone at (0, 10); its attachment 100 x 100 at (0, 50), of which
//   the packed part is 50 x 40 at offset (10, 20): skeleton space
//   (-40, 30) .. (10, 70).
//   head bone at (0, 110) turned 90 degrees; its attachment 40 x 60 at
//   (20, 0): corners (30, 110), (30, 150), (-30, 150), (-30, 110).
// "Idle" ends with its translate keys at 1.0 s; "Klik" with a slot colour
// key at 0.75 s (its bone keys end at 0.25 s, its event at 0.5 s).
inline const char* const kSkeletonJson = R"({
  "skeleton": {"hash": "t", "x": -50, "y": 0, "width": 100, "height": 160},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 10},
    {"name": "head", "parent": "body", "y": 100, "rotation": 90}
  ],
  "slots": [
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "head", "bone": "head", "attachment": "head", "color": "ff000080"}
  ],
  "skins": SKINS,
  "animations": {
    "Idle": {"bones": {"body": {"translate": [{"time": 0}, {"time": 0.5, "y": 4}, {"time": 1.0}]}}},
    "Klik": {
      "bones": {"head": {"rotate": [{"angle": 0}, {"time": 0.25, "angle": 10, "curve": [0.2, 0, 0.8, 1]}]}},
      "slots": {"head": {"color": [{"time": 0.75, "color": "ffffffff"}]}},
      "events": [{"time": 0.5, "name": "step"}]
    }
  }
})";

using Corners = std::array<eng::Vec2, 4>;
inline const Corners kBody{eng::Vec2(-40, 30), eng::Vec2(10, 30), eng::Vec2(10, 70), eng::Vec2(-40, 70)};
inline const Corners kHead{eng::Vec2(30, 110), eng::Vec2(30, 150), eng::Vec2(-30, 150), eng::Vec2(-30, 110)};

inline void expectCorners(const Corners& got, const Corners& want) {
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "corner " << i;
    }
}

// The default skin in the older layout (an object by skin name) and the
// newer one (an array); each also has an attachment kind not drawn here.
inline const char* const kSkinsObject = R"({
    "default": {
      "body": {"body": {"x": 0, "y": 50, "width": 100, "height": 100}},
      "head": {"head": {"x": 20, "width": 40, "height": 60},
               "box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]}}
    },
    "other": {"body": {"body": {"path": "nowhere", "width": 1, "height": 1}}}
  })";
inline const char* const kSkinsArray = R"([
    {"name": "other", "attachments": {"body": {"body": {"path": "nowhere"}}}},
    {"name": "default", "attachments": {
      "body": {"body": {"name": "body", "x": 0, "y": 50, "width": 100, "height": 100}},
      "head": {"head": {"path": "head", "x": 20, "width": 40, "height": 60},
               "m": {"type": "mesh", "uvs": [], "triangles": [], "vertices": []}}
    }}
  ])";

inline std::string skeletonJson(const char* skins = kSkinsObject) {
    std::string s = kSkeletonJson;
    s.replace(s.find("SKINS"), 5, skins);
    return s;
}

// The same page and regions in the two atlas layouts.
inline const char* const kAtlasOld = R"(
chara.png
size: 256,128
format: RGBA8888
filter: Linear,Linear
repeat: none
body
  rotate: false
  xy: 2, 2
  size: 50, 40
  orig: 100, 100
  offset: 10, 20
  index: -1
head
  rotate: true
  xy: 104, 2
  size: 40, 60
  orig: 40, 60
  offset: 0, 0
  index: -1
)";
inline const char* const kAtlasNew =
    "chara.png\r\nsize:256,128\r\nfilter:Linear,Linear\r\npma:true\r\n"
    "body\r\nbounds:2,2,50,40\r\noffsets:10,20,100,100\r\n"
    "head\r\nbounds:104,2,40,60\r\nrotate:90\r\n";

// A real PNG file of w x h pixels.
inline bool writePng(const std::string& path, int w, int h) {
    return kvtest::writeFile(path, kvtest::greyPng(w, h, 200));
}

// The fixture read from bytes: atlas, loader, reader (in the order they
// must be made; destroyed data first).
struct Reading {
    std::unique_ptr<eng::skel::Atlas> atlas;
    std::unique_ptr<eng::skel::AttachmentLoader> loader;
    std::unique_ptr<eng::skel::JsonReader> reader;
    explicit Reading(const char* atlasText = kAtlasOld) {
        std::string reason;
        atlas = eng::skel::Atlas::parse(atlasText, std::strlen(atlasText), "", reason);
        loader = std::make_unique<eng::skel::AttachmentLoader>(*atlas);
        reader = std::make_unique<eng::skel::JsonReader>(*loader);
    }
    std::unique_ptr<eng::skel::SkeletonData> read(const std::string& json, float scale = 1) {
        reader->setScale(scale);
        return reader->readData(json.data(), json.size(), "chara");
    }
};

// The fixture as files in a folder: chara.json, chara.atlas, chara.png.
struct OnDisk {
    kvtest::TempDir dir;
    std::string json = dir / "chara.json", atlas = dir / "chara.atlas";
    OnDisk() {
        kvtest::writeFile(json, skeletonJson());
        kvtest::writeFile(atlas, kAtlasOld);
        writePng(dir / "chara.png", 256, 128);
    }
};

} // namespace skeltest
