#include "eng/java/jvm.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "eng/background_work.h"
#include "eng/config.h"
#include "eng/java/jni_call.h"
#include "eng/journal.h"
#include "eng/log.h"
#include "jni_internal.h"

#ifndef KV_JAVA_JAR
#define KV_JAVA_JAR ""
#endif
#ifndef KV_LIBJVM
#define KV_LIBJVM "libjvm.so"
#endif

// The VM finds the process's own native code as a built-in library (a
// statically linked JNI library) when the executable defines this and
// exports its symbols: the Java side's loader then resolves every exported
// Java_... function of the process by name.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_kvnative(JavaVM*, void*) { return JNI_VERSION_1_8; }

namespace eng::jni {

namespace {

enum class State { NotTried, Running, Failed, Ended };

std::mutex g_startMutex;
State g_state = State::NotTried;
bool g_disabled = false;
bool g_processNatives = false;
bool g_sideLoaded = false;        // our Java side's classes are on the class path
bool g_created = false;           // this process made the VM (so it may end it)
std::thread::id g_startThread;
pid_t g_startPid = 0;

// Long enough for any report that is inside native code to return.
constexpr int kStopReportsMs = 2000;

// The VM's own threads print until the process is gone, also while the
// statics go away at exit, so what they print lands in an object that is
// never destroyed.
struct Output {
    std::mutex mutex;
    std::string text;
};
Output& vmOutput() {
    static Output* const o = new Output;
    return *o;
}
constexpr size_t kOutputCap = 1 << 20;

const char* const kHostClass = "com/kovralabs/desktop/Host";

// The VM's own messages (warnings of -Xcheck:jni among them) pass here:
// kept for tests, and printed where the VM would have printed them.
jint JNICALL captureOutput(FILE* fp, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string text;
    if (n >= static_cast<int>(sizeof small)) {
        std::string big(static_cast<size_t>(n) + 1, '\0');
        va_list again;
        va_copy(again, args);
        std::vsnprintf(big.data(), big.size(), format, again);
        va_end(again);
        big.resize(static_cast<size_t>(n));
        text = std::move(big);
    } else if (n > 0) {
        text.assign(small, static_cast<size_t>(n));
    }
    {
        Output& o = vmOutput();
        std::lock_guard<std::mutex> lock(o.mutex);
        if (o.text.size() < kOutputCap) o.text += text;
    }
    return std::vfprintf(fp ? fp : stdout, format, args);
}

std::string pick(const std::string& given, const char* configKey, const std::string& built) {
    if (!given.empty()) return given;
    std::string configured = Config::get(configKey, "");
    return configured.empty() ? built : configured;
}

// Our own Java side is told its settings once it runs; the values are
// never logged.
void configureSide(const JvmOptions& options) {
    auto set = [](const std::string& key, const std::string& value) {
        detail::invoke(kHostClass, "configure", Kind::Void, {key, value}, false);
    };
    set("app.package", Config::get("app.package", "com.kovralabs.quopalindo"));
    set("app.version", Config::get("app.version", "1.0.0"));
    for (const char* key : {"java.banner", "java.interstitial", "java.video", "java.internet", "java.tablet",
                            "java.capability", "java.delay"}) {
        if (Config::has(key)) set(key, Config::get(key));
    }
    if (!options.writableDir.empty()) set("dir.writable", options.writableDir);
    if (!options.assetsDir.empty()) set("dir.assets", options.assetsDir);
    detail::invoke(kHostClass, "setTestMode", Kind::Void, {options.testMode}, false);
}

// The loader of our Java side's classes, or the system loader when the
// jar is missing; kept as a global reference for every thread.
void cacheClassLoader(JNIEnv* e) {
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    if (!loaderClass) {
        e->ExceptionClear();
        return;
    }
    jmethodID loadClass = e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
    jobject loader = nullptr;
    jclass host = e->FindClass(kHostClass);
    if (host) {
        jclass classClass = e->FindClass("java/lang/Class");
        jmethodID getLoader = e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loader = e->CallObjectMethod(host, getLoader);
        clearException(e, "Class.getClassLoader");
        e->DeleteLocalRef(classClass);
        e->DeleteLocalRef(host);
        g_sideLoaded = true;
    } else {
        e->ExceptionClear();
        log("JNI: the desktop Java side is not on the class path");
        jmethodID system = e->GetStaticMethodID(loaderClass, "getSystemClassLoader", "()Ljava/lang/ClassLoader;");
        loader = e->CallStaticObjectMethod(loaderClass, system);
        clearException(e, "ClassLoader.getSystemClassLoader");
    }
    if (loader && loadClass) {
        detail::setClassLoader(e->NewGlobalRef(loader), loadClass);
    }
    if (loader) e->DeleteLocalRef(loader);
    e->DeleteLocalRef(loaderClass);
}

// The Java side's reports that come later from its own threads count as
// background work from their start to their end.
void JNICALL reportInFlight(JNIEnv*, jclass, jboolean begin) {
    if (begin) BackgroundWork::begin();
    else BackgroundWork::end();
}

bool startLocked(const JvmOptions& options) {
    if (g_disabled || Config::get("java.enabled", "1") == "0") {
        log("JNI: the Java side is disabled; every Java call answers its neutral value");
        return false;
    }
    const std::string lib = pick(options.libjvm, "java.libjvm", KV_LIBJVM);
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        log(std::string("JNI: no Java VM: cannot load ") + lib + " (" + (why ? why : "unknown") + ")");
        return false;
    }
    using GetCreated = jint(JNICALL*)(JavaVM**, jsize, jsize*);
    using Create = jint(JNICALL*)(JavaVM**, void**, void*);
    auto getCreated = reinterpret_cast<GetCreated>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<Create>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create || !getCreated) {
        log("JNI: no Java VM: " + lib + " offers no JNI_CreateJavaVM");
        return false;
    }

    JavaVM* vm = nullptr;
    JNIEnv* e = nullptr;
    jsize count = 0;
    if (getCreated(&vm, 1, &count) == JNI_OK && count > 0) {
        // Someone in the process made one already: a VM cannot be made twice.
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&e), nullptr) != JNI_OK) {
            log("JNI: no Java VM: cannot attach to the running VM");
            return false;
        }
    } else {
        std::vector<std::string> texts;
        texts.push_back("-Djava.class.path=" + pick(options.classPath, "java.classpath", KV_JAVA_JAR));
        texts.push_back("-Djava.awt.headless=true");
        texts.push_back("-Xrs");   // the VM leaves the process's signals (Ctrl-C...) alone
        // No attach socket in the temporary folder: it would outlive a crash
        // and let any process of the same user into this one.
        texts.push_back("-XX:+DisableAttachMechanism");
        for (const std::string& o : options.options) texts.push_back(o);
        std::vector<JavaVMOption> vmOptions;
        for (const std::string& t : texts) vmOptions.push_back({const_cast<char*>(t.c_str()), nullptr});
        vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)});
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(vmOptions.size());
        args.options = vmOptions.data();
        args.ignoreUnrecognized = JNI_FALSE;
        jint rc = create(&vm, reinterpret_cast<void**>(&e), &args);
        if (rc != JNI_OK) {
            log("JNI: no Java VM: it could not be started (error " + std::to_string(rc) + ")");
            return false;
        }
        g_created = true;
    }
    g_startThread = std::this_thread::get_id();
    g_startPid = getpid();

    cacheClassLoader(e);
    detail::setVm(vm);
    configureSide(options);
    g_processNatives = detail::invoke(kHostClass, "loadProcessNatives", Kind::Boolean, {}, false).boolean;
    if (g_sideLoaded)
        Jvm::registerNatives(kHostClass, {{"backgroundWork", "(Z)V", reinterpret_cast<void*>(&reportInFlight)}});

    // At exit the Java side must stop before the process's statics go: a
    // report thread would call native code whose objects are gone, and the
    // VM's own threads would read the VM's statics (its signal checks among
    // them) while the library tears them down. Exit handlers run in reverse
    // order, so everything made before this line (the journal too) is still
    // there when the shutdown runs.
    Journal::instance();
    std::atexit([] { Jvm::shutdown(); });
    return true;
}

} // namespace

bool Jvm::start(const JvmOptions& options) {
    std::lock_guard<std::mutex> lock(g_startMutex);
    if (g_state == State::NotTried) g_state = startLocked(options) ? State::Running : State::Failed;
    return g_state == State::Running;
}

void Jvm::disable() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    g_disabled = true;
}

void Jvm::shutdown() {
    {
        std::lock_guard<std::mutex> lock(g_startMutex);
        if (g_state != State::Running) {
            if (g_state == State::NotTried) g_state = State::Ended;
            return;
        }
        g_state = State::Ended;
    }
    JavaVM* vm = detail::vm();
    // A forked child has the VM's memory but none of its threads: no call
    // into it could return.
    const bool sameProcess = getpid() == g_startPid;
    bool destroy = sameProcess && g_created && std::this_thread::get_id() == g_startThread;
    if (sameProcess && g_sideLoaded) {
        if (!detail::invoke(kHostClass, "stopReports", Kind::Boolean, {kStopReportsMs, true}, false).boolean)
            log("JNI: a report of the Java side was still in native code at shutdown");
        // The VM waits for every thread that is not a daemon before it ends;
        // better leave it running than hang the exit.
        if (destroy && detail::invoke(kHostClass, "othersHoldTheVm", Kind::Boolean, {}, false).boolean) {
            log("JNI: a Java thread still runs at shutdown; the VM is left running");
            destroy = false;
        }
    }
    // From here every call answers as without a VM, also on threads that
    // were attached (they no longer detach).
    detail::setVm(nullptr);
    detail::setClassLoader(nullptr, nullptr);
    if (destroy) {
        jint rc = vm->DestroyJavaVM();
        if (rc != JNI_OK) log("JNI: the Java VM did not end cleanly (error " + std::to_string(rc) + ")");
    }
}

bool Jvm::available() { return detail::vm() != nullptr; }

JavaVM* Jvm::vm() { return detail::vm(); }

std::string Jvm::output() {
    Output& o = vmOutput();
    std::lock_guard<std::mutex> lock(o.mutex);
    return o.text;
}

bool Jvm::processNativesLoaded() {
    std::lock_guard<std::mutex> lock(g_startMutex);
    return g_processNatives;
}

std::string Jvm::builtJar() { return KV_JAVA_JAR; }

bool Jvm::registerNatives(const std::string& cls, const std::vector<NativeMethod>& methods) {
    JNIEnv* e = env();
    if (!e) {
        log("JNI: no Java VM: natives of " + cls + " not registered");
        return false;
    }
    jclass c = findClass(e, cls);
    if (!c) {
        log("JNI: cannot register natives: class " + cls + " not found");
        return false;
    }
    std::vector<JNINativeMethod> table;
    for (const NativeMethod& m : methods)
        table.push_back({const_cast<char*>(m.name.c_str()), const_cast<char*>(m.signature.c_str()), m.function});
    jint rc = e->RegisterNatives(c, table.data(), static_cast<jint>(table.size()));
    bool ok = rc == JNI_OK;
    if (!ok) {
        e->ExceptionClear();
        std::string names;
        for (const NativeMethod& m : methods) names += (names.empty() ? "" : ", ") + m.name + " " + m.signature;
        log("JNI: cannot register natives on " + cls + ": " + names);
    }
    e->DeleteLocalRef(c);
    return ok;
}

} // namespace eng::jni
