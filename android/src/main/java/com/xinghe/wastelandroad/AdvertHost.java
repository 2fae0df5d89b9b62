package com.xinghe.wastelandroad;

import android.app.Activity;

/**
 * What the activity needs from the advert and channel SDK of the store the
 * build is made for. Each store build supplies its own implementation; the
 * default one (no SDK) shows nothing and rewards at once, like the desktop.
 */
public interface AdvertHost {
    int status();
    boolean adProject();
    boolean rewardedVideoAvailable();
    String channel();
    String registrationHolder();
    String registrationNumber();
    int ageRating();
    int plan();

    void moreGames(Activity activity);
    void privacyPolicy(Activity activity);
    /** Shows the video; calls onReward (on any thread) once it was watched to the reward point. */
    void showRewardedVideo(Activity activity, Runnable onReward);
    void stateChanged(Activity activity, int state);
    void interstitialAfterExit(Activity activity);
    void showNative(Activity activity, float x, float y, float width, float height);

    /** No store SDK: the answers the game falls back to on the desktop. */
    class None implements AdvertHost {
        public int status() { return 0; }
        public boolean adProject() { return true; }
        public boolean rewardedVideoAvailable() { return true; }
        public String channel() { return "xiaomi"; }
        public String registrationHolder() { return "星河"; }
        public String registrationNumber() { return ""; }
        public int ageRating() { return 8; }
        public int plan() { return 0; }
        public void moreGames(Activity activity) {}
        public void privacyPolicy(Activity activity) {}
        public void showRewardedVideo(Activity activity, Runnable onReward) { onReward.run(); }
        public void stateChanged(Activity activity, int state) {}
        public void interstitialAfterExit(Activity activity) {}
        public void showNative(Activity activity, float x, float y, float width, float height) {}
    }
}
