// The zip reader on arbitrary archive bytes: opening, listing and reading
// every entry must never crash. The reader works on files, so each input
// goes to one scratch file first.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/zip_reader.h"

namespace {
const std::string& scratch() {
    static const std::string path = [] {
        char tmpl[] = "/tmp/kv-zip-fuzz-XXXXXX";
        int fd = mkstemp(tmpl);
        if (fd < 0) std::abort();
        close(fd);
        return std::string(tmpl);
    }();
    static const bool cleanup = std::atexit([] { unlink(path.c_str()); }) == 0;
    (void)cleanup;
    return path;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Journal::instance().clear();   // the reader's log lines would pile up
    if (!eng::Files::writeBytes(scratch(), data, size)) std::abort();
    eng::ZipReader zip;
    if (!zip.open(scratch())) return 0;
    std::vector<uint8_t> out;
    const std::vector<std::string> names = zip.entries();
    for (size_t i = 0; i < names.size(); ++i) {
        zip.readAt(i, out);
        zip.read(names[i], out);
    }
    return 0;
}
