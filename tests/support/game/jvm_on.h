#pragma once
// A screen fixture `Base` with a VM started under -Xcheck:jni: in test mode
// the Java side records and answers what the test sets; otherwise its
// desktop stand-ins answer from their settings, and their reports come from
// Java threads (with java.delay 0 a report is queued before the asking call
// returns, so it runs at the next frame). After each case the VM must have
// printed no warning of its own since the case began.
#include <string>

#include <gtest/gtest.h>

// For the sanitizer options every process that starts the VM needs.
#include "../../java/jvm_fixture.h"
#include "eng/java/java_side.h"
#include "eng/java/jvm.h"
#include "eng/journal.h"
#include "eng/main_queue.h"

namespace kvtest {

template <class Base> class JvmOn : public Base {
protected:
    virtual bool javaTestMode() const { return true; }

    void SetUp() override {
        Base::SetUp();
        if (::testing::Test::HasFatalFailure()) return;
        eng::jni::JvmOptions options;
        options.options = {"-Xcheck:jni"};
        options.testMode = true;
        ASSERT_TRUE(eng::jni::Jvm::start(options)) << "the Java VM did not start";
        eng::jni::side::setTestMode(javaTestMode());
        eng::jni::side::clearAnswers();
        eng::jni::side::clearRecorded();
        eng::jni::side::configure("java.delay", "0");
        eng::MainQueue::clear();
        eng::Journal::instance().clear();
        outputBefore_ = eng::jni::Jvm::output().size();
    }

    void TearDown() override {
        const std::string out = eng::jni::Jvm::output().substr(outputBefore_);
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
        Base::TearDown();
    }

private:
    size_t outputBefore_ = 0;
};

} // namespace kvtest
