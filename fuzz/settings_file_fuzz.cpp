// The settings file reader on arbitrary bytes: it must never crash, and
// whatever it accepts must survive being written and read again.
#include <cstdint>
#include <cstdlib>

#include "eng/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::SettingMap values;
    std::string reason;
    if (!eng::settings_file::decode(data, size, values, reason)) {
        if (!values.empty() || reason.empty()) std::abort();
        return 0;
    }
    const std::string again = eng::settings_file::encode(values);
    eng::SettingMap back;
    if (!eng::settings_file::decode(reinterpret_cast<const uint8_t*>(again.data()), again.size(), back, reason) ||
        back != values)
        std::abort();
    return 0;
}
