package android.app;

// Compile-time stand-in for the Android class (signatures only).
public class Activity {
    protected void onCreate(android.os.Bundle savedInstanceState) {}
    protected void onDestroy() {}
    public void runOnUiThread(Runnable action) { action.run(); }
    public void finishAffinity() {}
    public android.view.Window getWindow() { return null; }
}
