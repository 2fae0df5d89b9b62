package android.widget;

// Compile-time stand-in for the Android class (signatures only).
public class Toast {
    public static final int LENGTH_SHORT = 0;
    public static Toast makeText(android.app.Activity context, CharSequence text, int duration) { return new Toast(); }
    public void show() {}
}
