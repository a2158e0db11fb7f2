// The settings file reader on arbitrary bytes: it must never crash, and
// whatever it accepts must survive being written and read again. Then the
// store itself opens the bytes as its file, beside an intact previous copy,
// and once more as the previous copy with no file: it must hold exactly
// what the bytes decode to when they are intact, or else the copy's values
// (none when the bytes were the copy), and it must write a sound file
// afterwards.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "eng/files.h"
#include "eng/journal.h"
#include "eng/settings.h"
#include "eng/settings_file.h"
#include "scratch_root.h"

namespace {

constexpr const char* kTarget = "settings_file_fuzz";

[[noreturn]] void fault(const std::string& what) { kvfuzz::fault(kTarget, what); }

// The previous copy's values: keys that the fuzzed bytes may share.
const eng::SettingMap& copyValues() {
    static const eng::SettingMap m = {
        {"MUSIC", {eng::SettingType::Bool, "false"}},
        {"xp", {eng::SettingType::Int, "12"}},
        {"k", {eng::SettingType::String, "copy"}},
    };
    return m;
}

void expectStoreHolds(const eng::SettingMap& want, const eng::SettingMap& other, const char* when) {
    for (const auto& [key, v] : want)
        if (!eng::Settings::has(key) || eng::Settings::getString(key, "\x01") != v.text)
            fault(std::string(when) + ": a value of the chosen file is missing or changed");
    for (const auto& [key, v] : other)
        if (!want.count(key) && eng::Settings::has(key)) fault(std::string(when) + ": a value of the other file leaked in");
}

void checkStore(const uint8_t* data, size_t size, bool intact, const eng::SettingMap& decoded) {
    static const std::string dir = kvfuzz::scratchRoot(kTarget, "kv-settings-fuzz") + "/";
    const std::string file = dir + "settings.db";
    const std::string prev = file + ".prev";
    const std::string copy = eng::settings_file::encode(copyValues());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);

    // The bytes as the store file, the copy beside them.
    if (!eng::Files::writeBytes(file, data, size) || !eng::Files::writeBytes(prev, copy.data(), copy.size()))
        fault("cannot write the scratch files");
    eng::Settings::open(file);
    const eng::SettingMap& chosen = intact ? decoded : copyValues();
    expectStoreHolds(chosen, intact ? copyValues() : decoded, "as the file");
    eng::Settings::setString("fuzz-written", "1");
    eng::Settings::close();
    eng::Settings::open(file);
    if (eng::Settings::getString("fuzz-written") != "1") fault("the write after opening did not stick");
    expectStoreHolds(chosen, {}, "after a write");
    eng::Settings::close();

    // The bytes as the previous copy of a file that is gone.
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    if (!eng::Files::writeBytes(prev, data, size)) fault("cannot write the scratch files");
    eng::Settings::open(file);
    expectStoreHolds(intact ? decoded : eng::SettingMap{}, {}, "as the previous copy");
    eng::Settings::close();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::SettingMap values;
    std::string reason;
    const bool intact = eng::settings_file::decode(data, size, values, reason);
    if (!intact) {
        if (!values.empty() || reason.empty()) std::abort();
    } else {
        const std::string again = eng::settings_file::encode(values);
        eng::SettingMap back;
        if (!eng::settings_file::decode(reinterpret_cast<const uint8_t*>(again.data()), again.size(), back, reason) ||
            back != values)
            std::abort();
    }
    checkStore(data, size, intact, values);
    eng::Journal::instance().clear();   // the store's records would pile up over a long run
    return 0;
}
