/*
 * Turns each control of the desktop Java side into a static call on one Java class, sent through
 * detail::invoke without a journal record. Settings travel as arguments, and answers are read from
 * the Result, so a call that fails gives false, 0 or empty text. Recorded calls are fetched one by
 * one as joined text and split here.
 */
#include "eng/java/java_side.h"

#include "jni_internal.h"

namespace eng::jni::side {

namespace {

const char* const kHost = "com/kovralabs/desktop/Host";

Result host(const std::string& method, Kind kind, const Args& args = {}) {
    return detail::invoke(kHost, method, kind, args, false);
}

void setAnswer(const std::string& cls, const std::string& method, const std::string& sig, const char* kind,
               const std::string& value) {
    host("answer", Kind::Void, {cls, method, sig, kind, value});
}

} // namespace

// True means that the method was found and called; it does not tell which mode is now on.
bool setTestMode(bool on) { return !host("setTestMode", Kind::Void, {on}).missing; }

void answer(const std::string& cls, const std::string& method, const std::string& value, const std::string& sig) {
    setAnswer(cls, method, sig, "value", value);
}

void answerNull(const std::string& cls, const std::string& method, const std::string& sig) {
    setAnswer(cls, method, sig, "null", "");
}

void answerThrow(const std::string& cls, const std::string& method, const std::string& message,
                 const std::string& sig) {
    setAnswer(cls, method, sig, "throw", message);
}

void clearAnswers() { host("clearAnswers", Kind::Void); }

std::vector<RecordedCall> recorded() {
    std::vector<RecordedCall> calls;
    int n = host("recordedCount", Kind::Int).integer;
    for (int i = 0; i < n; ++i) {
        std::string entry = host("recordedEntry", Kind::String, {i}).text;
        // class, method, signature, then the arguments, split by U+001F
        std::vector<std::string> fields;
        size_t start = 0;
        // Empty fields are kept, so an empty argument still counts: four fields with an empty last
        // one give one empty argument, three fields give none.
        for (;;) {
            size_t at = entry.find('\x1f', start);
            fields.push_back(entry.substr(start, at == std::string::npos ? std::string::npos : at - start));
            if (at == std::string::npos) break;
            start = at + 1;
        }
        // A failed fetch gives empty text, which splits into a single field and is skipped here.
        if (fields.size() < 3) continue;
        RecordedCall c{fields[0], fields[1], fields[2], {}};
        c.args.assign(fields.begin() + 3, fields.end());
        calls.push_back(std::move(c));
    }
    return calls;
}

void clearRecorded() { host("clearRecorded", Kind::Void); }

void configure(const std::string& key, const std::string& value) {
    host("configure", Kind::Void, {key, value});
}

bool reportFromJava(const std::string& cls, const std::string& method, const std::optional<std::string>& arg,
                    int delayMs) {
    // The flag beside the text lets the Java side tell a null argument from an empty one.
    return host("report", Kind::Boolean, {cls, method, arg.value_or(""), arg.has_value(), delayMs}).boolean;
}

bool awaitReports(int timeoutMs) { return host("awaitReports", Kind::Boolean, {timeoutMs}).boolean; }

std::string lastReportError() { return host("lastReportError", Kind::String).text; }

} // namespace eng::jni::side
