package com.kovralabs.desktop;

// Every static method of the wrapper classes lands here. In test mode the
// call is recorded and answered from what the test has set; otherwise the
// desktop stand-ins answer it.
public final class Side {
    private static volatile boolean testMode = false;

    private Side() {}

    static void setTestMode(boolean on) { testMode = on; }

    static boolean testMode() { return testMode; }

    private static Object dispatch(String cls, String method, String sig, Object[] args) {
        if (testMode) {
            return Recorder.call(cls, method, sig, args);
        }
        return Desktop.call(cls, method, sig, args);
    }

    public static void callVoid(String cls, String method, String sig, Object[] args) {
        dispatch(cls, method, sig, args);
    }

    public static boolean callBoolean(String cls, String method, String sig, Object[] args) {
        Object r = dispatch(cls, method, sig, args);
        if (r instanceof Boolean) return (Boolean) r;
        if (r instanceof String) {
            String s = ((String) r).trim();
            return s.equals("1") || s.equalsIgnoreCase("true");
        }
        return false;
    }

    public static int callInt(String cls, String method, String sig, Object[] args) {
        Object r = dispatch(cls, method, sig, args);
        if (r instanceof Number) return ((Number) r).intValue();
        if (r instanceof String) {
            try {
                return Integer.parseInt(((String) r).trim());
            } catch (NumberFormatException e) {
                return 0;
            }
        }
        return 0;
    }

    public static long callLong(String cls, String method, String sig, Object[] args) {
        Object r = dispatch(cls, method, sig, args);
        if (r instanceof Number) return ((Number) r).longValue();
        if (r instanceof String) {
            try {
                return Long.parseLong(((String) r).trim());
            } catch (NumberFormatException e) {
                return 0L;
            }
        }
        return 0L;
    }

    public static float callFloat(String cls, String method, String sig, Object[] args) {
        return (float) callDouble(cls, method, sig, args);
    }

    public static double callDouble(String cls, String method, String sig, Object[] args) {
        Object r = dispatch(cls, method, sig, args);
        if (r instanceof Number) return ((Number) r).doubleValue();
        if (r instanceof String) {
            try {
                return Double.parseDouble(((String) r).trim());
            } catch (NumberFormatException e) {
                return 0.0;
            }
        }
        return 0.0;
    }

    public static String callString(String cls, String method, String sig, Object[] args) {
        Object r = dispatch(cls, method, sig, args);
        if (r == Recorder.NULL_STRING) return null;
        if (r == null) return "";
        return r.toString();
    }
}
