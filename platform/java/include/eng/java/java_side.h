#pragma once
// Control of the desktop Java side (our own classes under com/kovralabs/).
// These calls go past the journal: they steer the stand-in, they are not
// traffic of the game. All answer false, 0 or nothing when no VM runs.
#include <optional>
#include <string>
#include <vector>

namespace eng::jni::side {

// Test mode: every wrapper method records its call and answers what the
// test set; otherwise the desktop stand-ins answer.
bool setTestMode(bool on);

// Answers in test mode, per (class, method), or per exact signature when
// one is given (an exact answer wins). The value is read by the method's
// result kind ("true"/"1" for booleans, numbers as text).
void answer(const std::string& cls, const std::string& method, const std::string& value,
            const std::string& sig = "");
void answerNull(const std::string& cls, const std::string& method, const std::string& sig = "");
void answerThrow(const std::string& cls, const std::string& method, const std::string& message,
                 const std::string& sig = "");
void clearAnswers();

struct RecordedCall {
    std::string cls, method, sig;
    std::vector<std::string> args;   // in order, as text
};
std::vector<RecordedCall> recorded();
void clearRecorded();

// A setting of the desktop stand-ins (java.video, java.banner, ...).
void configure(const std::string& key, const std::string& value);

// Makes the Java side call the native entry point cls.method from one of
// its own threads after delayMs; an entry point that takes a String gets
// arg, or null without one. False when the class declares no such native
// method. The desktop runner's scripts use this.
bool reportFromJava(const std::string& cls, const std::string& method,
                    const std::optional<std::string>& arg = std::nullopt, int delayMs = 0);
// Waits until every report started so far has returned from native code.
bool awaitReports(int timeoutMs = 5000);
// The last failure of a report (an entry point without native code...).
std::string lastReportError();

} // namespace eng::jni::side
