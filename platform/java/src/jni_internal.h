#pragma once
// Shared between the call support, the VM host and the Java side's controls.
#include <jni.h>

#include <string>

#include "eng/java/jni_call.h"

namespace eng::jni::detail {

// The one call path. With journalled = false the call steers our own Java
// side: no journal record, and no log line when no VM runs.
Result invoke(const std::string& cls, const std::string& method, Kind result, const Args& args,
              bool journalled);

// Set by the host once the VM runs (nullptr before).
void setVm(JavaVM* vm);
JavaVM* vm();
// The app's class loader and its loadClass method, cached by the host on
// the thread that started the VM (a global reference).
void setClassLoader(jobject globalLoader, jmethodID loadClass);

} // namespace eng::jni::detail
