#include "eng/journal.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {
std::atomic<double> g_time{0.0};
std::atomic<int64_t> g_frame{0};
} // namespace

void appendJson(std::string& out, const JValue& v) {
    struct Visitor {
        std::string& out;
        void operator()(std::nullptr_t) { out += "null"; }
        void operator()(bool b) { out += b ? "true" : "false"; }
        void operator()(int64_t i) { out += std::to_string(i); }
        void operator()(double d) {
            if (!std::isfinite(d)) { out += "null"; return; }
            // The shortest text that reads back as the same number, so late
            // game times still tell frames apart.
            char buf[64];
            auto res = std::to_chars(buf, buf + sizeof buf, d);
            out.append(buf, res.ptr);
        }
        void operator()(const std::string& s) { out += '"'; out += jsonEscape(s); out += '"'; }
        void operator()(const JsonText& j) { out += j.json.empty() ? "null" : j.json; }
        void operator()(const std::vector<std::string>& list) {
            out += '[';
            for (size_t i = 0; i < list.size(); ++i) {
                if (i) out += ',';
                (*this)(list[i]);
            }
            out += ']';
        }
    };
    std::visit(Visitor{out}, v);
}

double FrameClock::time() { return g_time.load(std::memory_order_relaxed); }
int64_t FrameClock::frame() { return g_frame.load(std::memory_order_relaxed); }
void FrameClock::set(double t, int64_t frame) {
    g_time.store(t, std::memory_order_relaxed);
    g_frame.store(frame, std::memory_order_relaxed);
}

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF), 0 when there is none.
size_t utf8Length(const std::string& s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    size_t n;
    unsigned char lo = 0x80, hi = 0xbf;   // range of the second byte
    if (c >= 0xc2 && c <= 0xdf) n = 2;
    else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        if (c == 0xe0) lo = 0xa0;
        if (c == 0xed) hi = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        if (c == 0xf0) lo = 0x90;
        if (c == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xbf) return 0;
    return n;
}

} // namespace

std::string jsonEscape(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
            } else if (size_t n = utf8Length(s, i)) {
                out.append(s, i, n);
                i += n - 1;
            } else {
                // Text from outside (addresses, paths) may carry any byte;
                // the trace stays UTF-8 for strict readers.
                out += "\\ufffd";
            }
        }
    }
    return out;
}

// The first match wins if a key occurs twice. The pointer leads into this record and holds only
// while its fields are left alone.
const JValue* Record::get(const std::string& key) const {
    for (const auto& f : fields)
        if (f.first == key) return &f.second;
    return nullptr;
}

std::string Record::str(const std::string& key) const {
    const JValue* v = get(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return {};
}

// Accepts both number types. A missing key and a value of another type both give 0, so use get to
// tell them from a real 0.
double Record::num(const std::string& key) const {
    const JValue* v = get(key);
    if (!v) return 0.0;
    if (std::holds_alternative<int64_t>(*v)) return static_cast<double>(std::get<int64_t>(*v));
    if (std::holds_alternative<double>(*v)) return std::get<double>(*v);
    return 0.0;
}

bool Record::flag(const std::string& key) const {
    const JValue* v = get(key);
    return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
}

std::string Record::toJson() const {
    std::string out = "{\"t\":";
    appendJson(out, JValue(t));
    out += ",\"frame\":" + std::to_string(frame) + ",\"ev\":\"" + jsonEscape(ev) + "\"";
    for (const auto& f : fields) {
        out += ",\"" + jsonEscape(f.first) + "\":";
        appendJson(out, f.second);
    }
    out += '}';
    return out;
}

Journal& Journal::instance() {
    static Journal j;
    return j;
}

void Journal::add(std::string ev, std::vector<Field> fields) {
    Record r;
    r.t = FrameClock::time();
    r.frame = FrameClock::frame();
    r.ev = std::move(ev);
    r.fields = std::move(fields);
    std::function<void(const Record&)> sink;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        sink = sink_;
        if (retained_) records_.push_back(r);
        if (sink) ++sinkCalls_;
    }
    if (!sink) return;
    sink(r);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--sinkCalls_ == 0) sinkIdle_.notify_all();
}

std::vector<Record> Journal::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // A copy, so the caller can go through it while other threads add records.
    return records_;
}

std::vector<Record> Journal::records(const std::string& ev) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Record> out;
    for (const auto& r : records_)
        if (r.ev == ev) out.push_back(r);
    return out;
}

size_t Journal::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
}

void Journal::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    records_.clear();
}

void Journal::setRetained(bool keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    retained_ = keep;
    if (!keep) std::vector<Record>().swap(records_);
}

bool Journal::retained() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return retained_;
}

void Journal::setSink(std::function<void(const Record&)> sink) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Installed before the wait, so calls that begin in the meantime use the new sink. The wait
    // gives up the mutex, which add needs to lower the count.
    sink_ = std::move(sink);
    // Whoever replaces the sink may free what the old one wrote to: wait
    // for calls still running on other threads.
    sinkIdle_.wait(lock, [this] { return sinkCalls_ == 0; });
}

} // namespace eng
