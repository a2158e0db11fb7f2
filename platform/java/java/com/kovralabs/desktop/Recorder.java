package com.kovralabs.desktop;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// Test mode: every call is recorded in order (class, method, signature,
// arguments as text) and answered with what the test set for the
// (class, method) pair, or for the exact signature when one was given.
final class Recorder {
    static final Object NULL_STRING = new Object();
    // Fields of one recorded call travel to native code as one text.
    static final char SEPARATOR = '\u001f';

    private static final class Answer {
        final String kind;   // "value", "null" or "throw"
        final String value;

        Answer(String kind, String value) {
            this.kind = kind;
            this.value = value;
        }
    }

    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, Answer> answers = new HashMap<>();

    private Recorder() {}

    static synchronized Object call(String cls, String method, String sig, Object[] args) {
        StringBuilder b = new StringBuilder();
        b.append(cls).append(SEPARATOR).append(method).append(SEPARATOR).append(sig);
        for (Object a : args) {
            b.append(SEPARATOR).append(a == null ? "" : String.valueOf(a));
        }
        calls.add(b.toString());

        Answer a = answers.get(cls + "." + method + sig);
        if (a == null) a = answers.get(cls + "." + method);
        if (a == null) return null;
        switch (a.kind) {
            case "null":
                return NULL_STRING;
            case "throw":
                throw new IllegalStateException(a.value);
            default:
                return a.value;
        }
    }

    static synchronized void answer(String cls, String method, String sig, String kind, String value) {
        answers.put(cls + "." + method + (sig == null ? "" : sig), new Answer(kind, value));
    }

    static synchronized void clearAnswers() { answers.clear(); }

    static synchronized int count() { return calls.size(); }

    static synchronized String entry(int i) {
        return i >= 0 && i < calls.size() ? calls.get(i) : "";
    }

    static synchronized void clear() { calls.clear(); }
}
