#include "eng/skel/json_reader.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "eng/files.h"
#include "eng/json.h"
#include "eng/log.h"

namespace eng::skel {

namespace {

using Value = rapidjson::Value;

// Counts every fault but keeps only the first description, so a broken file gives one log line. A
// counted fault need not mean a lost entry: a slot with a bad colour and an attachment without a
// region are both counted and kept.
struct Report {
    int skipped = 0;
    std::string first;
    void skip(const std::string& what) {
        if (skipped++ == 0) first = what;
    }
};

// Everything a file gives, gathered before it goes into the data.
struct Parsed {
    Rect bounds;
    // BoneData::parent and SlotData::bone are positions in this vector, so nothing may be removed
    // or reordered once bones() has filled it.
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    // Keyed by slot index and the key in the skin, not by the path that finds the region.
    std::map<std::pair<int, std::string>, RegionAttachment> attachments;
    std::vector<AnimationData> animations;
};

// Reads one section per method. The loader and the report are held by reference and must outlive
// it; results go only into the Parsed passed in.
class Reading {
public:
    Reading(float scale, const AttachmentLoader& loader, Report& report)
        : scale_(scale), loader_(loader), report_(report) {}

    void skeleton(const Value& v, Parsed& out) {
        if (!v.IsObject()) return report_.skip("skeleton entry");
        float x = 0, y = 0, w = 0, h = 0;
        // All four or nothing: an absent member counts as 0, but one bad value leaves the bounds
        // unset. With a scale of 0.5 a width of 200 becomes 100.
        bool ok = length(v, "x", x) && length(v, "y", y) && length(v, "width", w) && length(v, "height", h);
        if (!ok) return report_.skip("skeleton bounds");
        out.bounds = Rect(x, y, w, h);
    }

    void bones(const Value& v, Parsed& out) {
        if (!v.IsArray()) return report_.skip("bones");
        // Holds only the bones that were kept. The children of a skipped bone therefore find no
        // parent and are skipped as well, and so on down the tree.
        std::unordered_map<std::string, int> index;
        for (const Value& b : v.GetArray()) {
            BoneData bone;
            if (!name(b, "name", bone.name)) {
                report_.skip("a bone without a name");
                continue;
            }
            // The first bone of a name wins, so that a name stands for one index.
            if (index.count(bone.name)) {
                report_.skip("bone " + bone.name + " (twice)");
                continue;
            }
            std::string parent;
            // A "parent" that is present but not a string is treated as unknown, not as absent, so
            // the bone is dropped instead of becoming a root.
            if (b.HasMember("parent")) {
                // Parents come before their children, so a parent not yet
                // seen is unknown (and no bone can be its own ancestor).
                auto it = name(b, "parent", parent) ? index.find(parent) : index.end();
                if (it == index.end()) {
                    report_.skip("bone " + bone.name + " (unknown parent)");
                    continue;
                }
                bone.parent = it->second;
            }
            // Position and length go through length() and take the scale; angles and factors go
            // through number() and do not.
            bool ok = length(b, "x", bone.x) && length(b, "y", bone.y) && length(b, "length", bone.length) &&
                      number(b, "rotation", bone.rotation) && number(b, "scaleX", bone.scaleX) &&
                      number(b, "scaleY", bone.scaleY) && number(b, "shearX", bone.shearX) &&
                      number(b, "shearY", bone.shearY);
            if (!ok) {
                report_.skip("bone " + bone.name + " (bad number)");
                continue;
            }
            // Must come before the push: size() is still the position the bone is about to take,
            // and its name is moved away below.
            index.emplace(bone.name, static_cast<int>(out.bones.size()));
            out.bones.push_back(std::move(bone));
        }
    }

    void slots(const Value& v, Parsed& out) {
        if (!v.IsArray()) return report_.skip("slots");
        std::unordered_map<std::string, int> bones;
        for (size_t i = 0; i < out.bones.size(); ++i) bones.emplace(out.bones[i].name, static_cast<int>(i));
        for (const Value& s : v.GetArray()) {
            SlotData slot;
            std::string bone;
            if (!name(s, "name", slot.name)) {
                report_.skip("a slot without a name");
                continue;
            }
            auto it = name(s, "bone", bone) ? bones.find(bone) : bones.end();
            if (it == bones.end()) {
                report_.skip("slot " + slot.name + " (unknown bone)");
                continue;
            }
            slot.bone = it->second;
            // An explicit null means the same as no "attachment": the slot is kept with an empty
            // name and shows nothing in the setup pose.
            if (s.HasMember("attachment") && !s["attachment"].IsNull() && !name(s, "attachment", slot.attachment)) {
                report_.skip("slot " + slot.name + " (bad attachment)");
                continue;
            }
            // Unlike a bad bone or attachment name, a bad colour does not cost the slot: colour()
            // writes only on success, so the default colour stays.
            if (!colour(s, slot.color)) report_.skip("slot " + slot.name + " (bad colour)");
            out.slots.push_back(std::move(slot));
        }
    }

    // Older files keep skins in an object by name, newer ones in an array
    // of {name, attachments}; only the default skin is kept.
    void skins(const Value& v, Parsed& out) {
        const Value* skin = nullptr;
        if (v.IsObject()) {
            auto it = v.FindMember("default");
            // In the object form the skin's value is itself the map from slot names to
            // attachments; in the array form that map sits one level deeper, under "attachments".
            if (it != v.MemberEnd()) skin = &it->value;
        } else if (v.IsArray()) {
            for (const Value& s : v.GetArray()) {
                std::string n;
                if (name(s, "name", n) && n == "default") {
                    auto it = s.FindMember("attachments");
                    if (it != s.MemberEnd()) skin = &it->value;
                    break;
                }
            }
        } else {
            return report_.skip("skins");
        }
        // A file without a default skin is no fault, so nothing is reported; the slots simply have
        // no attachments.
        if (!skin) return;
        if (!skin->IsObject()) return report_.skip("default skin");

        std::unordered_map<std::string, int> slots;
        // emplace keeps the first index when two slots share a name, so the skin's attachments go
        // to the first of them.
        for (size_t i = 0; i < out.slots.size(); ++i) slots.emplace(out.slots[i].name, static_cast<int>(i));
        for (auto& s : skin->GetObject()) {
            std::string slotName(s.name.GetString(), s.name.GetStringLength());
            auto slot = slots.find(slotName);
            if (slot == slots.end() || !s.value.IsObject()) {
                report_.skip("skin slot " + slotName);
                continue;
            }
            for (auto& a : s.value.GetObject()) {
                std::string key(a.name.GetString(), a.name.GetStringLength());
                if (!a.value.IsObject()) {
                    report_.skip("attachment " + key);
                    continue;
                }
                // An attachment without a "type" is a region.
                std::string type = "region";
                if (a.value.HasMember("type") && !name(a.value, "type", type)) {
                    report_.skip("attachment " + key + " (bad type)");
                    continue;
                }
                if (type != "region") continue;   // meshes, boxes, paths, points, clips: not drawn here
                RegionAttachment att;
                att.name = key;
                std::string n;
                // The path falls back from "path" to "name" to the key. A key "head" with the name
                // "hero/head" and no path looks up "hero/head"; with neither, it looks up "head".
                att.path = name(a.value, "path", n) ? n : name(a.value, "name", n) ? n : key;
                // Here a bad colour drops the attachment, since colour() is part of the same test
                // as the numbers.
                bool ok = length(a.value, "x", att.x) && length(a.value, "y", att.y) &&
                          length(a.value, "width", att.width) && length(a.value, "height", att.height) &&
                          number(a.value, "rotation", att.rotation) && number(a.value, "scaleX", att.scaleX) &&
                          number(a.value, "scaleY", att.scaleY) && colour(a.value, att.color);
                if (!ok) {
                    report_.skip("attachment " + key + " (bad number)");
                    continue;
                }
                // Kept even without a region: it can still be found by name, and computeSetupPose
                // passes over attachments whose region is null.
                if (!loader_.bindRegion(att)) report_.skip("region " + att.path + " (not in the atlas)");
                // If a key stands twice in one slot, the last one wins, the other way round from
                // bones and animations.
                out.attachments.insert_or_assign({slot->second, key}, std::move(att));
            }
        }
    }

    // Keeps the name and the duration of each animation; the keys themselves are not stored.
    void animations(const Value& v, Parsed& out) {
        if (!v.IsObject()) return report_.skip("animations");
        for (auto& a : v.GetObject()) {
            AnimationData anim;
            anim.name.assign(a.name.GetString(), a.name.GetStringLength());
            double last = 0;
            // An animation without any timed key is valid and gets a duration of 0.
            if (!a.value.IsObject() || !lastKeyTime(a.value, last)) {
                report_.skip("animation " + anim.name);
                continue;
            }
            bool twice = false;
            for (const AnimationData& o : out.animations) twice = twice || o.name == anim.name;
            if (twice) {
                report_.skip("animation " + anim.name + " (twice)");
                continue;
            }
            // The value fits a float, because lastKeyTime refuses times above its maximum.
            anim.duration = static_cast<float>(last);
            out.animations.push_back(std::move(anim));
        }
    }

private:
    // Checks for an object itself, since array elements can be anything. read() and colour() call
    // FindMember directly, which needs an object, so callers run name() or IsObject() first. On
    // failure out is left as it was, which the path fallback relies on.
    static bool name(const Value& obj, const char* key, std::string& out) {
        if (!obj.IsObject()) return false;
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd() || !it->value.IsString()) return false;
        out.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    }

    // Absent: the default stays. False for a value that is not a number or
    // does not fit.
    static bool read(const Value& obj, const char* key, float& out, double factor) {
        auto it = obj.FindMember(key);
        if (it == obj.MemberEnd()) return true;
        if (!it->value.IsNumber()) return false;
        // Multiplied as double so that an overflow shows before the value is narrowed: 1e38 at a
        // scale of 10 gives 1e39, more than a float holds, and is refused.
        double v = it->value.GetDouble() * factor;
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(v);
        return true;
    }
    bool length(const Value& obj, const char* key, float& out) const { return read(obj, key, out, scale_); }
    static bool number(const Value& obj, const char* key, float& out) { return read(obj, key, out, 1.0); }

    // "RRGGBBAA" (or "RRGGBB"); absent: white.
    static bool colour(const Value& obj, Color4B& out) {
        auto it = obj.FindMember("color");
        if (it == obj.MemberEnd()) return true;
        if (!it->value.IsString()) return false;
        std::string s(it->value.GetString(), it->value.GetStringLength());
        if (s.size() != 8 && s.size() != 6) return false;
        // Alpha starts at 255 and keeps it when only six digits are given: "ff8000" gives 255,
        // 128, 0, 255.
        uint8_t c[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < s.size(); i += 2) {
            int hi = hex(s[i]), lo = hex(s[i + 1]);
            if (hi < 0 || lo < 0) return false;
            c[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        out = Color4B(c[0], c[1], c[2], c[3]);
        return true;
    }
    static int hex(char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    }

    // The largest "time" of any key below an animation: every timeline of
    // every kind is an array of key objects with an optional "time". Walked
    // without recursion, since files can nest deeply.
    static bool lastKeyTime(const Value& anim, double& last) {
        // The values still to visit. The pointers go into the parsed document, which does not
        // change during the walk.
        std::vector<const Value*> todo{&anim};
        while (!todo.empty()) {
            const Value* v = todo.back();
            todo.pop_back();
            if (v->IsObject()) {
                // Members are only queued here; a "time" counts just for objects that are elements
                // of an array.
                for (auto& m : v->GetObject()) todo.push_back(&m.value);
            } else if (v->IsArray()) {
                for (const Value& e : v->GetArray()) {
                    if (!e.IsObject()) continue;
                    auto t = e.FindMember("time");
                    if (t != e.MemberEnd()) {
                        // One bad time rejects the whole animation, as its duration could not be
                        // trusted.
                        if (!t->value.IsNumber()) return false;
                        double time = t->value.GetDouble();
                        if (!std::isfinite(time) || time > std::numeric_limits<float>::max()) return false;
                        // last starts at 0 in the caller, so negative times never give a negative
                        // duration.
                        last = std::max(last, time);
                    }
                    // A key can hold further arrays of keys, so it is walked too, whether or not
                    // it has a time.
                    todo.push_back(&e);
                }
            }
        }
        return true;
    }

    float scale_;
    const AttachmentLoader& loader_;
    Report& report_;
};

// The file name without folder and last extension: "a/hero.v2.json" gives "hero.v2". A name whose
// only dot comes first, such as ".hero", stays whole.
std::string stem(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

} // namespace

std::unique_ptr<SkeletonData> JsonReader::readData(const char* data, size_t size, const std::string& name) {
    error_.clear();
    skipped_ = 0;
    firstSkipped_.clear();
    if (!std::isfinite(scale_)) {
        error_ = "scale is not a number";
        return nullptr;
    }

    rapidjson::Document doc;
    const json::Outcome read = json::parse(doc, data, size);
    if (!read.ok) {
        error_ = read.error;
        return nullptr;
    }
    if (!doc.IsObject()) {
        error_ = "not a JSON object";
        return nullptr;
    }

    Report report;
    Reading reading(scale_, *loader_, report);
    Parsed parsed;
    const Value& root = doc;
    if (auto it = root.FindMember("skeleton"); it != root.MemberEnd()) reading.skeleton(it->value, parsed);
    if (auto it = root.FindMember("bones"); it != root.MemberEnd()) reading.bones(it->value, parsed);
    if (auto it = root.FindMember("slots"); it != root.MemberEnd()) reading.slots(it->value, parsed);
    if (auto it = root.FindMember("skins"); it != root.MemberEnd()) reading.skins(it->value, parsed);
    if (auto it = root.FindMember("animations"); it != root.MemberEnd()) reading.animations(it->value, parsed);
    skipped_ = report.skipped;
    firstSkipped_ = report.first;

    auto out = std::unique_ptr<SkeletonData>(new SkeletonData());
    out->name_ = name;
    out->scale_ = scale_;
    out->bounds_ = parsed.bounds;
    out->bones_ = std::move(parsed.bones);
    out->slots_ = std::move(parsed.slots);
    out->attachments_ = std::move(parsed.attachments);
    out->animations_ = std::move(parsed.animations);
    out->computeSetupPose();
    return out;
}

std::unique_ptr<SkeletonData> JsonReader::readFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!Files::readBytes(path, bytes)) {
        error_ = "missing";
        log("skeleton: missing skeleton file " + path);
        return nullptr;
    }
    auto data = readData(reinterpret_cast<const char*>(bytes.data()), bytes.size(), stem(path));
    if (!data) {
        log("skeleton: unreadable skeleton file " + path + " (" + error_ + ")");
        return nullptr;
    }
    // Skipped parts do not make the load fail; they only earn this line.
    if (skipped_ > 0)
        log("skeleton: " + path + ": " + std::to_string(skipped_) + " part(s) skipped, first " + firstSkipped_);
    return data;
}

} // namespace eng::skel
