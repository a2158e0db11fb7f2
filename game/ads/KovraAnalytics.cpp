/*
 * Forwards screen, action and value reports to static void methods of one Java class, found by
 * name at run time.
 */
#include "ads/KovraAnalytics.h"

#include <utility>

#include "eng/java/jni_call.h"

namespace {
// Slashes, not dots, as JNI writes class names.
const char* const kFirebase = "com/kovralabs/library/FirebaseWrapper";
}

void KovraAnalytics::logScreen(const char* screen) { eng::jni::callStaticVoid(kFirebase, "logScreen", {screen}); }

void KovraAnalytics::logAction(const char* category, const char* action) {
    eng::jni::callStaticVoid(kFirebase, "logEvent", {category, action});
}

void KovraAnalytics::logEvent(std::string name) { eng::jni::callStaticVoid(kFirebase, "logCustom", {std::move(name)}); }

void KovraAnalytics::addEvent(std::string key, std::string value) {
    eng::jni::callStaticVoid(kFirebase, "addToBundle", {std::move(key), std::move(value)});
}

// The Java method name is the same as for text, but the value is handed over as a number.
void KovraAnalytics::addEvent(std::string key, int value) {
    eng::jni::callStaticVoid(kFirebase, "addToBundle", {std::move(key), value});
}
