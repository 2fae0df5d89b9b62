package wr.testhost;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the game's Android activity: every host method the game
 * calls, each recording its call with its arguments, answering configurable
 * values, and able to throw on request. It posts host notices through the
 * same native entry point as the real activity, from any thread.
 */
public class TestHostActivity {
    public static TestHostActivity currentActivity;

    private static final List<String> calls = new ArrayList<>();
    private static String throwIn = "";

    public int status = 7;
    public boolean adProj = false;
    public boolean reward = false;
    public String channel = "oppo";
    public String ruanZhu = "星河工作室";
    public String software = "2026SR0123456";
    public int age = 12;
    public int plan = 3;

    public static native void nativeHostNotice(String target, String method);

    /** Makes a fresh activity current, forgetting earlier calls. */
    public static synchronized void install() {
        currentActivity = new TestHostActivity();
        calls.clear();
        throwIn = "";
    }

    public static synchronized void clearActivity() { currentActivity = null; }

    /** The next call of this method throws. */
    public static synchronized void throwNext(String method) { throwIn = method; }

    /** Every call so far, one per line, and forgets them. */
    public static synchronized String takeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    /** Sends a notice from a new Java thread and waits for that thread to end. */
    public static void noticeFromThread(String target, String method) throws InterruptedException {
        Thread t = new Thread(() -> nativeHostNotice(target, method), "host-ad-callback");
        t.start();
        t.join();
    }

    private static synchronized void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method);
        for (Object a : args) line.append('|').append(a);
        calls.add(line.toString());
        if (throwIn.equals(method)) {
            throwIn = "";
            throw new IllegalStateException("host failure in " + method);
        }
    }

    public int getStatus() { record("getStatus"); return status; }
    public boolean getAdProj() { record("getAdProj"); return adProj; }
    public boolean getReward() { record("getReward"); return reward; }
    public String getChannel() { record("getChannel"); return channel; }
    public String getRuanZhu() { record("getRuanZhu"); return ruanZhu; }
    public String getSoftware() { record("getSoftware"); return software; }
    public int getAge() { record("getAge"); return age; }
    public int getPlan() { record("getPlan"); return plan; }

    public void exit() { record("exit"); }
    public void moreGame() { record("moreGame"); }
    public void clickYS() { record("clickYS"); }
    // The title's length in UTF-16 units shows whether it arrived as four
    // Chinese characters rather than their UTF-8 bytes.
    public void openDialog(String title, String text) { record("openDialog", title, title.length(), text); }
    public void openVideo() { record("openVideo"); }
    public void changeState(int state) { record("changeState", state); }
    public void showTip(String tip) { record("showTip", tip, tip.length()); }
    public void wuchu() { record("wuchu"); }
    public void ShowNative2(float x, float y) { record("ShowNative2", x, y); }
    public void ShowNative2(float x, float y, float w, float h) { record("ShowNative2", x, y, w, h); }
}
