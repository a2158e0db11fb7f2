#pragma once
// Screens and actions reported to the analytics service behind the app's
// Java side: each operation is one static Java call, sent at once. A
// report the Java side cannot take is logged by the JNI support and lost.
#include <string>

class KovraAnalytics {
public:
    static void logScreen(const char* screen);
    static void logAction(const char* category, const char* action);
    static void logEvent(std::string name);
    // Values the Java side attaches to its later events.
    static void addEvent(std::string key, std::string value);
    static void addEvent(std::string key, int value);
};
