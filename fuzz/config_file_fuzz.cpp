// The configuration file reader on arbitrary bytes, read from a real file
// as the runner reads config.json: it must never crash; a file it refuses
// leaves the values it had; overrides win whatever the file says; reading
// the same bytes as text gives the same answer.
#include <cstdint>
#include <fstream>
#include <string>

#include "eng/config.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "scratch_root.h"

namespace {
constexpr const char* kTarget = "config_file_fuzz";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::setLogToStderr(false);   // one line per refused file
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = kvfuzz::scratchRoot(kTarget, "kv-config-fuzz") + "/config.json";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) kvfuzz::fault(kTarget, "cannot write the scratch file");
    }

    eng::Config::reset();
    // A shipped value and an override.
    if (!eng::Config::loadText(R"({"kept":"shipped","over":"file"})")) kvfuzz::fault(kTarget, "seed refused");
    eng::Config::set("over", "override");

    const bool fromFile = eng::Config::loadFile(path);
    if (!fromFile && eng::Config::get("kept") != "shipped") kvfuzz::fault(kTarget, "a refused file changed a value");
    if (eng::Config::get("over") != "override") kvfuzz::fault(kTarget, "the file beat an override");
    if (eng::Config::loadText(bytes) != fromFile) kvfuzz::fault(kTarget, "file and text readers disagree");
    (void)eng::Config::getInt("port", 0);
    eng::Journal::instance().clear();   // log records would pile up
    return 0;
}
