#pragma once
// The Java VM inside the process, with the desktop Java side's jar on its
// class path. It starts at most once per process (a VM cannot be started
// again); when it cannot start, or is asked not to (configuration
// "java.enabled" = "0", or disable()), every Java call is missing and
// answers its neutral value.
#include <jni.h>

#include <string>
#include <vector>

namespace eng::jni {

struct JvmOptions {
    std::vector<std::string> options;  // VM options, e.g. "-Xcheck:jni"
    std::string classPath;             // empty: configuration "java.classpath", else the built jar
    std::string libjvm;                // empty: configuration "java.libjvm", else the build's JDK
    bool testMode = false;             // the Java side records calls and answers what tests set
    std::string writableDir;           // where the desktop stand-ins write (analytics, pictures)
    std::string assetsDir;             // where they look for sounds
};

struct NativeMethod {
    std::string name;
    std::string signature;
    void* function;
};

class Jvm {
public:
    // Starts the VM on the calling thread, which becomes the thread whose
    // class loader every other thread uses. False (one log line) when the
    // VM is disabled or cannot start; a later call answers as the first did.
    static bool start(const JvmOptions& options = {});
    // No VM for this process: a later start() refuses.
    static void disable();
    // Ends the Java side for good; runs by itself at exit, before the
    // statics that existed at start() go away. Reports still waiting are
    // dropped, one inside native code is waited for; then, when this
    // process made the VM on this thread and no other thread keeps it, the
    // VM is destroyed so that its own threads stop too. Afterwards every
    // call answers as without a VM and start() answers false; a thread that
    // is inside a Java call at that moment does not come back from it, so
    // call it only once nothing else talks to Java.
    static void shutdown();
    static bool available();
    static JavaVM* vm();

    // What the VM itself printed (its warnings, also those of -Xcheck:jni),
    // captured since start; it still goes to the usual output as well.
    static std::string output();

    // Binds native functions to native methods that the class declares.
    // False (one log line) when the class or one of the methods is missing.
    static bool registerNatives(const std::string& cls, const std::vector<NativeMethod>& methods);

    // Whether the VM found the process's own native code as a built-in
    // library, so that exported Java_... functions resolve without
    // registration (the executable must export its symbols; linking
    // eng_java arranges that).
    static bool processNativesLoaded();

    // The class path of the jar the build made.
    static std::string builtJar();
};

} // namespace eng::jni
