package android.app;

// Compile-time stand-in for the Android class (signatures only).
public class AlertDialog {
    public static class Builder {
        public Builder(Activity context) {}
        public Builder setTitle(CharSequence title) { return this; }
        public Builder setMessage(CharSequence message) { return this; }
        public Builder setPositiveButton(int textId, Object listener) { return this; }
        public AlertDialog show() { return new AlertDialog(); }
    }
}
