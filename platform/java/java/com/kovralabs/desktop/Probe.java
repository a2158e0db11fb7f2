package com.kovralabs.desktop;

// Small fixed answers for checking the native call support itself: the
// result kinds the wrapper classes do not use, and an entry point that
// native code provides by symbol only.
public final class Probe {
    private Probe() {}

    public static long twice(long v) { return v * 2; }

    public static double half(double v) { return v / 2; }

    public static String echo(String s) { return s; }

    public static int codePoints(String s) { return s == null ? -1 : s.codePointCount(0, s.length()); }

    public static native void ping(String text);

    // Declared, and deliberately without native code anywhere.
    public static native void unbound();
}
