// The JNI call support against a real VM and the desktop Java side in test
// mode: every wrapper method records its call and answers what we set.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "eng/java/java_side.h"
#include "eng/java/jni_call.h"
#include "eng/java/jvm.h"
#include "eng/journal.h"
#include "eng/main_queue.h"
#include "jvm_fixture.h"

using namespace eng;
using namespace eng::jni;

namespace {

// Static Java calls are checked from signature lookup to converted result, and then the way back,
// from Java threads into native functions. A test usually sets an answer, calls through callStatic
// or a typed helper, and compares the result with the calls the Java side recorded, the "java"
// records of the Journal and the log lines. These traces pile up, so loops clear them before they
// count. For the way back, reportFromJava starts a report, awaitReports waits for it, and
// MainQueue::drain runs the work that the entry functions posted.
const std::string kCreative = "com/kovralabs/wrapper/CreativeWrapper";
const std::string kGames = "com/kovralabs/wrapper/CreativePlayGames";
const std::string kProbe = "com/kovralabs/desktop/Probe";

// Guards g_pings, which is filled on a Java thread and read by the test.
std::mutex g_pingMutex;
std::vector<std::string> g_pings;

} // namespace

// Found by the VM through the process's exported symbols, not registered.
extern "C" JNIEXPORT void JNICALL Java_com_kovralabs_desktop_Probe_ping(JNIEnv* env, jclass, jstring text) {
    // The VM finds this function by its name, built from package, class and method, and extern "C"
    // keeps that name unmangled. Renaming the Java side breaks the link without any compile error.
    std::lock_guard<std::mutex> lock(g_pingMutex);
    g_pings.push_back(toUtf8(env, text));
}

using JniCall = kvtest::JvmTest;

TEST_F(JniCall, EachResultKindArrivesConvertedRecordedAndJournalled) {
    struct Case {
        std::string cls, method;
        Kind kind;
        Args args;
        std::string answer, expected, sig;
        std::vector<std::string> argTexts;
    };
    // The signature is never passed to the call; it follows from the argument types and the kind.
    // For example {12, "board"} with Void gives (ILjava/lang/String;)V.
    const std::vector<Case> cases = {
        {kCreative, "hasInternetAccess", Kind::Boolean, {}, "true", "true", "()Z", {}},
        {kCreative, "getVersionSDK", Kind::Int, {}, "29", "29", "()I", {}},
        {kCreative, "getAvailableMemory", Kind::Float, {}, "2.5", "2.5", "()F", {}},
        {kCreative, "getPackageName", Kind::String, {}, "com.example.app", "com.example.app", "()Ljava/lang/String;", {}},
        {kCreative, "showToast", Kind::Void, {"Photo saved success!", 0}, "", "", "(Ljava/lang/String;I)V",
         {"Photo saved success!", "0"}},
        {kGames, "getScore", Kind::Int, {"board"}, "-7", "-7", "(Ljava/lang/String;)I", {"board"}},
        {kGames, "submitScoreGPGS", Kind::Void, {12, "board"}, "", "", "(ILjava/lang/String;)V", {"12", "board"}},
        {"com/kovralabs/library/AdMobBannerWrapper", "setBackdropVisibility", Kind::Void, {true}, "", "", "(Z)V",
         {"true"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls + "." + c.method);
        Journal::instance().clear();
        side::clearRecorded();
        // An empty answer marks a void method, for which there is nothing to set.
        if (!c.answer.empty()) side::answer(c.cls, c.method, c.answer);

        Result r = callStatic(c.cls, c.method, c.kind, c.args);
        EXPECT_FALSE(r.missing);
        EXPECT_EQ(r.toText(), c.expected);

        // What arrived on the Java side, with arguments as text: the 0 of showToast comes back as
        // "0". The journal below holds the native side's account of the same call.
        auto calls = side::recorded();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].cls, c.cls);
        EXPECT_EQ(calls[0].method, c.method);
        EXPECT_EQ(calls[0].sig, c.sig);
        EXPECT_EQ(calls[0].args, c.argTexts);

        auto recs = Journal::instance().records("java");
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].str("class"), c.cls);
        EXPECT_EQ(recs[0].str("method"), c.method);
        EXPECT_EQ(recs[0].str("sig"), c.sig);
        // The field must hold a list of texts; std::get throws if it holds another type.
        EXPECT_EQ(std::get<std::vector<std::string>>(*recs[0].get("args")), c.argTexts);
        EXPECT_EQ(recs[0].str("result"), c.expected);
        EXPECT_FALSE(recs[0].flag("missing"));
    }
    // The typed helpers, and the kinds the wrappers do not use.
    side::answer(kCreative, "getDeviceCapabilityCode", "1");
    EXPECT_EQ(callStaticInt(kCreative, "getDeviceCapabilityCode"), 1);
    // "1" is taken as true here, just as "true" was in the table above.
    side::answer(kCreative, "isTablet", "1");
    EXPECT_TRUE(callStaticBoolean(kCreative, "isTablet"));
    // The value needs more than 32 bits, so a call that went through int would lose it. The cast
    // comes before the shift because shifting a plain int by 40 is undefined.
    EXPECT_EQ(callStaticLong(kProbe, "twice", {int64_t(1) << 40}), int64_t(1) << 41);
    EXPECT_DOUBLE_EQ(callStaticDouble(kProbe, "half", {5.0}), 2.5);
}

TEST_F(JniCall, OverloadsAreDifferentMethods) {
    const std::string cls = "com/kovralabs/library/AdMobInterstitialAdsWrapper";
    callStaticVoid(cls, "showInterstitialAds");
    // The added argument changes the signature from ()V to (Z)V and so picks another Java method.
    // The C++ type of an argument is therefore part of the choice.
    callStaticVoid(cls, "showInterstitialAds", {false});
    auto calls = side::recorded();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].sig, "()V");
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(calls[1].sig, "(Z)V");
    EXPECT_EQ(calls[1].args, std::vector<std::string>{"false"});
}

TEST_F(JniCall, MissingClassOrMethodLogsOneLineAndAnswersNeutral) {
    struct Case {
        std::string cls, method;
        Kind kind;
        Args args;
        std::string sig, neutral, why;
    };
    const std::vector<Case> cases = {
        {"com/kovralabs/library/NoSuchWrapper", "isReady", Kind::Boolean, {}, "()Z", "false", "class not found"},
        {kCreative, "noSuchMethod", Kind::Int, {}, "()I", "0", "method not found"},
        {kCreative, "getSoundDuration", Kind::Float, {7}, "(I)F", "0", "method not found"},   // wrong signature
        {kCreative, "nothing", Kind::String, {"x"}, "(Ljava/lang/String;)Ljava/lang/String;", "", "method not found"},
        {kCreative, "nothing", Kind::Void, {}, "()V", "", "method not found"},
        {"com/kovralabs/../evil class", "x", Kind::Void, {}, "()V", "", "class not found"},
        {kCreative, "bad name()", Kind::Int, {}, "()I", "0", "method not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls + "." + c.method);
        Journal::instance().clear();
        // Every failed lookup must come back as a normal Result, even for names that no class or
        // method could have.
        Result r = callStatic(c.cls, c.method, c.kind, c.args);
        EXPECT_TRUE(r.missing);
        // All value fields are neutral whatever kind was asked for; the kind only shows in
        // toText(), as "false", "0" or an empty text.
        EXPECT_FALSE(r.boolean);
        EXPECT_EQ(r.integer, 0);
        EXPECT_EQ(r.floatValue, 0.0f);
        EXPECT_EQ(r.text, "");
        EXPECT_EQ(r.toText(), c.neutral);
        auto lines = logLines();
        // One line per failed call. Clearing the Journal at the top of the loop has to reset
        // logLines() too, or the second case would find two.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "JNI: no static method " + c.cls + "." + c.method + " " + c.sig + " (" + c.why + ")");
        auto recs = Journal::instance().records("java");
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_TRUE(recs[0].flag("missing"));
        EXPECT_EQ(recs[0].str("sig"), c.sig);
    }
    // The Java side is still there afterwards.
    side::answer(kCreative, "getPackageName", "still.here");
    // A failed lookup leaves a Java exception pending until it is cleared, and JNI calls made
    // meanwhile are not valid. A good answer here shows that nothing was left behind.
    EXPECT_EQ(callStaticString(kCreative, "getPackageName"), "still.here");
}

TEST_F(JniCall, ThrownExceptionIsLoggedClearedAndAnsweredNeutral) {
    side::answerThrow(kCreative, "getPackageName", "no package today");
    side::answerThrow(kCreative, "hasInternetAccess", "radio off");
    EXPECT_EQ(callStaticString(kCreative, "getPackageName"), "");
    // Made straight after a call that threw, so it also depends on the first exception having been
    // cleared.
    EXPECT_FALSE(callStaticBoolean(kCreative, "hasInternetAccess"));

    auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "JNI: " + kCreative +
                            ".getPackageName ()Ljava/lang/String; threw java.lang.IllegalStateException: no package today");
    EXPECT_NE(lines[1].find("radio off"), std::string::npos);
    auto recs = Journal::instance().records("java");
    ASSERT_EQ(recs.size(), 2u);
    // The two flags are distinct: the method was found and ran, so it threw but is not missing.
    EXPECT_TRUE(recs[0].flag("threw"));
    EXPECT_FALSE(recs[0].flag("missing"));

    side::answer(kCreative, "getVersionSDK", "33");
    EXPECT_EQ(callStaticInt(kCreative, "getVersionSDK"), 33);
}

TEST_F(JniCall, BooleanCountsOnlyWhenItsRawByteIsOne) {
    // Java can only hand back 0 or 1, so the raw byte is put in place of
    // the VM's answer just before it is converted.
    side::answer(kCreative, "isTablet", "true");
    // 2 and 255 must read as false, so the conversion compares with 1; a test for nonzero would
    // turn both into true.
    for (auto [raw, expected] : std::vector<std::pair<jboolean, bool>>{{0, false}, {1, true}, {2, false}, {255, false}}) {
        // jboolean is an unsigned char, so without the cast the trace would print a character and
        // not the number.
        SCOPED_TRACE(int(raw));
        Journal::instance().clear();
        seams::setNextRawBoolean(raw);
        EXPECT_EQ(callStaticBoolean(kCreative, "isTablet"), expected);
        EXPECT_EQ(Journal::instance().records("java").at(0).str("result"), expected ? "true" : "false");
    }
    EXPECT_TRUE(callStaticBoolean(kCreative, "isTablet"));   // the seam is used once
}

TEST_F(JniCall, TextsCrossIntactAndNullReadsEmpty) {
    struct Case {
        std::string in, out;
        int codePoints;
    };
    const std::vector<Case> cases = {
        {"plain", "plain", 5},
        {"Bahasa Indon\xC3\xA9sia", "Bahasa Indon\xC3\xA9sia", 16},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", 2},
        {"smile \xF0\x9F\x98\x80", "smile \xF0\x9F\x98\x80", 7},         // outside the basic plane
        {std::string("a\0b", 3), std::string("a\0b", 3), 3},            // modified UTF-8 would mangle this
        {"bad \xFF byte", "bad \xEF\xBF\xBD byte", 10},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Sends the text to Java and back, so two opposite conversion errors could cancel out
        // here.
        EXPECT_EQ(callStaticString(kProbe, "echo", {c.in}), c.out);
        // Java does the counting, which checks the way in by itself. The smiley is four bytes in
        // UTF-8 and two UTF-16 units but one code point, so "smile " plus it gives 7. The invalid
        // byte counts as one replacement character, giving 10.
        EXPECT_EQ(callStaticInt(kProbe, "codePoints", {c.in}), c.codePoints);
    }
    side::answerNull(kCreative, "getUUID");
    Journal::instance().clear();
    Result r = callStatic(kCreative, "getUUID", Kind::String);
    // A null string from Java is a real answer, so it reads as empty without being marked missing.
    EXPECT_FALSE(r.missing);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(Journal::instance().records("java").at(0).str("result"), "");
}

namespace {
// Atomic because the entry functions below count on Java threads, while the test thread reads.
std::atomic<int> g_entriesOnMain{0};
std::atomic<int> g_entryCalls{0};
std::vector<std::string> g_copied;   // touched on the main thread only
// Needs no lock, as it changes only inside posted work, which runs when the test thread drains the
// queue.
int g_successRuns = 0;

void JNICALL onVideoSuccess(JNIEnv*, jclass) {
    ++g_entryCalls;
    if (MainQueue::isMainThread()) ++g_entriesOnMain;
    MainQueue::post([] { ++g_successRuns; });
}

void JNICALL onCopied(JNIEnv* env, jclass, jstring path) {
    ++g_entryCalls;
    std::string copy = toUtf8(env, path);   // converted at once, on the Java thread
    // Captured by value: the work runs after this function has returned, when both the local
    // string and the jstring reference are gone.
    MainQueue::post([copy] { g_copied.push_back(copy); });
}
} // namespace

TEST_F(JniCall, EntryPointFromAJavaThreadHandsItsWorkToTheNextDrain) {
    // These are globals, so a repeated run in the same process would otherwise start with old
    // counts.
    g_entriesOnMain = 0;
    g_entryCalls = 0;
    g_copied.clear();
    g_successRuns = 0;
    ASSERT_TRUE(Jvm::registerNatives("com/kovralabs/library/AdMobRewardedVideoWrapper",
                                     {{"onVideoSuccess", "()V", reinterpret_cast<void*>(&onVideoSuccess)}}));
    ASSERT_TRUE(Jvm::registerNatives(kCreative, {{"onCopyFileToSDSuccess", "(Ljava/lang/String;)V",
                                                  reinterpret_cast<void*>(&onCopied)}}));

    ASSERT_TRUE(side::reportFromJava("com/kovralabs/library/AdMobRewardedVideoWrapper", "onVideoSuccess"));
    ASSERT_TRUE(side::reportFromJava(kCreative, "onCopyFileToSDSuccess", std::string("/tmp/shot \xC3\xA9.png")));
    ASSERT_TRUE(side::reportFromJava(kCreative, "onCopyFileToSDSuccess"));   // a null path
    // reportFromJava returns before the entry function is done, so the counts below mean nothing
    // until this wait is over.
    ASSERT_TRUE(side::awaitReports());

    EXPECT_EQ(g_entryCalls.load(), 3);
    EXPECT_EQ(g_entriesOnMain.load(), 0) << "the report should come on a Java thread";
    // One success and two copies. The number covers the whole queue, so nothing else may be
    // waiting in it.
    EXPECT_EQ(MainQueue::pending(), 3u);
    EXPECT_EQ(g_successRuns, 0);   // nothing runs before the drain
    MainQueue::drain();
    EXPECT_EQ(g_successRuns, 1);
    ASSERT_EQ(g_copied.size(), 2u);
    // The two copy reports run on separate Java threads, so either may come first.
    std::sort(g_copied.begin(), g_copied.end());
    // The null path was turned into an empty text, which sorts first.
    EXPECT_EQ(g_copied, (std::vector<std::string>{"", "/tmp/shot \xC3\xA9.png"}));
}

TEST_F(JniCall, ExportedEntryPointsResolveWithoutRegistration) {
    {
        std::lock_guard<std::mutex> lock(g_pingMutex);
        g_pings.clear();
    }
    EXPECT_TRUE(Jvm::processNativesLoaded());
    ASSERT_TRUE(side::reportFromJava(kProbe, "ping", std::string("hello")));
    ASSERT_TRUE(side::awaitReports());
    {
        std::lock_guard<std::mutex> lock(g_pingMutex);
        EXPECT_EQ(g_pings, std::vector<std::string>{"hello"});
    }

    // A native method with no code behind it fails on the Java side only.
    ASSERT_TRUE(side::reportFromJava(kProbe, "unbound"));
    // The report was accepted because the class declares the method. The link error comes up
    // later, on the Java thread, and can be read only after the wait.
    ASSERT_TRUE(side::awaitReports());
    EXPECT_NE(side::lastReportError().find("UnsatisfiedLinkError"), std::string::npos) << side::lastReportError();
    // An entry point that the class does not declare is refused at once.
    EXPECT_FALSE(side::reportFromJava(kCreative, "onNothing"));
}

namespace {
// Stand behind the native rows of the table, where the binding is tested and the functions are not
// called.
void JNICALL anyEntry(JNIEnv*, jclass) {}
void JNICALL anyTextEntry(JNIEnv*, jclass, jstring) {}

Args defaultArgs(const std::string& sig) {
    Args args;
    std::string codes = sig.substr(1, sig.find(')') - 1);
    for (size_t i = 0; i < codes.size(); ++i) {
        switch (codes[i]) {
            case 'Z': args.emplace_back(false); break;
            case 'I': args.emplace_back(1); break;
            case 'J': args.emplace_back(int64_t(1)); break;
            case 'F': args.emplace_back(1.0f); break;
            case 'D': args.emplace_back(1.0); break;
            case 'L': args.emplace_back("x"); i = codes.find(';', i); break;
        }
    }
    return args;
}

// Reads the letter after the closing bracket: "(I)F" gives Float. An object result is taken as
// String, and what has no case becomes Void, which the signature check also exposes.
Kind resultKind(const std::string& sig) {
    switch (sig[sig.find(')') + 1]) {
        case 'Z': return Kind::Boolean;
        case 'I': return Kind::Int;
        case 'J': return Kind::Long;
        case 'F': return Kind::Float;
        case 'D': return Kind::Double;
        case 'L': return Kind::String;
        default: return Kind::Void;
    }
}
} // namespace

TEST_F(JniCall, EveryMethodOfTheTableExistsWithItsSignature) {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/platform/java/methods.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int calls = 0, natives = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string kind, cls, method, sig;
        // Blank lines and rows with fewer than four fields fail to read and are passed over, as
        // are rows starting with '#'.
        if (!(row >> kind >> cls >> method >> sig) || kind[0] == '#') continue;
        SCOPED_TRACE(line);
        if (kind == "native") {
            // Native rows come in two shapes, no argument or one string, and the function must
            // match because Java would call it with those arguments.
            void* fn = sig == "()V" ? reinterpret_cast<void*>(&anyEntry) : reinterpret_cast<void*>(&anyTextEntry);
            // Registration succeeds only if the class declares a native method with this name and
            // signature, so no call is needed to check the row.
            EXPECT_TRUE(Jvm::registerNatives(cls, {{method, sig, fn}}));
            ++natives;
            continue;
        }
        side::clearRecorded();
        Args args = defaultArgs(sig);
        // Checked before the call, so a signature the helpers cannot rebuild stops here and does
        // not look like a missing Java method.
        ASSERT_EQ(signature(args, resultKind(sig)), sig);
        EXPECT_FALSE(callStatic(cls, method, resultKind(sig), args).missing);
        auto recorded = side::recorded();
        ASSERT_EQ(recorded.size(), 1u);
        EXPECT_EQ(recorded[0].sig, sig);
        ++calls;
    }
    EXPECT_EQ(natives, 27);   // every entry point the game exports has its declaration
    // A table without method rows would otherwise pass with nothing called.
    EXPECT_GT(calls, 0);
}

TEST_F(JniCall, ThreadsTheVmDidNotStartAreAttachedAndFindTheClasses) {
    side::answer(kGames, "getPlayerNameGPGS", "Ayu");
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // The lambda uses locals by reference, which holds because all threads are joined before
        // the test returns. Such a thread never returns into Java, so local references stay until
        // they are deleted or the thread detaches.
        threads.emplace_back([&] {
            // Many calls on one attached thread: no reference may pile up.
            for (int i = 0; i < 100; ++i)
                if (callStaticString(kGames, "getPlayerNameGPGS") == "Ayu") ++good;
        });
    }
    for (auto& th : threads) th.join();
    // 3 threads times 100 calls; one wrong or empty answer lowers the count.
    EXPECT_EQ(good.load(), 300);
}

TEST_F(JniCall, VmWarningsAreSeenByTheChecks) {
    // Guards the other cases' "no warning" check: a deliberate misuse must show.
    expectVmWarnings_ = true;
    JNIEnv* e = env();
    // The output also holds what the VM printed earlier, so the search at the end covers only the
    // text after this point.
    size_t before = Jvm::output().size();
    jclass c = findClass(e, kProbe);
    ASSERT_NE(c, nullptr);
    jmethodID twice = e->GetStaticMethodID(c, "twice", "(J)J");
    // The result is dropped on purpose. The call throws nothing; the VM's checking warns because
    // the next JNI function is called without asking whether it did.
    e->CallStaticLongMethod(c, twice, jlong(2));
    jclass other = e->FindClass("java/lang/String");   // without the exception check that JNI asks for
    e->ExceptionCheck();
    // Both references are deleted by hand, since this thread has no return into Java that would
    // free them.
    e->DeleteLocalRef(other);
    e->DeleteLocalRef(c);
    EXPECT_NE(Jvm::output().substr(before).find("WARNING"), std::string::npos);
}
