package android.view;

// Compile-time stand-in for the Android class (signatures only).
public class WindowInsets {
    public DisplayCutout getDisplayCutout() { return null; }
}
