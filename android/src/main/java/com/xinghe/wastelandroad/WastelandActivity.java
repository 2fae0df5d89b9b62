package com.xinghe.wastelandroad;

import android.app.AlertDialog;
import android.os.Bundle;
import android.widget.Toast;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity. The native game reaches it through the static field
 * currentActivity (read afresh on every call, as Android may recreate the
 * activity) and calls the public methods below by name; the only way back is
 * nativeHostNotice, which the native side queues and delivers on the game
 * thread between frames.
 */
public class WastelandActivity extends SDLActivity {
    public static WastelandActivity currentActivity;

    /** The scene object that receives the rewarded-video notice. */
    private static final String REWARD_RECEIVER = "RewardNode";

    private AdvertHost adverts = new AdvertHost.None();

    public static native void nativeHostNotice(String target, String method);

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "wasteland-road"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        currentActivity = this;
        // Draw under the notch too: the game keeps its controls out of it
        // itself (getSafeInsets), so the picture fills the whole screen.
        if (android.os.Build.VERSION.SDK_INT >= 28 && getWindow() != null) {
            android.view.WindowManager.LayoutParams lp = getWindow().getAttributes();
            lp.layoutInDisplayCutoutMode = android.view.WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(lp);
        }
    }

    @Override
    protected void onDestroy() {
        if (currentActivity == this) currentActivity = null;
        super.onDestroy();
    }

    /** A store build installs its SDK's advert host here. */
    public void setAdvertHost(AdvertHost host) { adverts = host != null ? host : new AdvertHost.None(); }

    public int getStatus() { return adverts.status(); }
    public boolean getAdProj() { return adverts.adProject(); }
    public boolean getReward() { return adverts.rewardedVideoAvailable(); }
    public String getChannel() { return adverts.channel(); }
    public String getRuanZhu() { return adverts.registrationHolder(); }
    public String getSoftware() { return adverts.registrationNumber(); }
    public int getAge() { return adverts.ageRating(); }
    public int getPlan() { return adverts.plan(); }

    /**
     * The display cut-out's safe insets, "left,top,right,bottom" in pixels of
     * the game's surface; "0,0,0,0" before the window is attached or on
     * systems without cut-out support (before API 28).
     */
    public String getSafeInsets() {
        if (android.os.Build.VERSION.SDK_INT < 28) return "0,0,0,0";
        android.view.View decor = getWindow() != null ? getWindow().getDecorView() : null;
        android.view.WindowInsets insets = decor != null ? decor.getRootWindowInsets() : null;
        android.view.DisplayCutout cutout = insets != null ? insets.getDisplayCutout() : null;
        if (cutout == null) return "0,0,0,0";
        return cutout.getSafeInsetLeft() + "," + cutout.getSafeInsetTop() + "," + cutout.getSafeInsetRight() + ","
                + cutout.getSafeInsetBottom();
    }

    public void exit() {
        runOnUiThread(() -> {
            adverts.interstitialAfterExit(this);
            finishAffinity();
        });
    }

    public void moreGame() { runOnUiThread(() -> adverts.moreGames(this)); }
    public void clickYS() { runOnUiThread(() -> adverts.privacyPolicy(this)); }

    public void openDialog(String title, String text) {
        runOnUiThread(() -> new AlertDialog.Builder(this).setTitle(title).setMessage(text)
                .setPositiveButton(android.R.string.ok, null).show());
    }

    public void openVideo() {
        runOnUiThread(() -> adverts.showRewardedVideo(this,
                () -> nativeHostNotice(REWARD_RECEIVER, "RewardSuccess")));
    }

    public void changeState(int state) { runOnUiThread(() -> adverts.stateChanged(this, state)); }

    public void showTip(String tip) {
        runOnUiThread(() -> Toast.makeText(this, tip, Toast.LENGTH_SHORT).show());
    }

    public void wuchu() {}

    /** Native advert beside a button: its top-left corner shifted by half the button's size. */
    public void ShowNative2(float x, float y) { runOnUiThread(() -> adverts.showNative(this, x, y, 0, 0)); }

    /** Native advert over a rectangle: its top-left corner and size, screen pixels. */
    public void ShowNative2(float x, float y, float width, float height) {
        runOnUiThread(() -> adverts.showNative(this, x, y, width, height));
    }
}
