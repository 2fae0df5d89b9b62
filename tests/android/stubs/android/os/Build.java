package android.os;

// Compile-time stand-in for the Android class (signatures only).
public class Build {
    public static class VERSION {
        public static final int SDK_INT = 0;
    }
}
