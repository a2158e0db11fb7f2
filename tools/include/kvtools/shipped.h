#pragma once
// The shipped assets around the resource tree: the scrambled resource
// archive, the key-material pair, and the configuration file.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kvtools {

// The game looks for the marker at start positions 0 .. kMarkerWindow - 1.
constexpr size_t kMarkerWindow = 20000;

// The archive with the marker inserted at `offset`, clamped to the archive's
// size and to the window. Should the archive's own bytes let a reader find
// the marker earlier, it goes to position 0 instead, where the first match
// is always the inserted one. `placedAt` receives the position used.
std::vector<uint8_t> insertMarker(const std::vector<uint8_t>& zip, const std::string& marker, size_t offset,
                                  size_t* placedAt = nullptr);

// A plain zip of two stored entries ("k0.bin" of firstLength bytes, then
// "k1.bin" of secondLength), split in two parts that joined give the zip
// back. Entry bytes are never 0, and both entries hold bytes above 0x7F
// within the part of them the key is taken from (first 100 of the first,
// first 3 of the second). The same seed gives the same bytes, so a rebuild
// keeps the store's key and old user data stays readable.
struct KeyMaterial {
    std::vector<uint8_t> first, second;  // the two entries' data
    std::vector<uint8_t> zip;
    std::vector<uint8_t> partA, partB;   // zip = partA + partB
};
KeyMaterial makeKeyMaterial(uint32_t seed, size_t firstLength = 128, size_t secondLength = 16);

// Every configuration key the game reads, with the form each must have
// (archive marker 6 characters, password part 16, the store's alphabet
// every letter once in each case, and so on). False with a message naming
// the key (never its value) when one is missing or malformed.
const std::vector<std::string>& requiredSettings();
bool checkSettings(const std::map<std::string, std::string>& settings, std::string& error);

// The configuration file: one JSON object of text members.
std::string configJson(const std::map<std::string, std::string>& settings);

} // namespace kvtools
