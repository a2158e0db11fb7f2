#pragma once
// A VM started with -Xcheck:jni for the whole test process (CTest gives
// every case its own process). After each case the VM must have printed
// no warning of its own since the case began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/java/java_side.h"
#include "eng/java/jni_call.h"
#include "eng/java/jvm.h"
#include "eng/journal.h"
#include "eng/main_queue.h"

// The VM takes SIGSEGV for its own (null checks, safepoints), so every
// test process that starts it runs the sanitizer with the same options:
// the VM's handler stays in place and leak checking, which the VM's
// never-freed memory defeats, is off. Inline (a weak symbol), so that a
// file of its own may still define it; ASAN_OPTIONS overrides both.
extern "C" __attribute__((used)) inline const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace kvtest {

class JvmTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::MainQueue::markMainThread();
        eng::jni::JvmOptions options;
        options.options = {"-Xcheck:jni"};
        options.testMode = true;
        ASSERT_TRUE(eng::jni::Jvm::start(options)) << "the Java VM did not start";
        eng::jni::side::setTestMode(testMode());
        eng::jni::side::clearAnswers();
        eng::jni::side::clearRecorded();
        eng::MainQueue::clear();
        eng::Journal::instance().clear();
        outputBefore_ = eng::jni::Jvm::output().size();
    }

    void TearDown() override {
        std::string out = eng::jni::Jvm::output().substr(outputBefore_);
        if (expectVmWarnings_) return;
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
        JNIEnv* e = eng::jni::env();
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->ExceptionCheck()) << "a Java exception was left pending";
    }

    virtual bool testMode() const { return true; }

    static std::vector<std::string> logLines() {
        std::vector<std::string> lines;
        for (const auto& r : eng::Journal::instance().records("log")) lines.push_back(r.str("text"));
        return lines;
    }

    bool expectVmWarnings_ = false;

private:
    size_t outputBefore_ = 0;
};

} // namespace kvtest
