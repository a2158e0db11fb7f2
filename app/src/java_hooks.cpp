#include "java_hooks.h"

#include "eng/files.h"
#include "eng/java/java_side.h"
#include "eng/java/jvm.h"

namespace app {

bool startJava(const eng::sdl::RunOptions&) {
    eng::jni::JvmOptions o;
    o.writableDir = eng::Files::writablePath();
    o.assetsDir = eng::Files::assetsRoot();
    return eng::jni::Jvm::start(o);
}

void disableJava() { eng::jni::Jvm::disable(); }

bool reportEntry(const std::string& cls, const std::string& method, const std::optional<std::string>& text,
                 std::string& error) {
    namespace side = eng::jni::side;
    if (!eng::jni::Jvm::available()) {
        error = "no Java side in this run";
        return false;
    }
    if (!side::reportFromJava(cls, method, text)) {
        error = side::lastReportError();
        if (error.empty()) error = cls + " declares no native method " + method;
        return false;
    }
    // Wait until the entry point has returned, so that what it handed to
    // the main thread runs in the next frame, the same in every run.
    if (!side::awaitReports()) {
        error = "the Java side did not come back in time";
        return false;
    }
    return true;
}

} // namespace app
