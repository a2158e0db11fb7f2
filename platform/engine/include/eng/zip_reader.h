#pragma once
// The engine's zip-file reader (plain, unencrypted archives), on minizip.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class ZipReader {
public:
    ZipReader();
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool open(const std::string& path);   // resolved through Files
    void close();
    bool isOpen() const;
    std::vector<std::string> entries() const;   // archive order
    bool read(const std::string& name, std::vector<uint8_t>& out) const;
    bool readAt(size_t index, std::vector<uint8_t>& out) const;  // by archive order

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
