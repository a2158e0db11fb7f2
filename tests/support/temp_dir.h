#pragma once
// A fresh temporary folder for one test, removed with everything in it.
#include <string>

namespace kvtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Ends with a separator, as the engine's writable directory does.
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

// Whole file as bytes; empty when missing.
std::string readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& data);

} // namespace kvtest
