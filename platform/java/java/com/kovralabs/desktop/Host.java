package com.kovralabs.desktop;

import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ConcurrentHashMap;

// What native code uses to run the desktop Java side: configuration, the
// test-mode switch and recorder, and reports sent through a native entry
// point from a Java thread (the desktop stand-ins and the runner's
// scripts both use that).
public final class Host {
    // The native code of the process is a built-in library of this name:
    // the executable defines JNI_OnLoad_kvnative and exports its symbols, so
    // the VM finds the Java_... entry points in the process itself.
    static final String NATIVE_LIBRARY = "kvnative";

    private static final ConcurrentHashMap<String, String> settings = new ConcurrentHashMap<>();
    // Reports still running or waiting for their delay; each takes itself
    // out when it ends. Guarded by itself, as is `closed`.
    private static final List<Thread> reporters = new ArrayList<>();
    private static boolean closed = false;
    private static volatile String lastReportError = "";

    private Host() {}

    public static void configure(String key, String value) {
        if (key == null) return;
        if (value == null) settings.remove(key);
        else settings.put(key, value);
    }

    static String setting(String key, String fallback) {
        String v = settings.get(key);
        return v == null ? fallback : v;
    }

    static int intSetting(String key, int fallback) {
        try {
            return Integer.parseInt(setting(key, Integer.toString(fallback)).trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    public static void setTestMode(boolean on) { Side.setTestMode(on); }

    public static void answer(String cls, String method, String sig, String kind, String value) {
        Recorder.answer(cls, method, sig == null || sig.isEmpty() ? null : sig, kind, value);
    }

    public static void clearAnswers() { Recorder.clearAnswers(); }

    public static int recordedCount() { return Recorder.count(); }

    public static String recordedEntry(int i) { return Recorder.entry(i); }

    public static void clearRecorded() { Recorder.clear(); }

    // Loads the process's own native code as a built-in library; false when
    // the executable does not offer it (entry points must then be
    // registered by native code).
    public static boolean loadProcessNatives() {
        try {
            System.loadLibrary(NATIVE_LIBRARY);
            return true;
        } catch (UnsatisfiedLinkError | SecurityException e) {
            return false;
        }
    }

    // Calls the native entry point cls.method (class path with '/') from a
    // new Java thread after delayMs. With hasArg the text goes to an entry
    // point that takes a String; without, such an entry point gets null.
    // False when the class declares no such native method.
    public static boolean report(String cls, String method, String arg, boolean hasArg, int delayMs) {
        return start(cls, method, arg, hasArg, delayMs) != null;
    }

    static Thread start(String cls, String method, String arg, boolean hasArg, int delayMs) {
        Method m = findNative(cls, method);
        if (m == null) {
            lastReportError = "no native method " + cls + "." + method;
            return null;
        }
        Object[] args = m.getParameterCount() == 1 ? new Object[] {hasArg ? arg : null} : new Object[0];
        Thread t = new Thread(() -> {
            try {
                if (delayMs > 0) Thread.sleep(delayMs);
                // Stopped while it waited: native code may be going away.
                if (Thread.interrupted()) throw new InterruptedException();
                m.invoke(null, args);
            } catch (InvocationTargetException e) {
                Throwable cause = e.getCause() == null ? e : e.getCause();
                lastReportError = cls + "." + method + ": " + cause;
                System.err.println("java side: " + lastReportError);
            } catch (InterruptedException e) {
                lastReportError = cls + "." + method + ": stopped before it ran";
            } catch (IllegalAccessException e) {
                lastReportError = cls + "." + method + ": " + e;
            } finally {
                synchronized (reporters) {
                    reporters.remove(Thread.currentThread());
                }
                inFlight(false);
            }
        }, "java-report " + method);
        t.setDaemon(true);
        synchronized (reporters) {
            if (closed) {
                lastReportError = cls + "." + method + ": the Java side has shut down";
                return null;
            }
            reporters.add(t);
            inFlight(true);
            t.start();
        }
        return t;
    }

    // Stops every report: one still waiting for its delay is dropped, one
    // inside native code is waited for up to timeoutMs. With close, no
    // report starts afterwards (the process is ending and native code with
    // it). False when one is still running after timeoutMs.
    public static boolean stopReports(int timeoutMs, boolean close) {
        List<Thread> pending;
        synchronized (reporters) {
            if (close) closed = true;
            pending = new ArrayList<>(reporters);
        }
        Thread self = Thread.currentThread();
        for (Thread t : pending) {
            if (t != self) t.interrupt();
        }
        long deadline = System.currentTimeMillis() + Math.max(0, timeoutMs);
        boolean ended = true;
        for (Thread t : pending) {
            if (t == self) continue;
            long left = deadline - System.currentTimeMillis();
            try {
                if (left > 0) t.join(left);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return false;
            }
            if (t.isAlive()) ended = false;
        }
        return ended;
    }

    // Whether a thread other than the caller would keep the VM from being
    // destroyed (a live thread that is not a daemon).
    public static boolean othersHoldTheVm() {
        Thread self = Thread.currentThread();
        for (Thread t : Thread.getAllStackTraces().keySet()) {
            if (t != self && t.isAlive() && !t.isDaemon()) return true;
        }
        return false;
    }

    // Waits for every report started so far; false when one is still
    // running after timeoutMs.
    public static boolean awaitReports(int timeoutMs) {
        long deadline = System.currentTimeMillis() + Math.max(0, timeoutMs);
        List<Thread> pending;
        synchronized (reporters) {
            pending = new ArrayList<>(reporters);
        }
        for (Thread t : pending) {
            long left = deadline - System.currentTimeMillis();
            try {
                if (left > 0) t.join(left);
            } catch (InterruptedException e) {
                return false;
            }
            if (t.isAlive()) return false;
        }
        return true;
    }

    public static String lastReportError() { return lastReportError; }

    // Native code counts the reports in flight, so a headless run keeps the
    // wall clock's pace while one waits; it registers this when it starts
    // the VM. Without it nothing is counted.
    private static native void backgroundWork(boolean begin);

    private static void inFlight(boolean begin) {
        try {
            backgroundWork(begin);
        } catch (UnsatisfiedLinkError e) {
            // Not registered: a VM started by someone else.
        }
    }

    private static Method findNative(String cls, String method) {
        Class<?> c;
        try {
            c = Class.forName(cls.replace('/', '.'), true, Host.class.getClassLoader());
        } catch (ClassNotFoundException | LinkageError e) {
            return null;
        }
        Method found = null;
        for (Method m : c.getDeclaredMethods()) {
            int mod = m.getModifiers();
            if (!m.getName().equals(method) || !Modifier.isNative(mod) || !Modifier.isStatic(mod)) continue;
            Class<?>[] p = m.getParameterTypes();
            if (p.length == 0 || (p.length == 1 && p[0] == String.class)) {
                found = m;
                break;
            }
        }
        return found;
    }
}
