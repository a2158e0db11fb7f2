package com.kovralabs.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.UUID;

// The desktop stand-ins for the ad networks and device services. Settings
// (Host.configure) choose the outcomes:
//   java.banner       "ok" (default) or "fail": how a requested banner ends
//   java.interstitial "1" (default) or "0": whether interstitials are ready
//   java.video        "success" (default), "cancel" or "none" (no video)
//   java.internet     "1" (default) or "0";  java.tablet "0" (default) or "1"
//   java.capability   the device capability code, "0" by default
//   java.delay        milliseconds before a report, 500 by default; with 0
//                     the report runs on a Java thread that the asking
//                     call waits for, so it is queued before the call returns
//   app.package, app.version, dir.writable, dir.assets
final class Desktop {
    private static final String LIB = "com/kovralabs/library/";
    private static final String WRAPPER = "com/kovralabs/wrapper/";

    // Per banner network: 0 nothing asked, 2 loaded, 3 failed (asked again, it retries).
    private static final java.util.Map<String, Integer> bannerState = new java.util.concurrent.ConcurrentHashMap<>();

    private Desktop() {}

    static Object call(String cls, String method, String sig, Object[] args) {
        String name = cls.startsWith(LIB) ? cls.substring(LIB.length())
                    : cls.startsWith(WRAPPER) ? cls.substring(WRAPPER.length()) : cls;
        switch (name) {
            case "AdMobBannerWrapper":
            case "KidozBannerWrapper":
                return banner(cls, method);
            case "AdMobInterstitialAdsWrapper":
            case "KidozInterstitialAdsWrapper":
            case "VmaxInterstitialWrapper":
            case "ChartboostWrapper":
                return interstitial(cls, method);
            case "VmaxInterstitialVideoWrapper":
            case "AdMobTriggeredAdsWrapper":
                return method.startsWith("is") ? (Object) interstitialReady() : null;
            case "AdMobRewardedVideoWrapper":
            case "UnityAdsWrapper":
                return video(cls, method);
            case "FirebaseWrapper":
            case "AnalyticsWrapper":
                appendAnalytics(name, method, args);
                return null;
            case "CreativeWrapper":
                return creative(method, args);
            case "CreativePlayGames":
                return method.equals("getPlayerNameGPGS") ? "" : null;
            default:
                return null;   // the activities and the rest: nothing to stand in for
        }
    }

    private static Object banner(String cls, String method) {
        switch (method) {
            case "showBanner": {
                int state = bannerState.getOrDefault(cls, 0);
                if (state == 2) return null;   // already loaded
                boolean ok = !Host.setting("java.banner", "ok").equals("fail");
                bannerState.put(cls, ok ? 2 : 3);
                report(cls, ok ? "onBannerLoaded" : "onBannerNotLoaded", null, 1);
                return null;
            }
            case "isBannerReady":
                return bannerState.getOrDefault(cls, 0) == 2;
            default:
                return null;   // hide, position, backdrop: nothing to draw on the desktop
        }
    }

    private static boolean interstitialReady() {
        return Host.setting("java.interstitial", "1").equals("1");
    }

    private static Object interstitial(String cls, String method) {
        if (method.equals("isInterstitialReady")) return interstitialReady();
        if (method.startsWith("show") && interstitialReady()) {
            report(cls, "onInterstitialShown", null, 1);
            report(cls, "onInterstitialDismissed", null, 2);
        }
        return null;
    }

    private static Object video(String cls, String method) {
        String outcome = Host.setting("java.video", "success");
        if (method.equals("isRewardedVideoLoaded")) return !outcome.equals("none");
        if (method.equals("showRewardedVideo")) {
            report(cls, outcome.equals("success") ? "onVideoSuccess" : "onVideoCanceled", null, 1);
        }
        return null;
    }

    private static Object creative(String method, Object[] args) {
        switch (method) {
            case "hasInternetAccess":
                return Host.setting("java.internet", "1").equals("1");
            case "isTablet":
                return Host.setting("java.tablet", "0").equals("1");
            case "getDeviceCapabilityCode":
                return Host.intSetting("java.capability", 0);
            case "getPackageName":
                return Host.setting("app.package", "com.kovralabs.quopalindo");
            case "getUUID":
                return UUID.nameUUIDFromBytes(
                    Host.setting("app.package", "com.kovralabs.quopalindo").getBytes(StandardCharsets.UTF_8)).toString();
            case "getCountry":
                return "ID";
            case "getVersionSDK":
                return 30;
            case "getAvailableMemory":
                return (float) (Runtime.getRuntime().freeMemory() / (1024.0 * 1024.0));
            case "isAppInstalled":
                return false;
            case "getStringFromURL":
                return "";   // the desktop side reaches no network
            case "getAppDirectory":
                return appDirectory();
            case "getSoundDuration":
                return soundDuration((String) args[0]);
            case "copyFileToSD":
                copyFileToSD((String) args[0], (String) args[1]);
                return null;
            default:
                return null;   // toasts, rating, mail, sharing, dialogs, exit
        }
    }

    private static String writable() {
        String w = Host.setting("dir.writable", "");
        if (w.isEmpty()) return "";
        return w.endsWith("/") ? w : w + "/";
    }

    private static String appDirectory() {
        String w = writable();
        if (w.isEmpty()) return "";
        String dir = w + "Pictures/";
        try {
            Files.createDirectories(Paths.get(dir));
        } catch (IOException e) {
            return "";
        }
        return dir;
    }

    // The "SD card" copy lands in the writable directory; the game then
    // moves it into the app directory when the report arrives.
    private static void copyFileToSD(String from, String name) {
        String w = writable();
        if (w.isEmpty() || from == null || name == null || name.contains("/")) return;
        try {
            Path dir = Paths.get(w + "sdcard");
            Files.createDirectories(dir);
            Path to = dir.resolve(name);
            Files.copy(Paths.get(from), to, StandardCopyOption.REPLACE_EXISTING);
            report(WRAPPER + "CreativeWrapper", "onCopyFileToSDSuccess", to.toString(), 1);
        } catch (IOException | RuntimeException e) {
            System.err.println("java side: copy to the card failed: " + e.getMessage());
        }
    }

    private static void appendAnalytics(String cls, String method, Object[] args) {
        String w = writable();
        if (w.isEmpty()) return;
        StringBuilder line = new StringBuilder(cls).append('.').append(method);
        for (Object a : args) line.append('\t').append(String.valueOf(a));
        line.append('\n');
        try {
            Files.write(Paths.get(w + "analytics.log"), line.toString().getBytes(StandardCharsets.UTF_8),
                        StandardOpenOption.CREATE, StandardOpenOption.APPEND);
        } catch (IOException e) {
            System.err.println("java side: analytics not written: " + e.getMessage());
        }
    }

    // Seconds of an Ogg Vorbis file: the last page's granule position over
    // the sample rate of the identification header; 0 when not readable.
    private static float soundDuration(String name) {
        if (name == null || name.isEmpty()) return 0f;
        java.util.List<String> candidates = new java.util.ArrayList<>();
        if (name.startsWith("/")) candidates.add(name);
        if (!writable().isEmpty()) candidates.add(writable() + "Resources/" + name);
        String assets = Host.setting("dir.assets", "");
        if (!assets.isEmpty()) candidates.add(assets.endsWith("/") ? assets + name : assets + "/" + name);
        for (String c : candidates) {
            Path p = Paths.get(c);
            if (!Files.isRegularFile(p)) continue;
            try {
                return oggSeconds(Files.readAllBytes(p));
            } catch (IOException e) {
                return 0f;
            }
        }
        return 0f;
    }

    static float oggSeconds(byte[] d) {
        byte[] id = {1, 'v', 'o', 'r', 'b', 'i', 's'};
        int at = indexOf(d, id, 0);
        if (at < 0 || at + 16 > d.length) return 0f;
        long rate = le(d, at + 12, 4);
        if (rate <= 0) return 0f;
        for (int i = d.length - 14; i >= 0; --i) {
            if (d[i] == 'O' && d[i + 1] == 'g' && d[i + 2] == 'g' && d[i + 3] == 'S') {
                long granule = le(d, i + 6, 8);
                return granule < 0 ? 0f : (float) ((double) granule / rate);
            }
        }
        return 0f;
    }

    private static int indexOf(byte[] d, byte[] what, int from) {
        outer:
        for (int i = from; i + what.length <= d.length; ++i) {
            for (int j = 0; j < what.length; ++j) {
                if (d[i + j] != what[j]) continue outer;
            }
            return i;
        }
        return -1;
    }

    private static long le(byte[] d, int at, int n) {
        long v = 0;
        for (int k = n - 1; k >= 0; --k) v = (v << 8) | (d[at + k] & 0xff);
        return v;
    }

    // A report through a native entry point, `steps` delays from now.
    private static void report(String cls, String method, String arg, int steps) {
        int delay = Host.intSetting("java.delay", 500);
        Thread t = Host.start(cls, method, arg, arg != null, delay * steps);
        if (delay == 0 && t != null) {
            try {
                t.join();
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        }
    }
}
