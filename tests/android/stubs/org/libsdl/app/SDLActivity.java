package org.libsdl.app;

// Compile-time stand-in for SDL's activity (signatures only).
public class SDLActivity extends android.app.Activity {
    protected String[] getLibraries() { return new String[0]; }
}
