// The exported bridge against the desktop Java side in test mode: each
// function makes exactly its one Java call and converts the answer.
#include <gtest/gtest.h>

#include <set>

#include "ads_fixture.h"
#include "bridge_table.h"
#include "eng/java/jni_call.h"

namespace {

using kvtest::BridgeResult;
using kvtest::JavaCall;
namespace side = eng::jni::side;

using Bridge = kvtest::AdsJvmTest;

TEST_F(Bridge, EachFunctionMakesItsOneCallAndConvertsTheAnswer) {
    std::set<std::string> names;
    for (const auto& c : kvtest::bridgeCases()) {
        SCOPED_TRACE(c.name);
        names.insert(c.name);
        // Some rows share a Java method, such as showInterstitial and showCrossPromotion, so
        // answers and records left by one row could hide a mistake in the next.
        side::clearAnswers();
        side::clearRecorded();
        if (!c.answer.empty()) side::answer(c.cls, c.method, c.answer, c.sig);

        std::string got = c.call();

        EXPECT_EQ(kvtest::javaCalls(), (std::vector<JavaCall>{{c.cls, c.method, c.sig, c.args}}));
        EXPECT_EQ(got, c.result == BridgeResult::None ? "" : c.answer);
        EXPECT_TRUE(logLines().empty());
    }
    // The set drops repeated names, so a missing row and a duplicated one both change this count.
    // It has to follow the table when a function is added.
    EXPECT_EQ(names.size(), 55u);
}

TEST_F(Bridge, BooleanIsTrueOnlyForARawOne) {
    for (const auto& c : kvtest::bridgeCases()) {
        if (c.result != BridgeResult::Boolean) continue;
        SCOPED_TRACE(c.name);
        side::answer(c.cls, c.method, "true", c.sig);
        // A jboolean is an unsigned byte and can hold more than 0 and 1. The Java answer stays
        // "true" throughout, so "false" for 2 and 255 comes from the raw value.
        for (auto [raw, expected] : std::vector<std::pair<jboolean, std::string>>{{1, "true"}, {2, "false"}, {255, "false"}, {0, "false"}}) {
            eng::jni::seams::setNextRawBoolean(raw);
            EXPECT_EQ(c.call(), expected) << "raw " << int(raw);
        }
    }
}

TEST_F(Bridge, NullTextReadsEmptyAndOddTextArrivesWhole) {
    for (const auto& c : kvtest::bridgeCases()) {
        if (c.result != BridgeResult::Text) continue;
        SCOPED_TRACE(c.name);
        side::answerNull(c.cls, c.method, c.sig);
        EXPECT_EQ(c.call(), "");
    }
    // Outside the basic plane and with an embedded NUL: the text arrives whole.
    const std::string odd = std::string("Pul\xC3\xA1u \xF0\x9F\x8C\xB4 ") + std::string("\0x", 2);
    // Removes the null answers set in the loop, among them the one for getUUID. JNI's modified
    // UTF-8 writes both the palm tree and the NUL differently from standard UTF-8, so the
    // conversion must account for that.
    side::clearAnswers();
    side::answer(kvtest::kCreative, "getUUID", odd);
    EXPECT_EQ(getUUID(), odd);
}

TEST_F(Bridge, AvailableMemoryIsTheJavaFloatWidened) {
    side::answer(kvtest::kCreative, "getAvailableMemory", "0.1");
    // 0.1 has no exact float. Widening gives about 0.1000000015, so comparing with the double 0.1
    // would fail, while -1536.75 is exact in both types.
    EXPECT_EQ(getAvailableMemory(), static_cast<double>(0.1f));
    side::answer(kvtest::kCreative, "getAvailableMemory", "-1536.75");
    EXPECT_EQ(getAvailableMemory(), -1536.75);
}

// A null pointer must reach Java as an empty string, and the argument beside it must keep its
// place.
TEST_F(Bridge, NullTextArgumentsTravelAsEmptyText) {
    logScreen(nullptr);
    logAction(nullptr, "Rate");
    EXPECT_EQ(kvtest::javaCalls(),
              (std::vector<JavaCall>{{kvtest::kLib + "FirebaseWrapper", "logScreen", "(Ljava/lang/String;)V", {""}},
                                     {kvtest::kLib + "FirebaseWrapper", "logEvent",
                                      "(Ljava/lang/String;Ljava/lang/String;)V", {"", "Rate"}}}));
}

} // namespace
