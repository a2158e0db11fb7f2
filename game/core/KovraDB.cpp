/*
 * Turns game events into integer entries of the user-data store and turns those entries back into
 * numbers or display texts. Most keys are built by fmt from a fixed word and a module number, so a
 * setter and its getter must spell the key identically. A start date and a play length are each
 * spread over three entries. Counters are read, limited and written back through load and save,
 * and an entry that was never written reads as 0.
 */
#include "core/KovraDB.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "core/KovraUserData.h"

namespace {

// Ceilings for the trophy tag and the usage counters; the other totals are limited only by the int
// range.
constexpr int kTrophyMax = 10;
constexpr int kUsingMax = 999;

// The attribute lets the compiler check the arguments against the format text. It sits on a
// separate declaration because GCC does not accept it there on a definition.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...) {
    // vsnprintf cuts longer output to 127 characters plus the terminator, so this helper suits
    // only short keys and numbers.
    char buf[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

int load(const std::string& key) { return KovraUserData::LoadIntData(key, 0); }
void save(const std::string& key, int value) { KovraUserData::SaveIntData(key, value); }

// Totals have no upper limit, but an int must not overflow.
int saturatingAdd(int a, int b) {
    // Widening one operand first makes the addition run in long long. INT_MAX + 1 gives 2147483648
    // there and is then brought back to 2147483647.
    long long s = static_cast<long long>(a) + b;
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

// "5" or "05": two digits below 10, as the date and time texts show them.
std::string padded(int v) { return v < 10 ? fmt("0%d", v) : fmt("%d", v); }

} // namespace

int KovraDB::getUserXP() { return load("UserXP"); }

void KovraDB::incrementUserXP(int n) { save("UserXP", saturatingAdd(getUserXP(), n)); }

int KovraDB::getTrophyTagModule(int m) { return load(fmt("trophyTag%d", m)); }

void KovraDB::setTrophyTagModule(int m) {
    int tag = getTrophyTagModule(m);
    // A stored 9 becomes 10, and 10 or anything above it is written as 10.
    save(fmt("trophyTag%d", m), tag < kTrophyMax ? tag + 1 : kTrophyMax);
}

void KovraDB::setStartModule(int m) {
    const std::string d = fmt("start_d%d", m), mo = fmt("start_m%d", m), y = fmt("start_y%d", m);
    // Only the first start is kept: one non-zero part is enough to count as already recorded. A
    // real date never has day 0, so a saved one is always recognised.
    if (load(d) != 0 || load(mo) != 0 || load(y) != 0) return;
    std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    save(d, local.tm_mday);
    // tm_mon counts from 0 and tm_year from 1900. For 5 March 2024 they hold 2 and 124, stored as
    // 3 and 2024 and shown by getStartModule as "05-03-2024".
    save(mo, local.tm_mon + 1);
    save(y, local.tm_year + 1900);
}

std::string KovraDB::getStartModule(int m) {
    int d = load(fmt("start_d%d", m)), mo = load(fmt("start_m%d", m)), y = load(fmt("start_y%d", m));
    if (d == 0 && mo == 0 && y == 0) return "-";
    return padded(d) + "-" + padded(mo) + "-" + fmt("%d", y);
}

void KovraDB::setLengthModule(int m, int secs) {
    int minutes = secs / 60;
    int seconds = secs % 60;
    int hours = 0;
    // Hours are split off only above 60 minutes; exactly 60 stays minutes.
    if (minutes > 60) {
        // For 3725 seconds, minutes is 62 and seconds 5; this step makes that 1 hour and 2
        // minutes. The hours must be taken before the remainder overwrites minutes.
        hours = minutes / 60;
        minutes %= 60;
    }
    const std::string h = fmt("length_h%d", m), mi = fmt("length_m%d", m), s = fmt("length_s%d", m);
    save(h, saturatingAdd(load(h), hours));
    save(mi, saturatingAdd(load(mi), minutes));
    save(s, saturatingAdd(load(s), seconds));
}

std::string KovraDB::getLengthModule(int m) {
    return padded(load(fmt("length_h%d", m))) + ":" + padded(load(fmt("length_m%d", m))) + ":" +
           padded(load(fmt("length_s%d", m)));
}

void KovraDB::setUsedModule(int m) {
    const std::string key = fmt("used%d", m);
    save(key, saturatingAdd(load(key), 1));
}

std::string KovraDB::getUsedModule(int m) { return fmt("%d X", load(fmt("used%d", m))); }

// Answers true only when score beats the stored best, so a tie is not a new record. As a missing
// entry reads 0, a first score of 0 or less is not stored either.
bool KovraDB::setHighScoresModule(int m, int score) {
    const std::string key = fmt("highscore%d", m);
    if (load(key) >= score) return false;
    save(key, score);
    return true;
}

int KovraDB::getHighScores(int m) { return load(fmt("highscore%d", m)); }

std::string KovraDB::getHighScoresModule(int m) { return fmt("%d", getHighScores(m)); }

// Here the caller's name is the whole key, with no prefix, so it must differ from the keys used
// above, such as "UserXP". The count stops at 999.
void KovraDB::incrementUsing(const std::string& name) {
    int v = load(name);
    save(name, v < kUsingMax ? v + 1 : kUsingMax);
}

int KovraDB::getUsing(const std::string& name) { return load(name); }

// The values 1, 2, 3 give the key "1DRESSUP_ITEM_2_3_". The underscores keep b and c apart, so 1,
// 23 and 12, 3 cannot meet in one entry. setDressUpItemState must build the same text.
int KovraDB::getDressUpItemState(int a, int b, int c) { return load(fmt("%dDRESSUP_ITEM_%d_%d_", a, b, c)); }

void KovraDB::setDressUpItemState(int a, int b, int c, int state) {
    save(fmt("%dDRESSUP_ITEM_%d_%d_", a, b, c), state);
}
