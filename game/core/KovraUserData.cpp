#include "core/KovraUserData.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "eng/config.h"
#include "eng/files.h"
#include "eng/log.h"
#include "eng/random.h"
#include "eng/settings.h"
#include "eng/zip_reader.h"

const char* const KovraUserData::SHIPPED_KEY =
    "qwzvbkxjplmtrsfgyhqwzvbkxjplmtrsfgyhqwzvbkxjplmtrsfgyhqwzvbkxjplmtrsfgyh"
    "qwzvbkxjplmtrsfgyhqwzvbkxjplmtrsfgyhqwzvbkxjplmtrs";
const char* const KovraUserData::SHIPPED_ALPHABET = "QwErTyUiOpAsDfGhJkLzXcVbNmqWeRtYuIoPaSdFgHjKlZxCvBnM";
const char KovraUserData::SHIPPED_SEPARATOR = 'S';

const char* const KovraUserData::KEY_ASSET_FIRST = "internal/data/aadt.kovra";
const char* const KovraUserData::KEY_ASSET_SECOND = "internal/data/abdt.kovra";
const char* const KovraUserData::KEY_JOINED_FILE = "tbbt.zip";

std::string KovraUserData::_raw;
std::string KovraUserData::_alphabets;
char KovraUserData::_separator = KovraUserData::SHIPPED_SEPARATOR;

namespace {

// Only the first 41 letters are ever drawn as value separators.
constexpr int kDrawnLetters = 41;
// Sizes the key is cut from: 3 bytes of the second entry, then 100 of the first.
constexpr size_t kSecondPart = 3;
constexpr size_t kFirstPart = 100;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// 52 letters with every upper- and lower-case letter exactly once.
bool validAlphabet(const std::string& a) {
    // The length together with the ban on repeats is enough: 52 different ASCII letters must be
    // the whole alphabet in both cases.
    if (a.size() != 52) return false;
    bool seen[128] = {};
    for (char c : a) {
        // The letter test comes first and keeps the index below 128.
        if (!isAsciiLetter(c) || seen[static_cast<unsigned char>(c)]) return false;
        seen[static_cast<unsigned char>(c)] = true;
    }
    return true;
}

std::string intText(int v) { return std::to_string(v); }

std::string floatText(float v) {
    char buf[64];   // "%f" of the largest float needs 47
    // Six decimals are kept, so 0.1234567 is saved as "0.123457".
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
    return buf;
}
std::string boolWord(bool v) { return v ? "true" : "false"; }

int parseInt(const std::string& text) {
    // Text that does not start with a number gives 0. The clamps matter where long is wider than
    // int.
    long n = std::strtol(text.c_str(), nullptr, 10);
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

} // namespace

bool KovraUserData::dataFolderUnwritable = false;

namespace {

// Room for the settings store's next few writes: a data folder that cannot
// take this much would lose what the game saves.
constexpr size_t kProbeBytes = 64 * 1024;

// Writes and removes a scratch file in the writable directory; the reason
// of a failure, or an empty text. Nothing that exists is touched.
// Without a writable directory there is nothing to check (the settings
// store says so itself and keeps its values in memory).
std::string probeDataFolder() {
    const std::string folder = eng::Files::writablePath();
    if (folder.empty()) return "";
    const std::string path = eng::Files::fullPath(folder + ".space-check");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {   // left by a killed start
        ::unlink(path.c_str());
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    if (fd < 0) return std::strerror(errno);
    std::string reason;
    static const std::vector<char> zeros(kProbeBytes, 0);
    size_t done = 0;
    while (done < zeros.size() && reason.empty()) {
        ssize_t n = ::write(fd, zeros.data() + done, zeros.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) reason = n < 0 ? std::strerror(errno) : "short write";
        else done += static_cast<size_t>(n);
    }
    if (reason.empty() && ::fsync(fd) != 0) reason = std::strerror(errno);
    if (::close(fd) != 0 && reason.empty()) reason = std::strerror(errno);
    ::unlink(path.c_str());
    return reason;
}

} // namespace

void KovraUserData::init() {
    dataFolderUnwritable = false;
    const std::string reason = probeDataFolder();
    if (!reason.empty()) {
        eng::log("KovraUserData: the data folder cannot be written (" + reason + "); nothing is saved in this run");
        dataFolderUnwritable = true;
    }
    _setSuperKey();
}

void KovraUserData::loadSeparators() {
    std::string alphabet = eng::Config::get("userdata.alphabet", SHIPPED_ALPHABET);
    if (!validAlphabet(alphabet)) {
        eng::log("KovraUserData: userdata.alphabet is not 52 distinct letters, shipped alphabet used");
        alphabet = SHIPPED_ALPHABET;
    }
    // Only a checked alphabet or the shipped one is stored, so randomSeparator can index its first
    // 41 letters.
    _alphabets = alphabet;

    std::string sep = eng::Config::get("userdata.separator", std::string(1, SHIPPED_SEPARATOR));
    // The separator must not be a digit, because the decoder ends a number at the first character
    // that is not one.
    if (sep.size() != 1 || sep[0] < 'A' || sep[0] > 'Z') {
        eng::log("KovraUserData: userdata.separator is not one upper-case letter, shipped separator used");
        sep.assign(1, SHIPPED_SEPARATOR);
    }
    // Changing this letter changes every encoded setting name, and values saved under the old
    // names are no longer found.
    _separator = sep[0];
}

void KovraUserData::_setKey() {
    std::string key = eng::Config::get("userdata.key", SHIPPED_KEY);
    // The same limit as in _checkSuperKey, which would reject a shorter key on every load and
    // save.
    if (key.size() <= 4) {
        eng::log("KovraUserData: userdata.key is too short, shipped key used");
        key = SHIPPED_KEY;
    }
    _raw = key;
}

void KovraUserData::_setSuperKey() {
    loadSeparators();

    std::vector<uint8_t> joined, second;
    if (!eng::Files::exists(KEY_ASSET_FIRST) || !eng::Files::exists(KEY_ASSET_SECOND) ||
        !eng::Files::readBytes(KEY_ASSET_FIRST, joined) || !eng::Files::readBytes(KEY_ASSET_SECOND, second)) {
        _setKey();
        return;
    }
    joined.insert(joined.end(), second.begin(), second.end());

    // A data folder that takes no file cannot give the real key: the default
    // one only keeps the guard quiet, and nothing reads or writes the store.
    const std::string path = eng::Files::writablePath() + KEY_JOINED_FILE;
    if (dataFolderUnwritable || !eng::Files::writeBytes(path, joined.data(), joined.size())) {
        eng::Files::remove(path);
        if (!dataFolderUnwritable) {
            eng::log("KovraUserData: the data folder cannot be written (key material); nothing is saved in this run");
            dataFolderUnwritable = true;
        }
        _setKey();
        return;
    }

    std::vector<uint8_t> e1, e2;
    bool read = false;
    {
        eng::ZipReader zip;
        read = zip.open(path) && zip.readAt(0, e1) && zip.readAt(1, e2);
    }
    // The key is never to be kept on disk: the joined material goes at once.
    eng::Files::remove(path);

    if (!read || e1.size() < kFirstPart || e2.size() < kSecondPart) {
        eng::log("KovraUserData: key material is not a usable archive, default key used");
        _setKey();
        return;
    }
    _raw.assign(e2.begin(), e2.begin() + kSecondPart);
    _raw.append(e1.begin(), e1.begin() + kFirstPart);
}

// Without a usable key it sets one up but still throws, so the call that came too early fails and
// later ones pass.
void KovraUserData::_checkSuperKey() {
    if (_raw.size() > 4) return;
    _setSuperKey();
    eng::log("WARNING : Key Belum di set di awal");
    throw std::invalid_argument("Belum di init");
}

// A text longer than the key meets the key again from its start, so nothing
// reads past the key; texts within the key's length are unaffected.
uint8_t KovraUserData::keyByte(size_t i) {
    // Avoids a division by zero; a key byte of 0 leaves the text byte unchanged by the XOR.
    if (_raw.empty()) return 0;
    return static_cast<uint8_t>(_raw[i % _raw.size()]);
}

char KovraUserData::randomSeparator() {
    if (_alphabets.size() < static_cast<size_t>(kDrawnLetters)) loadSeparators();
    return _alphabets[static_cast<size_t>(eng::Random::intIn(0, kDrawnLetters - 1))];
}

// For 'A' (65) and a key byte of 113 the XOR gives 48, written as "48" and a letter. A byte takes
// at most three digits and its letter, hence the reserve of four per byte.
std::string KovraUserData::_EncryptString(const std::string& text, bool fixedSeparator) {
    std::string code;
    code.reserve(text.size() * 4);
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned v = static_cast<uint8_t>(text[i]) ^ keyByte(i);
        code += std::to_string(v);
        // Names need the fixed letter so that the same name always encodes to the same text and
        // can be looked up. Values may use random letters because decoding ignores which letter it
        // meets.
        code += fixedSeparator ? _separator : randomSeparator();
    }
    return code;
}

std::string KovraUserData::_DecryptString(const std::string& code) {
    std::string text;
    unsigned number = 0;
    size_t n = 0;
    for (char c : code) {
        if (c >= '0' && c <= '9') {
            // Saturate: a long run of digits is garbage, not an overflow.
            number = number > 1000 ? number : number * 10 + static_cast<unsigned>(c - '0');
            continue;
        }
        // Each non-digit closes one number: "48S" with the key byte 113 gives 65, 'A'. Digits with
        // no letter after them are dropped.
        text += static_cast<char>((number ^ keyByte(n)) & 0xFF);
        ++n;
        number = 0;
    }
    return text;
}

std::string KovraUserData::_EncryptInt(int value) { return _EncryptString(intText(value), false); }
std::string KovraUserData::_EncryptFloat(float value) { return _EncryptString(floatText(value), false); }

std::string KovraUserData::_EncryptBool(bool value) {
    std::string text = boolWord(value);
    // The word, three random letters and the word again make up the text; _DecryptBool looks only
    // at the first four characters.
    for (int i = 0; i < 3; ++i) text += randomSeparator();
    text += boolWord(value);
    return _EncryptString(text, false);
}

int KovraUserData::_DecryptInt(const std::string& code) { return parseInt(_DecryptString(code)); }

float KovraUserData::_DecryptFloat(const std::string& code) {
    return std::strtof(_DecryptString(code).c_str(), nullptr);
}

// Anything that does not decode to a text starting with "true" counts as false, damaged or empty
// codes included.
bool KovraUserData::_DecryptBool(const std::string& code) { return _DecryptString(code).compare(0, 4, "true") == 0; }

void KovraUserData::SaveStringData(const std::string& key, const std::string& value) {
    _checkSuperKey();
    eng::Settings::setString(_EncryptString(key, true), _EncryptString(value, false));
}

void KovraUserData::SaveIntData(const std::string& key, int value) {
    _checkSuperKey();
    eng::Settings::setString(_EncryptString(key, true), _EncryptInt(value));
}

void KovraUserData::SaveBoolData(const std::string& key, bool value) {
    _checkSuperKey();
    eng::Settings::setString(_EncryptString(key, true), _EncryptBool(value));
}

void KovraUserData::SaveFloatData(const std::string& key, float value) {
    _checkSuperKey();
    eng::Settings::setString(_EncryptString(key, true), _EncryptFloat(value));
}

std::string KovraUserData::LoadStringData(const std::string& key, const std::string& defaultValue) {
    _checkSuperKey();
    // The default doubles as the sign of a missing entry: getting it back leads to the search
    // under the plain name.
    std::string stored = eng::Settings::getString(_EncryptString(key, true), defaultValue);
    if (stored != defaultValue) return _DecryptString(stored);
    std::string legacy = eng::Settings::getString(key, defaultValue);
    if (legacy == defaultValue) return defaultValue;
    // Saved in encoded form at once, so the next load finds it under the encoded name. The plain
    // entry is left where it is.
    SaveStringData(key, legacy);
    return legacy;
}

int KovraUserData::LoadIntData(const std::string& key, int defaultValue) {
    _checkSuperKey();
    const std::string defText = intText(defaultValue);
    std::string stored = eng::Settings::getString(_EncryptString(key, true), defText);
    // An encoded number ends in a letter and the default's text in a digit, so the two cannot be
    // confused.
    if (stored != defText) return _DecryptInt(stored);
    int legacy = eng::Settings::getInt(key, defaultValue);
    if (legacy == defaultValue) return defaultValue;
    SaveIntData(key, legacy);
    return legacy;
}

bool KovraUserData::LoadBoolData(const std::string& key, bool defaultValue) {
    _checkSuperKey();
    const std::string defText = boolWord(defaultValue);
    std::string stored = eng::Settings::getString(_EncryptString(key, true), defText);
    // Encoded text starts with a digit, so it never equals "true" or "false".
    if (stored != defText) return _DecryptBool(stored);
    bool legacy = eng::Settings::getBool(key, defaultValue);
    if (legacy == defaultValue) return defaultValue;
    SaveBoolData(key, legacy);
    return legacy;
}

float KovraUserData::LoadFloatData(const std::string& key, float defaultValue) {
    _checkSuperKey();
    const std::string defText = floatText(defaultValue);
    std::string stored = eng::Settings::getString(_EncryptString(key, true), defText);
    if (stored != defText) return _DecryptFloat(stored);
    float legacy = eng::Settings::getFloat(key, defaultValue);
    // The plain value is compared as a float, not as six-decimal text, so even a tiny difference
    // from the default is carried over.
    if (legacy == defaultValue) return defaultValue;
    SaveFloatData(key, legacy);
    return legacy;
}
