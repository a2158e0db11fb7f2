#pragma once
// A small zip writer for test fixtures: stored or deflated entries, the
// traditional zip encryption, raw names (also unsafe ones) and optional
// bytes before the first entry. Kept apart from the game's reader and the
// content builder's writer so that neither can hide the other's fault.
#include <string>
#include <vector>

namespace kvtest {

struct ZipEntrySpec {
    std::string name;
    std::string data;
    bool deflate = true;
    std::string password;     // empty: not encrypted
    bool wrongCrc = false;    // store a CRC that does not match the data
};

class ZipBuilder {
public:
    ZipBuilder& add(ZipEntrySpec entry);
    ZipBuilder& file(const std::string& name, const std::string& data, const std::string& password = "");
    ZipBuilder& folder(const std::string& name);
    // Bytes written before the first local header (the system's minizip
    // finds no end record at offset 0, so an empty archive needs one).
    ZipBuilder& prefix(const std::string& bytes);
    std::string bytes() const;

private:
    std::vector<ZipEntrySpec> entries_;
    std::string prefix_;
};

// Deterministic bytes of every value 0..255 (incompressible enough).
std::string noiseBytes(size_t n, unsigned seed);

} // namespace kvtest
