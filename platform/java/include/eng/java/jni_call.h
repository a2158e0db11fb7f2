#pragma once
// Calling static Java methods from native code. A call names the class
// path ("com/kovralabs/..."), the method and its arguments; the signature
// is built from the argument kinds and the result kind. Every call looks
// the class (through the app's class loader) and the method up again, on
// the calling thread's JNI environment (a thread the VM did not start is
// attached, and detached when it ends). A missing class or method logs one
// line naming class, method and signature and answers the neutral value
// (false, 0, 0.0, empty text), as does every call when no VM runs. A Java
// exception thrown by the method is logged and cleared. Each call is
// journalled as ev "java" with class, method, sig, args, result, missing.
#include <jni.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng::jni {

enum class Kind { Void, Boolean, Int, Long, Float, Double, String };

// JNI type code of a kind: "V", "Z", "I", "J", "F", "D", "Ljava/lang/String;".
const char* typeCode(Kind k);

// One argument of a call.
class Arg {
public:
    Arg(bool v) : kind_(Kind::Boolean), b_(v) {}
    Arg(int v) : kind_(Kind::Int), i_(v) {}
    Arg(int64_t v) : kind_(Kind::Long), l_(v) {}
    Arg(float v) : kind_(Kind::Float), f_(v) {}
    Arg(double v) : kind_(Kind::Double), d_(v) {}
    Arg(const char* v) : kind_(Kind::String), s_(v ? v : "") {}
    Arg(std::string v) : kind_(Kind::String), s_(std::move(v)) {}
    Arg(std::string_view v) : kind_(Kind::String), s_(v) {}

    Kind kind() const { return kind_; }
    bool boolean() const { return b_; }
    int integer() const { return i_; }
    int64_t longValue() const { return l_; }
    float floatValue() const { return f_; }
    double doubleValue() const { return d_; }
    const std::string& text() const { return s_; }
    std::string toText() const;   // the journal's form

private:
    Kind kind_;
    bool b_ = false;
    int i_ = 0;
    int64_t l_ = 0;
    float f_ = 0.0f;
    double d_ = 0.0;
    std::string s_;
};

using Args = std::vector<Arg>;

// "(" + the argument codes in order + ")" + the result code.
std::string signature(const Args& args, Kind result);

// The answer of one call; the neutral value of its kind when missing.
struct Result {
    Kind kind = Kind::Void;
    bool missing = false;   // no VM, or the class or method was not found
    bool threw = false;     // the method threw (logged and cleared)
    bool boolean = false;
    int integer = 0;
    int64_t longValue = 0;
    float floatValue = 0.0f;
    double doubleValue = 0.0;
    std::string text;
    std::string toText() const;   // the journal's form
};

Result callStatic(const std::string& cls, const std::string& method, Kind result, const Args& args = {});

void callStaticVoid(const std::string& cls, const std::string& method, const Args& args = {});
bool callStaticBoolean(const std::string& cls, const std::string& method, const Args& args = {});
int callStaticInt(const std::string& cls, const std::string& method, const Args& args = {});
int64_t callStaticLong(const std::string& cls, const std::string& method, const Args& args = {});
float callStaticFloat(const std::string& cls, const std::string& method, const Args& args = {});
double callStaticDouble(const std::string& cls, const std::string& method, const Args& args = {});
std::string callStaticString(const std::string& cls, const std::string& method, const Args& args = {});

// A Java boolean counts only when its raw byte is exactly 1.
inline bool fromJavaBoolean(jboolean raw) { return raw == 1; }

// The calling thread's environment, attaching the thread when the VM did
// not start it; nullptr when no VM runs.
JNIEnv* env();

// The class through the app's class loader, as a new local reference;
// nullptr (the exception cleared, nothing logged) when it cannot be found.
jclass findClass(JNIEnv* env, const std::string& cls);

// Java strings built from UTF-16, so that any UTF-8 text (also one with a
// NUL or characters outside the basic plane) arrives unchanged; malformed
// UTF-8 becomes U+FFFD. A null jstring reads as the empty text.
jstring newString(JNIEnv* env, const std::string& utf8);
std::string toUtf8(JNIEnv* env, jstring s);
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// Logs and clears a pending exception: one line "JNI: <context> threw <text>".
// True when there was one.
bool clearException(JNIEnv* env, const std::string& context);

namespace seams {
// The next boolean call that reaches Java reads this raw byte instead of
// the VM's answer: Java itself can only give 0 or 1.
void setNextRawBoolean(jboolean raw);
} // namespace seams

} // namespace eng::jni
