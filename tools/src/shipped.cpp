/*
 * Puts a marker into an archive, derives two byte keys from a seed and packs them into a split
 * archive, and checks and writes the settings. The functions share no state between calls.
 * checkSettings tests that the required keys are there before it looks at their form; configJson
 * writes whatever map it is given.
 */
#include "kvtools/shipped.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <set>

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include "kvtools/zip_writer.h"

namespace kvtools {

namespace {

// Looks only at start positions below kMarkerWindow, though a match may reach past it. Data
// shorter than the marker gives npos.
size_t firstMatch(const std::vector<uint8_t>& data, const std::string& marker) {
    for (size_t p = 0; p < kMarkerWindow && p + marker.size() <= data.size(); ++p)
        if (std::equal(marker.begin(), marker.end(), data.begin() + long(p))) return p;
    return std::string::npos;
}

} // namespace

// Returns the archive with the marker inserted so that a search from the front finds it at
// placedAt, which may differ from the wanted offset.
std::vector<uint8_t> insertMarker(const std::vector<uint8_t>& zip, const std::string& marker, size_t offset,
                                  size_t* placedAt) {
    // Limits the position to the archive's end and to the last start that firstMatch tries.
    size_t p = std::min({offset, zip.size(), kMarkerWindow - 1});
    auto build = [&](size_t at) {
        std::vector<uint8_t> out(zip.begin(), zip.begin() + long(at));
        out.insert(out.end(), marker.begin(), marker.end());
        out.insert(out.end(), zip.begin() + long(at), zip.end());
        return out;
    };
    std::vector<uint8_t> out = build(p);
    // An earlier match can come from the archive itself or from its bytes joined to the marker:
    // "ABAB" put after "AB" is found two bytes early. At position 0 nothing can come before it.
    if (firstMatch(out, marker) != p) {
        p = 0;
        out = build(0);
    }
    if (placedAt) *placedAt = p;
    return out;
}

// The same seed and lengths give the same keys, since the output of mt19937 is fixed by the C++
// standard. Filling second before first would change both.
KeyMaterial makeKeyMaterial(uint32_t seed, size_t firstLength, size_t secondLength) {
    KeyMaterial km;
    std::mt19937 rng(seed);
    auto fill = [&](std::vector<uint8_t>& v, size_t n) {
        v.resize(n);
        // The remainder is 0..254, so the bytes are 1..255 and zero does not occur.
        for (uint8_t& b : v) b = uint8_t(1 + rng() % 255);
    };
    // The minimum lengths also guarantee that the fixed positions changed below exist.
    fill(km.first, std::max<size_t>(firstLength, 100));
    fill(km.second, std::max<size_t>(secondLength, 3));
    // Bytes above 0x7F where the key is taken from, whatever the seed.
    km.first[7] |= 0x80;
    km.second[0] |= 0x80;

    ZipWriter zw;
    ZipEntry e;
    prepareZipFile(e, "k0.bin", km.first, ZipMethod::Stored, "", 0);
    zw.add(e);
    prepareZipFile(e, "k1.bin", km.second, ZipMethod::Stored, "", 0);
    zw.add(e);
    km.zip = zw.finish();
    // partA followed by partB gives the archive again; with an odd size the extra byte goes to
    // partB.
    size_t cut = km.zip.size() / 2;
    km.partA.assign(km.zip.begin(), km.zip.begin() + long(cut));
    km.partB.assign(km.zip.begin() + long(cut), km.zip.end());
    return km;
}

const std::vector<std::string>& requiredSettings() {
    static const std::vector<std::string> keys = {
        "content.server", "content.key",   "cross.server",   "brand.server",      "store.server",
        "store.domain",   "page.portal",   "page.channel",   "page.website",      "page.facebook",
        "page.instagram", "page.twitter",  "page.googleplus", "app.package",      "app.version",
        "archive.marker", "archive.password", "userdata.key", "userdata.alphabet", "userdata.separator"};
    return keys;
}

// Reports the first problem found. The opening loop ensures that the s.at calls below cannot
// throw, so a key examined there must also be listed in requiredSettings.
bool checkSettings(const std::map<std::string, std::string>& s, std::string& error) {
    for (const std::string& k : requiredSettings())
        if (!s.count(k) || s.at(k).empty()) {
            error = "setting " + k + " is missing";
            return false;
        }
    auto bad = [&](const std::string& k, const std::string& why) {
        error = "setting " + k + " " + why;
        return false;
    };
    if (s.at("archive.marker").size() != 6) return bad("archive.marker", "must be 6 characters");
    if (s.at("archive.password").size() != 16) return bad("archive.password", "must be 16 characters");
    const std::string& key = s.at("userdata.key");
    if (key.size() <= 4 || key.find('\0') != std::string::npos) return bad("userdata.key", "must be 5 or more bytes");
    const std::string& alpha = s.at("userdata.alphabet");
    // A set drops repeats, so 52 characters, 52 distinct ones and letters only together mean that
    // each letter occurs once in each case.
    std::set<char> letters(alpha.begin(), alpha.end());
    bool allLetters = std::all_of(alpha.begin(), alpha.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    if (alpha.size() != 52 || letters.size() != 52 || !allLetters)
        return bad("userdata.alphabet", "must hold every letter once in each case");
    const std::string& sep = s.at("userdata.separator");
    if (sep.size() != 1 || !std::isupper(static_cast<unsigned char>(sep[0])))
        return bad("userdata.separator", "must be one upper-case letter");
    const std::string& ck = s.at("content.key");
    // isxdigit also accepts A to F, hence the extra test for upper case.
    if (ck.size() != 32 || !std::all_of(ck.begin(), ck.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(static_cast<unsigned char>(c)); }))
        return bad("content.key", "must be 32 lower-case hexadecimal digits");
    return true;
}

// The map is sorted by key, so equal settings give equal text. Passing the sizes keeps values with
// zero bytes whole.
std::string configJson(const std::map<std::string, std::string>& settings) {
    rapidjson::StringBuffer sb;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(sb);
    w.StartObject();
    for (const auto& [k, v] : settings) {
        w.Key(k.c_str(), rapidjson::SizeType(k.size()));
        w.String(v.c_str(), rapidjson::SizeType(v.size()));
    }
    w.EndObject();
    return std::string(sb.GetString()) + "\n";
}

} // namespace kvtools
