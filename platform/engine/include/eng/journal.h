#pragma once
// The journal: every observable effect of the engine and the game as a
// typed record with the game time and frame number. Tests read it; the
// desktop runner writes it as JSON lines (the trace).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// A value already written as JSON (an array of objects, say), put into the
// trace as it stands.
struct JsonText {
    std::string json;
};

using JValue = std::variant<std::nullptr_t, bool, int64_t, double, std::string, std::vector<std::string>, JsonText>;

struct Record {
    double t = 0.0;      // game seconds
    int64_t frame = 0;   // frame number
    std::string ev;      // event name: "scene", "log", "effect", ...
    std::vector<std::pair<std::string, JValue>> fields;

    const JValue* get(const std::string& key) const;
    bool has(const std::string& key) const { return get(key) != nullptr; }
    // Convenience readers: the neutral value when the field is absent or of another kind.
    std::string str(const std::string& key) const;
    double num(const std::string& key) const;   // int64 or double
    bool flag(const std::string& key) const;
    std::string toJson() const;                 // one line, no newline
};

// Game time and frame number, kept by the director; read by the journal.
struct FrameClock {
    static double time();
    static int64_t frame();
    static void set(double t, int64_t frame);
};

class Journal {
public:
    using Field = std::pair<std::string, JValue>;
    static Journal& instance();

    void add(std::string ev, std::vector<Field> fields);
    // Whether records are kept in memory for records() and size(): on by
    // default, for tests and tools that read them back. A long run (the
    // desktop runner) switches it off, so its memory stays flat; the sink
    // still gets every record. Switching it off drops what was kept.
    void setRetained(bool keep);
    bool retained() const;
    std::vector<Record> records() const;                       // copy of everything kept so far
    std::vector<Record> records(const std::string& ev) const;  // only one kind
    size_t size() const;
    void clear();
    // Called for every new record (under no lock of the journal's own);
    // the runner's trace writer sits here. Empty function removes it.
    // Returns once no call of the old sink is running on another thread
    // (so it must not be called from inside the sink).
    void setSink(std::function<void(const Record&)> sink);

private:
    mutable std::mutex mutex_;
    std::vector<Record> records_;
    bool retained_ = true;
    std::function<void(const Record&)> sink_;
    int sinkCalls_ = 0;
    std::condition_variable sinkIdle_;
};

inline void journal(std::string ev, std::vector<Journal::Field> fields = {}) {
    Journal::instance().add(std::move(ev), std::move(fields));
}

// JSON text escaping shared by the journal and the trace. Always valid
// UTF-8: a byte that starts no well-formed sequence becomes \ufffd.
std::string jsonEscape(const std::string& s);
// One value written onto `out` as a record's field is (a number that is not
// finite as null).
void appendJson(std::string& out, const JValue& v);

} // namespace eng
