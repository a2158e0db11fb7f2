#pragma once
// Helpers shared by the content-pack tests.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace kvtest {

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline bool writeBytes(const std::string& path, const std::vector<uint8_t>& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    return bool(out);
}

// Every regular file under dir, by its path relative to dir, with its bytes;
// folders as "name/" with no bytes.
inline std::map<std::string, std::vector<uint8_t>> treeOf(const std::string& dir) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        std::string rel = std::filesystem::relative(e.path(), dir).generic_string();
        if (e.is_directory()) out[rel + "/"] = {};
        else if (e.is_regular_file()) out[rel] = readBytes(e.path().string());
    }
    return out;
}

// What the game does before opening the archive: the first marker that
// starts within the first 20,000 bytes goes; with none, the first 6 bytes.
inline std::vector<uint8_t> withoutMarker(std::vector<uint8_t> data, const std::string& marker) {
    size_t at = 0;
    for (size_t p = 0; p < 20000 && p + marker.size() <= data.size(); ++p)
        if (std::equal(marker.begin(), marker.end(), data.begin() + long(p))) {
            at = p;
            break;
        }
    data.erase(data.begin() + long(std::min(at, data.size())),
               data.begin() + long(std::min(at + marker.size(), data.size())));
    return data;
}

} // namespace kvtest
