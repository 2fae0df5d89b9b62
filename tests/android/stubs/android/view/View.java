package android.view;

// Compile-time stand-in for the Android class (signatures only).
public class View {
    public WindowInsets getRootWindowInsets() { return null; }
}
