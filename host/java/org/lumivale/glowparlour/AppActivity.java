// The test host activity: the static methods the game's bridge calls, each recording the call and
// the thread it came from. Tests read the record back and can make one method throw.
package org.lumivale.glowparlour;

import java.util.ArrayList;
import java.util.List;

public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();
    private static String throwingMethod = "";

    private AppActivity() {}

    private static synchronized void record(String method) {
        calls.add(method + "@" + Thread.currentThread().getName());
        if (method.equals(throwingMethod)) {
            throw new IllegalStateException(method + " failed on purpose");
        }
    }

    /** Every call so far, in order, as "Method@thread-name". */
    public static synchronized String[] recordedCalls() {
        return calls.toArray(new String[0]);
    }

    /** Forgets the calls and stops any method from throwing. */
    public static synchronized void reset() {
        calls.clear();
        throwingMethod = "";
    }

    /** Makes the named method throw after recording its call; "" for none. */
    public static synchronized void throwFrom(String method) {
        throwingMethod = method;
    }

    public static void IntertialCall_Video() { record("IntertialCall_Video"); }
    public static void BannerShow_Footer() { record("BannerShow_Footer"); }
    public static void BannerShow_Header() { record("BannerShow_Header"); }
    public static void BannerHide() { record("BannerHide"); }
    public static void TakeCamera() { record("TakeCamera"); }
    public static void PostOnFaceBook() { record("PostOnFaceBook"); }
    public static void PostOnTwitter() { record("PostOnTwitter"); }
    public static void PostOnEmail() { record("PostOnEmail"); }
    public static void MoreGame() { record("MoreGame"); }
}
