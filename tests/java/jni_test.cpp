// The call support without a VM: signatures, text conversion, and every
// call missing with its neutral answer when no VM runs.
#include <gtest/gtest.h>

#include "eng/config.h"
#include "eng/java/java_side.h"
#include "eng/java/jni_call.h"
#include "eng/java/jvm.h"
#include "eng/journal.h"

using namespace eng;
using namespace eng::jni;

namespace {
// The lines come back in the journal's order and reach back to its last clear, so a case that
// counts or indexes them clears the journal first.
std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    for (const auto& r : Journal::instance().records("log")) lines.push_back(r.str("text"));
    return lines;
}

// The VM is tried once per process (CTest gives every case its own): a
// case that needs the first try skips when an earlier case of this run
// has had it.
bool g_startTried = false;
// Asking uses up the first try: the mark is set whatever the caller does next, so a case asks
// once, before it touches the VM.
bool firstStart() {
    bool first = !g_startTried;
    g_startTried = true;
    return first;
}
} // namespace

TEST(JniSignature, IsBuiltFromTheArgumentKindsAndTheResultKind) {
    struct Case {
        Args args;
        Kind result;
        const char* sig;
    };
    // The C++ type of each argument picks its letter: an int64_t gives J where a plain int gives
    // I, and a string literal must become a String, not decay to a bool. So {int64_t(1), 2.0,
    // 1.5f} with a Long result reads (JDF)J.
    const std::vector<Case> cases = {
        {{}, Kind::Void, "()V"},
        {{true}, Kind::Void, "(Z)V"},
        {{"text", 3}, Kind::Void, "(Ljava/lang/String;I)V"},
        {{3, "a", std::string("b")}, Kind::Void, "(ILjava/lang/String;Ljava/lang/String;)V"},
        {{"url"}, Kind::String, "(Ljava/lang/String;)Ljava/lang/String;"},
        {{}, Kind::Float, "()F"},
        {{int64_t(1), 2.0, 1.5f}, Kind::Long, "(JDF)J"},
        {{}, Kind::Boolean, "()Z"},
        {{}, Kind::Double, "()D"},
    };
    for (const Case& c : cases) EXPECT_EQ(signature(c.args, c.result), c.sig);
}

TEST(JniText, Utf8AndUtf16ConvertBothWaysAndMendMalformedInput) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
        std::string back;   // utf16 to UTF-8 again
    };
    // Malformed input costs one U+FFFD for each piece that could still have begun a character. E2
    // 82 is a good start cut short, so it gives one. ED cannot be followed by A0, so ED A0 80
    // gives three, and F4 90 80 80, past U+10FFFF, gives four. The strings holding a zero byte
    // carry their length, or they would end at it.
    const std::vector<Case> cases = {
        {"abc", u"abc", "abc"},
        {"\xC3\xA9", u"\u00e9", "\xC3\xA9"},
        {"\xE2\x82\xAC", u"\u20ac", "\xE2\x82\xAC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"\xFF", u"\ufffd", "\xEF\xBF\xBD"},                       // never a lead byte
        {"\xC0\xAF", u"\ufffd\ufffd", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
        {"\xED\xA0\x80", u"\ufffd\ufffd\ufffd", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // a surrogate
        {"\xE2\x82", u"\ufffd", "\xEF\xBF\xBD"},                   // cut short
        {"\xE2\x82x", u"\ufffdx", "\xEF\xBF\xBDx"},
        {"\xF4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.back);
    }
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");   // a lone surrogate
    // The expected literal is split because \xBDa would be read as one longer hex escape.
    EXPECT_EQ(utf16ToUtf8(std::u16string{char16_t(0xDC00), u'a'}), "\xEF\xBF\xBD" "a");
}

TEST(JniBoolean, CountsOnlyWhenTheRawByteIsOne) {
    for (auto [raw, expected] : std::vector<std::pair<jboolean, bool>>{{0, false}, {1, true}, {2, false}, {255, false}})
        EXPECT_EQ(fromJavaBoolean(raw), expected) << int(raw);
}

TEST(JniWithoutVm, EveryCallIsMissingNeutralLoggedAndJournalled) {
    Journal::instance().clear();
    const std::string cls = "com/kovralabs/wrapper/CreativeWrapper";
    EXPECT_FALSE(callStaticBoolean(cls, "hasInternetAccess"));
    EXPECT_EQ(callStaticInt(cls, "getDeviceCapabilityCode"), 0);
    EXPECT_EQ(callStaticFloat(cls, "getSoundDuration", {"sfx/touch.ogg"}), 0.0f);
    EXPECT_EQ(callStaticString(cls, "getPackageName"), "");
    // There is no answer to compare here, so only the fifth log line and record show this call.
    callStaticVoid(cls, "showToast", {"hi", 0});

    auto lines = logLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "JNI: no Java VM: " + cls + ".hasInternetAccess ()Z not called");
    EXPECT_EQ(lines[4], "JNI: no Java VM: " + cls + ".showToast (Ljava/lang/String;I)V not called");
    auto recs = Journal::instance().records("java");
    ASSERT_EQ(recs.size(), 5u);
    for (const auto& r : recs) EXPECT_TRUE(r.flag("missing")) << r.toJson();
    EXPECT_EQ(recs[2].str("sig"), "(Ljava/lang/String;)F");
    // Arguments are journalled as a list of texts; std::get throws if the field holds another
    // type.
    EXPECT_EQ(std::get<std::vector<std::string>>(*recs[2].get("args")), std::vector<std::string>{"sfx/touch.ogg"});
    // The neutral float is written as "0", without decimals.
    EXPECT_EQ(recs[2].str("result"), "0");

    // Steering our own Java side is no traffic of the game: silent.
    Journal::instance().clear();
    EXPECT_FALSE(side::setTestMode(true));
    EXPECT_TRUE(side::recorded().empty());
    EXPECT_FALSE(side::reportFromJava("com/kovralabs/library/UnityAdsWrapper", "onVideoSuccess"));
    // Log lines are journal records too, so a size of zero rules out both kinds.
    EXPECT_EQ(Journal::instance().size(), 0u);
}

TEST(JniWithoutVm, DisabledByTheConfigurationTheVmNeverStarts) {
    if (!firstStart()) GTEST_SKIP() << "the VM was tried earlier in this process";
    // This must come before the first start, whose outcome is kept.
    Config::set("java.enabled", "0");
    Journal::instance().clear();
    EXPECT_FALSE(Jvm::start());
    EXPECT_FALSE(Jvm::available());
    EXPECT_EQ(logLines(), std::vector<std::string>{"JNI: the Java side is disabled; every Java call answers its neutral value"});
    Config::set("java.enabled", "1");
    EXPECT_FALSE(Jvm::start());   // once per process: the first answer stands
    EXPECT_TRUE(callStatic("com/kovralabs/wrapper/CreativeWrapper", "isTablet", Kind::Boolean).missing);
}

TEST(JniWithoutVm, ExplicitlyDisabledTheVmNeverStarts) {
    // The answer is ignored since this case holds either way; the call only marks the try as used,
    // so later cases skip.
    firstStart();
    Jvm::disable();
    EXPECT_FALSE(Jvm::start());
    EXPECT_FALSE(Jvm::available());
}

TEST(JniWithoutVm, AMissingVmLibraryIsOneLogLineAndNoVm) {
    if (!firstStart()) GTEST_SKIP() << "the VM was tried earlier in this process";
    Journal::instance().clear();
    JvmOptions options;
    options.libjvm = "/nonexistent/libjvm.so";
    EXPECT_FALSE(Jvm::start(options));
    auto lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    // Finding the text at position 0 means the line starts with it; what follows may vary.
    EXPECT_EQ(lines[0].rfind("JNI: no Java VM: cannot load /nonexistent/libjvm.so", 0), 0u) << lines[0];
    // This call comes after the lines were collected, so it cannot upset their count.
    EXPECT_EQ(callStaticString("com/kovralabs/wrapper/CreativeWrapper", "getPackageName"), "");
}
