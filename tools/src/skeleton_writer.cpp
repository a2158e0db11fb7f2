#include "kvtools/skeleton_writer.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "kvtools/sheet.h"

namespace kvtools {

namespace {

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

struct Key {
    double t;
    double a, b;  // angle; or x, y; or scale x, y
};

// Writes one timeline into the bone object the caller has open. "rotate" uses a as the angle and
// ignores b; other kinds write both as x and y. Keys are written as given, so they must be listed
// in order of time.
void keys(Writer& w, const char* kind, const std::vector<Key>& ks) {
    w.Key(kind);
    w.StartArray();
    for (const Key& k : ks) {
        w.StartObject();
        w.Key("time");
        w.Double(k.t);
        if (std::string(kind) == "rotate") {
            w.Key("angle");
            w.Double(k.a);
        } else {
            w.Key("x");
            w.Double(k.a);
            w.Key("y");
            w.Double(k.b);
        }
        w.EndObject();
    }
    w.EndArray();
}

// Timelines of one animation; every motion's last key sits at its end, so
// that the animation's length is exactly `d`.
void motionTimelines(Writer& w, Motion m, double d, int height) {
    // Heights follow the character: at height 200, up is 20, so Jump rises 20 units and Bob 4.
    double up = height * 0.1;
    w.Key("bones");
    w.StartObject();
    switch (m) {
    case Motion::Bob:
        w.Key("body"); w.StartObject();
        keys(w, "translate", {{0, 0, 0}, {d / 2, 0, up * 0.2}, {d, 0, 0}});
        w.EndObject();
        w.Key("head"); w.StartObject();
        keys(w, "rotate", {{0, 0, 0}, {d / 2, 4, 0}, {d, 0, 0}});
        w.EndObject();
        break;
    // Only the body is keyed, since the head is its child and moves along. The body stretches at
    // the top of the jump (0.95 wide, 1.08 high) and squashes on landing at 0.7 d.
    case Motion::Jump:
        w.Key("body"); w.StartObject();
        keys(w, "translate", {{0, 0, 0}, {d * 0.35, 0, up}, {d * 0.7, 0, 0}, {d, 0, 0}});
        keys(w, "scale", {{0, 1, 1}, {d * 0.35, 0.95, 1.08}, {d * 0.7, 1.06, 0.94}, {d, 1, 1}});
        w.EndObject();
        break;
    case Motion::Shake:
        w.Key("head"); w.StartObject();
        keys(w, "rotate", {{0, 0, 0}, {d * 0.2, 15, 0}, {d * 0.4, -15, 0}, {d * 0.6, 15, 0}, {d * 0.8, -15, 0}, {d, 0, 0}});
        w.EndObject();
        break;
    // Equal keys at 0.3 d and 0.8 d hold the lowered pose between them; with d = 2 it lasts from
    // 0.6 to 1.6 seconds.
    case Motion::Droop:
        w.Key("head"); w.StartObject();
        keys(w, "rotate", {{0, 0, 0}, {d * 0.3, -20, 0}, {d * 0.8, -20, 0}, {d, 0, 0}});
        w.EndObject();
        w.Key("body"); w.StartObject();
        keys(w, "translate", {{0, 0, 0}, {d * 0.3, 0, -up * 0.2}, {d * 0.8, 0, -up * 0.2}, {d, 0, 0}});
        w.EndObject();
        break;
    case Motion::Hop:
        w.Key("body"); w.StartObject();
        keys(w, "translate", {{0, 0, 0}, {d * 0.25, 0, up * 0.7}, {d * 0.5, 0, 0}, {d * 0.75, 0, up * 0.7}, {d, 0, 0}});
        w.EndObject();
        break;
    case Motion::Wave:
        w.Key("body"); w.StartObject();
        keys(w, "rotate", {{0, 0, 0}, {d * 0.25, 8, 0}, {d * 0.5, 0, 0}, {d * 0.75, -8, 0}, {d, 0, 0}});
        w.EndObject();
        break;
    }
    w.EndObject();
}

// x and y place the centre of the image relative to its bone, not a corner.
void region(Writer& w, const char* name, double x, double y, int width, int height) {
    w.Key(name);
    w.StartObject();
    w.Key("x"); w.Double(x);
    w.Key("y"); w.Double(y);
    w.Key("width"); w.Int(width);
    w.Key("height"); w.Int(height);
    w.EndObject();
}

} // namespace

// Matches lower-case names exactly and leaves out alone when the name is unknown.
bool parseMotion(const std::string& t, Motion& out) {
    static const std::pair<const char*, Motion> names[] = {{"bob", Motion::Bob},   {"jump", Motion::Jump},
                                                            {"shake", Motion::Shake}, {"droop", Motion::Droop},
                                                            {"hop", Motion::Hop},   {"wave", Motion::Wave}};
    for (auto& [n, m] : names)
        if (t == n) {
            out = m;
            return true;
        }
    return false;
}

// Default motion for an animation whose manifest item names none. The match is exact and
// case-sensitive, and other names get Bob.
Motion motionForName(const std::string& a) {
    if (a == "Klik" || a == "ResultBenar") return Motion::Jump;
    if (a == "ResultSalah") return Motion::Shake;
    if (a == "ResultSedih") return Motion::Droop;
    if (a == "ResultSenang") return Motion::Hop;
    if (a == "Bye") return Motion::Wave;
    return Motion::Bob;
}

SkeletonFiles makeSkeleton(const SkeletonSpec& spec, const CardPainter& painter) {
    SkeletonFiles files;
    const int bodyW = spec.width, bodyH = std::max(8, spec.height * 3 / 5);
    const int headH = std::max(8, spec.height - bodyH), headW = std::max(8, std::min(spec.width, headH));

    auto layout = packShelves({{"body", bodyW, bodyH}, {"head", headW, headH}}, 4096, 2);
    if (!layout) return files;
    files.page = Image(layout->width, layout->height);
    Image body = painter.draw({bodyW, bodyH, Shape::Card, spec.colour, "", spec.name});
    Image head = painter.draw({headW, headH, Shape::Round, Rgba{245, 205, 160, 255}, "", ""});
    // Two eyes, so that the character reads as one.
    for (int side : {-1, 1})
        fillEllipse(head, headW / 2.f + side * headW * 0.18f - headW * 0.05f, headH * 0.38f, headW * 0.1f, headH * 0.14f,
                    Rgba{40, 30, 30, 255});
    const PlacedFrame& pb = layout->frames[0];
    const PlacedFrame& ph = layout->frames[1];
    files.page.copyFrom(body, pb.x, pb.y);
    files.page.copyFrom(head, ph.x, ph.y);

    rapidjson::StringBuffer sb;
    Writer w(sb);
    w.StartObject();
    w.Key("skeleton");
    w.StartObject();
    w.Key("hash"); w.String(spec.name.c_str());
    w.Key("x"); w.Double(-bodyW / 2.0);
    w.Key("y"); w.Double(0);
    w.Key("width"); w.Int(bodyW);
    w.Key("height"); w.Int(bodyH + headH);
    w.Key("images"); w.String("./");
    w.EndObject();

    w.Key("bones");
    w.StartArray();
    w.StartObject(); w.Key("name"); w.String("root"); w.EndObject();
    w.StartObject(); w.Key("name"); w.String("body"); w.Key("parent"); w.String("root"); w.EndObject();
    w.StartObject(); w.Key("name"); w.String("head"); w.Key("parent"); w.String("body");
    w.Key("y"); w.Double(bodyH); w.EndObject();
    w.EndArray();

    w.Key("slots");
    w.StartArray();
    for (const char* s : {"body", "head"}) {
        w.StartObject();
        w.Key("name"); w.String(s);
        w.Key("bone"); w.String(s);
        w.Key("attachment"); w.String(s);
        w.EndObject();
    }
    w.EndArray();

    w.Key("skins");
    w.StartArray();
    w.StartObject();
    w.Key("name"); w.String("default");
    w.Key("attachments");
    w.StartObject();
    w.Key("body"); w.StartObject(); region(w, "body", 0, bodyH / 2.0, bodyW, bodyH); w.EndObject();
    w.Key("head"); w.StartObject(); region(w, "head", 0, headH / 2.0, headW, headH); w.EndObject();
    w.EndObject();
    w.EndObject();
    w.EndArray();

    w.Key("animations");
    w.StartObject();
    for (const AnimationSpec& a : spec.animations) {
        w.Key(a.name.c_str());
        w.StartObject();
        motionTimelines(w, a.motion, a.seconds, spec.height);
        w.EndObject();
    }
    w.EndObject();
    w.EndObject();
    files.json = sb.GetString();

    std::ostringstream atlas;
    atlas << "\n" << spec.name << ".png\n"
          << "size: " << layout->width << "," << layout->height << "\n"
          << "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const PlacedFrame& f : layout->frames)
        atlas << f.name << "\n  rotate: false\n  xy: " << f.x << ", " << f.y << "\n  size: " << f.width << ", "
              << f.height << "\n  orig: " << f.width << ", " << f.height << "\n  offset: 0, 0\n  index: -1\n";
    files.atlas = atlas.str();
    return files;
}

} // namespace kvtools
