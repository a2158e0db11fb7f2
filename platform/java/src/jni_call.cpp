/*
 * Runs static Java methods for native code and turns their answers into plain C++ values. Each
 * wrapper goes through detail::invoke, which builds the signature, gets the thread's environment,
 * finds the class, lets callFound convert the arguments and make the call, and then journals the
 * result if asked. The VM pointer and the class loader are shared by all threads and are set
 * through detail::setVm and detail::setClassLoader. While the VM pointer is null, no call reaches
 * Java and the neutral value comes back.
 */
#include "eng/java/jni_call.h"

#include <atomic>
#include <charconv>
#include <mutex>

#include "eng/journal.h"
#include "eng/log.h"
#include "jni_internal.h"

namespace eng::jni {

namespace {

// Null means that no VM may be used. It is atomic because any calling thread reads it, and so does
// the clean-up of a thread that ends.
std::atomic<JavaVM*> g_vm{nullptr};
std::mutex g_loaderMutex;
// A local reference would be valid only on the thread that made it, while findClass uses the
// loader from any thread. The loader and its method ID are read and replaced together under
// g_loaderMutex.
jobject g_loader = nullptr;          // global reference
jmethodID g_loadClass = nullptr;
// Holds -1 when no raw byte waits. A jboolean is 0 to 255, so a stored byte can never look like
// -1.
std::atomic<int> g_nextRawBoolean{-1};

// Threads that we attached are detached when they end.
struct Attachment {
    // Set only by env() after it attached the thread itself. A thread that the VM already knew
    // keeps false and is not detached here.
    bool attached = false;
    ~Attachment() {
        // Once the VM pointer is cleared, a thread that ends later skips the detach instead of
        // calling into a VM that may be gone.
        JavaVM* vm = g_vm.load();
        if (attached && vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

// Gives the shortest text that reads back as the same value, whatever the locale. A float must be
// narrowed again first: 0.1f then prints as 0.1, not with the extra digits it shows as a double.
std::string floatText(double v, bool single) {
    char buf[64];
    auto res = single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v))
                      : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

// Class paths and method names reach JNI as modified UTF-8; ours are plain
// ASCII identifiers, so anything else is refused before it gets there.
bool validClassPath(const std::string& s) {
    // The path must use slashes and name a plain class: dots, array forms, a slash at either end
    // and an empty text are refused.
    if (s.empty() || s.front() == '/' || s.back() == '/') return false;
    char prev = 0;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '$' || c == '/';
        // The previous character is kept to catch an empty part: "a//b" is refused at its second
        // slash.
        if (!ok || (c == '/' && prev == '/')) return false;
        prev = c;
    }
    return true;
}

// Special names such as <init> are refused too, because of their angle brackets. callFound then
// reports the method as missing.
bool validMethodName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
        if (!ok) return false;
    }
    return true;
}

// Expects a code point that is no surrogate; utf16ToUtf8 replaces those first. The lead byte takes
// the top bits and each further byte six more: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

const char* typeCode(Kind k) {
    switch (k) {
        case Kind::Void: return "V";
        case Kind::Boolean: return "Z";
        case Kind::Int: return "I";
        case Kind::Long: return "J";
        case Kind::Float: return "F";
        case Kind::Double: return "D";
        case Kind::String: return "Ljava/lang/String;";
    }
    return "V";
}

// The C++ type of each argument decides which Java overload is looked up: an int and a string with
// a boolean result give "(ILjava/lang/String;)Z", while an int64_t in place of the int gives J and
// so another method.
std::string signature(const Args& args, Kind result) {
    std::string sig = "(";
    for (const Arg& a : args) sig += typeCode(a.kind());
    sig += ")";
    sig += typeCode(result);
    return sig;
}

// Strings are written without quotes, so the number 1 and the text "1" look the same here; the
// journalled signature tells them apart.
std::string Arg::toText() const {
    switch (kind_) {
        case Kind::Boolean: return b_ ? "true" : "false";
        case Kind::Int: return std::to_string(i_);
        case Kind::Long: return std::to_string(l_);
        case Kind::Float: return floatText(f_, true);
        case Kind::Double: return floatText(d_, false);
        case Kind::String: return s_;
        case Kind::Void: break;
    }
    return "";
}

// A neutral value reads like a real answer, for example "false", which is why the journal carries
// missing and threw beside it.
std::string Result::toText() const {
    switch (kind) {
        case Kind::Boolean: return boolean ? "true" : "false";
        case Kind::Int: return std::to_string(integer);
        case Kind::Long: return std::to_string(longValue);
        case Kind::Float: return floatText(floatValue, true);
        case Kind::Double: return floatText(doubleValue, false);
        case Kind::String: return text;
        case Kind::Void: break;
    }
    return "";
}

std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    // This is always enough room: no sequence gives more UTF-16 units than it has bytes, and four
    // bytes give at most two units.
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < n) {
        unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0;
        unsigned char lo = 0x80, hi = 0xBF;   // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; }
        else if (b >= 0xE0 && b <= 0xEF) {
            len = 3; cp = b & 0x0F;
            if (b == 0xE0) lo = 0xA0;           // no overlong forms
            if (b == 0xED) hi = 0x9F;           // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4; cp = b & 0x07;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;           // nothing above U+10FFFF
        }
        // Stray continuation bytes (80 to BF), C0 and C1, which could only start overlong forms,
        // and F5 to FF cannot begin a character. Each gives its own U+FFFD.
        if (len == 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Malformed: one U+FFFD for the longest valid beginning, then go on.
        size_t k = 1;
        bool ok = true;
        for (; k < static_cast<size_t>(len); ++k) {
            if (i + k >= n) { ok = false; break; }
            unsigned char c = byte(i + k);
            unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
            if (c < l || c > h) { ok = false; break; }
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Here k counts the bytes accepted so far, and the one that failed is read again as a
            // new beginning. E2 82 41 stops at k = 2 and gives one U+FFFD followed by "A". As k is
            // at least 1, the loop always moves on.
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            // The 20 bits left after the subtraction are split into two halves of ten. U+1F600
            // becomes F600, whose halves 3D and 200 give the pair D83D DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        // A high surrogate counts only with a low one right after it. The bound is tested first,
        // so a high surrogate at the very end falls through to the lone case.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;   // a lone surrogate
        }
        appendUtf8(out, c);
    }
    return out;
}

// The caller owns the new local reference. On failure the result is null with an exception
// pending, which the caller must clear before most other JNI calls.
jstring newString(JNIEnv* env, const std::string& utf8) {
    std::u16string u = utf8ToUtf16(utf8);
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

std::string toUtf8(JNIEnv* env, jstring s) {
    if (!env || !s) return "";
    jsize len = env->GetStringLength(s);
    std::u16string u(static_cast<size_t>(len), u'\0');
    // Copies into our own buffer, so there is nothing to release afterwards. The caller keeps its
    // reference to s.
    if (len > 0) env->GetStringRegion(s, 0, len, reinterpret_cast<jchar*>(u.data()));
    return utf16ToUtf8(u);
}

bool clearException(JNIEnv* env, const std::string& context) {
    if (!env || !env->ExceptionCheck()) return false;
    // The exception must be fetched before it is cleared, and cleared before the lookups below,
    // because JNI allows hardly any calls while one is pending.
    jthrowable ex = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "an exception";
    if (ex) {
        jclass throwable = env->FindClass("java/lang/Throwable");
        if (throwable) {
            jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
            if (toString) {
                auto s = static_cast<jstring>(env->CallObjectMethod(ex, toString));
                // toString is Java code and may throw as well. That second exception is dropped
                // and the general wording stays.
                if (env->ExceptionCheck()) {
                    env->ExceptionClear();
                } else {
                    text = toUtf8(env, s);
                }
                if (s) env->DeleteLocalRef(s);
            } else {
                env->ExceptionClear();
            }
            env->DeleteLocalRef(throwable);
        } else {
            env->ExceptionClear();
        }
        env->DeleteLocalRef(ex);
    }
    log("JNI: " + context + " threw " + text);
    return true;
}

JNIEnv* env() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* e = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_8);
    if (rc == JNI_OK) return e;
    // Only a detached thread is worth attaching; any other code, such as an unsupported version,
    // counts as having no VM.
    if (rc != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs attach{JNI_VERSION_1_8, const_cast<char*>("native caller"), nullptr};
    // As a daemon, so that an attached thread never holds the VM up.
    if (vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&e), &attach) != JNI_OK) return nullptr;
    // Marked only after a successful attach, so that the thread's end detaches exactly what was
    // attached here.
    t_attachment.attached = true;
    return e;
}

jclass findClass(JNIEnv* env, const std::string& cls) {
    if (!env || !validClassPath(cls)) return nullptr;
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        // Both values are copied and the lock is let go before loadClass runs, so Java code never
        // runs while this mutex is held.
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        loader = g_loader;
        loadClass = g_loadClass;
    }
    if (!loader) {
        jclass c = env->FindClass(cls.c_str());
        if (!c) env->ExceptionClear();
        return c;
    }
    // The app's loader sees the app's classes from any thread, also from
    // threads that the VM did not start.
    std::string dotted = cls;
    // loadClass expects the dotted name, unlike FindClass above: "com/a/B" becomes "com.a.B".
    for (char& ch : dotted)
        if (ch == '/') ch = '.';
    jstring name = newString(env, dotted);
    if (!name) {
        env->ExceptionClear();
        return nullptr;
    }
    auto c = static_cast<jclass>(env->CallObjectMethod(loader, loadClass, name));
    // A class that is not found arrives as an exception. It is cleared at once, because the
    // clean-up below and the caller go on using JNI.
    bool failed = env->ExceptionCheck();
    if (failed) env->ExceptionClear();
    env->DeleteLocalRef(name);
    if (failed) {
        if (c) env->DeleteLocalRef(c);
        return nullptr;
    }
    return c;
}

namespace seams {
// The byte is used up by the next boolean call on any thread that returns without an exception.
// That includes the controls of the Java side, which take the same path, so set it right before
// the call under test.
void setNextRawBoolean(jboolean raw) { g_nextRawBoolean.store(raw); }
} // namespace seams

namespace detail {

void setVm(JavaVM* vm) { g_vm.store(vm); }
JavaVM* vm() { return g_vm.load(); }

// Takes a reference that is already global. Passing null makes findClass fall back to FindClass.
void setClassLoader(jobject globalLoader, jmethodID loadClass) {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    g_loader = globalLoader;
    g_loadClass = loadClass;
}

namespace {

void record(const std::string& cls, const std::string& method, const std::string& sig, const Args& args,
            const Result& r) {
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (const Arg& a : args) texts.push_back(a.toText());
    std::vector<Journal::Field> fields{{"class", cls},
                                       {"method", method},
                                       {"sig", sig},
                                       {"args", std::move(texts)},
                                       {"result", r.toText()},
                                       {"missing", r.missing}};
    // The field appears only when the method threw, so its absence means that it did not.
    if (r.threw) fields.emplace_back("threw", true);
    journal("java", std::move(fields));
}

// Runs the call once the class is in hand; false when the method is missing.
bool callFound(JNIEnv* e, jclass c, const std::string& cls, const std::string& method, const std::string& sig,
               Kind kind, const Args& args, Result& r) {
    if (!validMethodName(method)) return false;
    // This lookup also initialises the class, so a static initialiser that throws ends up here as
    // a missing method. Either way an exception is pending and must be cleared.
    jmethodID id = e->GetStaticMethodID(c, method.c_str(), sig.c_str());
    if (!id) {
        e->ExceptionClear();
        return false;
    }
    // A jvalue is a union without a type tag, and the VM reads each one by the signature. The
    // member filled below must therefore match the code that typeCode gave for that argument.
    std::vector<jvalue> values(args.size());
    std::vector<jstring> strings;
    for (size_t i = 0; i < args.size(); ++i) {
        const Arg& a = args[i];
        switch (a.kind()) {
            case Kind::Boolean: values[i].z = a.boolean() ? JNI_TRUE : JNI_FALSE; break;
            case Kind::Int: values[i].i = a.integer(); break;
            case Kind::Long: values[i].j = a.longValue(); break;
            case Kind::Float: values[i].f = a.floatValue(); break;
            case Kind::Double: values[i].d = a.doubleValue(); break;
            case Kind::String: {
                jstring s = newString(e, a.text());
                if (!s) e->ExceptionClear();   // out of memory: the method gets null
                values[i].l = s;
                strings.push_back(s);
                break;
            }
            case Kind::Void: values[i].j = 0; break;
        }
    }
    const std::string context = cls + "." + method + " " + sig;
    const jvalue* v = values.empty() ? nullptr : values.data();
    jboolean raw = JNI_FALSE;
    jstring str = nullptr;
    switch (kind) {
        case Kind::Void: e->CallStaticVoidMethodA(c, id, v); break;
        case Kind::Boolean: raw = e->CallStaticBooleanMethodA(c, id, v); break;
        case Kind::Int: r.integer = e->CallStaticIntMethodA(c, id, v); break;
        case Kind::Long: r.longValue = e->CallStaticLongMethodA(c, id, v); break;
        case Kind::Float: r.floatValue = e->CallStaticFloatMethodA(c, id, v); break;
        case Kind::Double: r.doubleValue = e->CallStaticDoubleMethodA(c, id, v); break;
        case Kind::String: str = static_cast<jstring>(e->CallStaticObjectMethodA(c, id, v)); break;
    }
    // This comes before any other use of the answer, because after an exception the returned value
    // means nothing. Resetting the Result brings back the neutral value, and missing stays false
    // since the method was found.
    if (clearException(e, context)) {
        r = Result{};
        r.kind = kind;
        r.threw = true;
        if (str) e->DeleteLocalRef(str);
    } else {
        if (kind == Kind::Boolean) {
            // Reading and disarming are one atomic step, so two threads cannot both take the same
            // byte.
            int seam = g_nextRawBoolean.exchange(-1);
            if (seam >= 0) raw = static_cast<jboolean>(seam);
            r.boolean = fromJavaBoolean(raw);
        }
        if (kind == Kind::String) {
            r.text = toUtf8(e, str);   // null reads as the empty text
            if (str) e->DeleteLocalRef(str);
        }
    }
    // Null entries are strings that could not be made; the call itself went ahead with null in
    // their place.
    for (jstring s : strings)
        if (s) e->DeleteLocalRef(s);
    return true;
}

} // namespace

Result invoke(const std::string& cls, const std::string& method, Kind kind, const Args& args, bool journalled) {
    // Built before anything can fail, so that the log lines and the journal can name the signature
    // even when no VM runs.
    const std::string sig = signature(args, kind);
    Result r;
    r.kind = kind;
    JNIEnv* e = env();
    if (!e) {
        r.missing = true;
        if (journalled) {
            log("JNI: no Java VM: " + cls + "." + method + " " + sig + " not called");
            record(cls, method, sig, args, r);
        }
        return r;
    }
    // A frame of our own, so that no reference outlives the call even on
    // a thread that never returns to Java (the main thread).
    if (e->PushLocalFrame(static_cast<jint>(args.size()) + 8) != 0) {
        // A failed push leaves an exception pending and makes no frame, so this path must return
        // without popping one.
        clearException(e, cls + "." + method + " " + sig);
        r.missing = true;
        if (journalled) record(cls, method, sig, args, r);
        return r;
    }
    // The frame is open from here on, so each path below has to reach PopLocalFrame.
    jclass c = findClass(e, cls);
    if (!c) {
        r.missing = true;
        // Logged for calls that are not journalled too, as a missing class or method is then the
        // only trace of the failure.
        log("JNI: no static method " + cls + "." + method + " " + sig + " (class not found)");
    } else {
        if (!callFound(e, c, cls, method, sig, kind, args, r)) {
            r.missing = true;
            log("JNI: no static method " + cls + "." + method + " " + sig + " (method not found)");
        }
        e->DeleteLocalRef(c);
    }
    // Nothing has to be carried out of the frame, because a string answer was already copied into
    // the Result.
    e->PopLocalFrame(nullptr);
    if (journalled) record(cls, method, sig, args, r);
    return r;
}

} // namespace detail

// Use this form when the caller must tell a real answer from a failed call. The typed wrappers
// below return the value alone, so a false or 0 from them may also mean missing or threw.
Result callStatic(const std::string& cls, const std::string& method, Kind result, const Args& args) {
    return detail::invoke(cls, method, result, args, true);
}

void callStaticVoid(const std::string& cls, const std::string& method, const Args& args) {
    detail::invoke(cls, method, Kind::Void, args, true);
}
bool callStaticBoolean(const std::string& cls, const std::string& method, const Args& args) {
    return detail::invoke(cls, method, Kind::Boolean, args, true).boolean;
}
int callStaticInt(const std::string& cls, const std::string& method, const Args& args) {
    return detail::invoke(cls, method, Kind::Int, args, true).integer;
}
int64_t callStaticLong(const std::string& cls, const std::string& method, const Args& args) {
    return detail::invoke(cls, method, Kind::Long, args, true).longValue;
}
float callStaticFloat(const std::string& cls, const std::string& method, const Args& args) {
    return detail::invoke(cls, method, Kind::Float, args, true).floatValue;
}
double callStaticDouble(const std::string& cls, const std::string& method, const Args& args) {
    return detail::invoke(cls, method, Kind::Double, args, true).doubleValue;
}
std::string callStaticString(const std::string& cls, const std::string& method, const Args& args) {
    return detail::invoke(cls, method, Kind::String, args, true).text;
}

} // namespace eng::jni
