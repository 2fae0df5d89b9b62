package android.os;

// Compile-time stand-in for the Android class (signatures only).
public class Bundle {}
