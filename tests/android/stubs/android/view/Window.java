package android.view;

// Compile-time stand-in for the Android class (signatures only).
public class Window {
    public View getDecorView() { return null; }
    public WindowManager.LayoutParams getAttributes() { return null; }
    public void setAttributes(WindowManager.LayoutParams params) {}
}
