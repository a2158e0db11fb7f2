// The user-data cipher on arbitrary stored codes: decrypting text, int,
// float and bool entries must never crash, every value written must read
// back as it was, and a code's separators decide exactly how many bytes
// come out. The first byte picks the key: even the shipped default, odd a
// short key from the input, so that texts run past its end.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/KovraUserData.h"
#include "eng/config.h"
#include "eng/journal.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void check(bool ok) {
    if (!ok) std::abort();
}

// What a stored code holds: decimal numbers, each closed by one letter.
void checkCodeShape(const std::string& code, size_t bytes) {
    size_t closed = 0;
    for (char c : code) {
        if (isDigit(c)) continue;
        check(isLetter(c));
        ++closed;
    }
    check(closed == bytes);
    check(code.empty() || !isDigit(code.back()));
}

std::string printed(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
    return buf;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Journal::instance().clear();   // key and separator log lines would pile up
    if (size == 0) return 0;

    size_t at = 1;
    if (data[0] & 1u) {
        // A key just over the shortest usable one up to a little over 100.
        const size_t want = 5 + (size > 1 ? data[1] % 100u : 0u);
        at = size > 1 ? 2 : 1;
        const size_t take = std::min(want, size - at);
        if (take < 5) return 0;
        KovraUserData::_raw.assign(reinterpret_cast<const char*>(data + at), take);
        at += take;
    } else {
        KovraUserData::_setKey();
    }
    const std::string input(reinterpret_cast<const char*>(data + at), size - at);

    // Any code: the number of non-digits is the number of bytes out.
    size_t closers = 0;
    for (char c : input) closers += isDigit(c) ? 0 : 1;
    check(KovraUserData::_DecryptString(input).size() == closers);
    (void)KovraUserData::_DecryptInt(input);
    (void)KovraUserData::_DecryptFloat(input);
    (void)KovraUserData::_DecryptBool(input);

    // Any text survives both separator kinds.
    for (bool fixed : {true, false}) {
        const std::string code = KovraUserData::_EncryptString(input, fixed);
        checkCodeShape(code, input.size());
        check(KovraUserData::_DecryptString(code) == input);
    }

    // Typed values from the input's first bytes.
    if (input.size() >= sizeof(int)) {
        int i;
        std::memcpy(&i, input.data(), sizeof i);
        check(KovraUserData::_DecryptInt(KovraUserData::_EncryptInt(i)) == i);

        float f;
        std::memcpy(&f, input.data(), sizeof f);
        // Kept with six decimals, so the value read is the printed one.
        const float expected = std::strtof(printed(f).c_str(), nullptr);
        const float back = KovraUserData::_DecryptFloat(KovraUserData::_EncryptFloat(f));
        check(std::isnan(expected) ? std::isnan(back) : back == expected);
    }
    const bool b = !input.empty() && (input[0] & 1);
    check(KovraUserData::_DecryptBool(KovraUserData::_EncryptBool(b)) == b);
    return 0;
}
