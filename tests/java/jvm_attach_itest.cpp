// The VM in the process takes no attach requests: it opens no attach socket
// in the temporary folder (one a crash would leave behind, and one through
// which any process of the same user could load code into this one).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "eng/java/jni_call.h"
#include "jvm_fixture.h"

namespace {

// The VM's own value of a flag, read through its diagnostic management bean.
std::string vmFlag(JNIEnv* e, const char* name) {
    auto failed = [e] {
        if (!e->ExceptionCheck()) return false;
        e->ExceptionDescribe();
        e->ExceptionClear();
        return true;
    };
    jclass factory = e->FindClass("java/lang/management/ManagementFactory");
    if (failed() || !factory) return "no ManagementFactory";
    jclass beanClass = e->FindClass("com/sun/management/HotSpotDiagnosticMXBean");
    if (failed() || !beanClass) return "no HotSpotDiagnosticMXBean";
    jmethodID platformBean = e->GetStaticMethodID(factory, "getPlatformMXBean",
                                                  "(Ljava/lang/Class;)Ljava/lang/management/PlatformManagedObject;");
    if (failed()) return "no getPlatformMXBean";
    jobject bean = e->CallStaticObjectMethod(factory, platformBean, beanClass);
    if (failed() || !bean) return "no diagnostic bean";
    jmethodID getOption =
        e->GetMethodID(beanClass, "getVMOption", "(Ljava/lang/String;)Lcom/sun/management/VMOption;");
    if (failed()) return "no getVMOption";
    jstring flag = e->NewStringUTF(name);
    jobject option = e->CallObjectMethod(bean, getOption, flag);
    if (failed() || !option) return "no such flag";
    jclass optionClass = e->GetObjectClass(option);
    jmethodID getValue = e->GetMethodID(optionClass, "getValue", "()Ljava/lang/String;");
    if (failed()) return "no getValue";
    auto value = static_cast<jstring>(e->CallObjectMethod(option, getValue));
    if (failed()) return "getValue threw";
    std::string out = eng::jni::toUtf8(e, value);
    for (jobject o : {static_cast<jobject>(factory), static_cast<jobject>(beanClass), bean,
                      static_cast<jobject>(flag), option, static_cast<jobject>(optionClass),
                      static_cast<jobject>(value)})
        e->DeleteLocalRef(o);
    return out;
}

using JvmAttach = kvtest::JvmTest;

TEST_F(JvmAttach, MechanismIsOffAndNoSocketIsLeftInTheTemporaryFolder) {
    JNIEnv* e = eng::jni::env();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(vmFlag(e, "DisableAttachMechanism"), "true");
    ASSERT_FALSE(e->ExceptionCheck());
    // The VM's own folder for it is /tmp, whatever TMPDIR says.
    const std::string pid = std::to_string(getpid());
    for (const std::string& path : {"/tmp/.java_pid" + pid, "/tmp/.attach_pid" + pid})
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
}

} // namespace
