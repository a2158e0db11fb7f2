#pragma once
// File access with two roots: the app's read-only assets and the writable
// directory. A relative path is looked up under the assets root; an
// absolute path is used as it is. Safe to use from several threads.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    static void setAssetsRoot(const std::string& dir);
    static std::string assetsRoot();                 // ends with a separator
    static void setWritablePath(const std::string& dir);  // created when missing
    static std::string writablePath();               // ends with a separator

    static std::string fullPath(const std::string& path);
    static bool exists(const std::string& path);          // a regular file
    static bool folderExists(const std::string& path);
    static bool createFolder(const std::string& path);    // with its parents
    static bool remove(const std::string& path);          // a file
    static bool removeFolder(const std::string& path);    // with everything in it
    static bool rename(const std::string& from, const std::string& to);
    static int64_t size(const std::string& path);         // -1 when missing
    static bool readBytes(const std::string& path, std::vector<uint8_t>& out);
    static std::string readText(const std::string& path); // empty when missing
    static bool writeBytes(const std::string& path, const void* data, size_t n);
    static bool writeText(const std::string& path, const std::string& text);
};

} // namespace eng
