/*
 * Opens an off-screen OpenGL ES 3 context on an EGL pbuffer, so rendering needs no window. Create
 * sets up display, config, surface and context in that order and stores each handle to be released
 * as soon as it exists, so the destructor can undo a partly finished attempt. On success the
 * context is already current on the calling thread.
 */
#include "engine/platform/EglPbufferContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace wr {
namespace {

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

// Matches whole names only: a hit must start the list or follow a space, and end at a space or the
// terminator. "EGL_foo" is not found in "EGL_foo_bar"; the search then resumes after that hit.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

EGLDisplay OpenDisplay() {
  // EGL_NO_DISPLAY asks for client extensions, which can be read before a display exists. Without
  // support for that query the result is null, which HasExtension treats as an empty list.
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      if (d != EGL_NO_DISPLAY) return d;
    }
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

// eglGetError also resets the thread's error, so call this right after the failing call and only
// once.
std::string EglError(const char* what) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
  return std::string("Platform: EGL ") + what + " failed (" + code + ")";
}

}  // namespace

std::unique_ptr<EglPbufferContext> EglPbufferContext::Create(int width, int height, std::string* why) {
  auto fail = [why](const std::string& line) {
    Log::Error(line);
    if (why) *why = line;
  };
  EGLDisplay display = OpenDisplay();
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    fail(EglError("display initialisation"));
    return nullptr;
  }
  std::unique_ptr<EglPbufferContext> self(new EglPbufferContext());
  self->display_ = display;  // from here on the destructor cleans up
  self->width_ = width;
  self->height_ = height;

  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    fail(EglError("bind GLES API"));
    return nullptr;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Finding no match is not an EGL error: the call succeeds with a count of 0, hence the second
  // test.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
    fail(EglError("choose a GLES 3 pbuffer config"));
    return nullptr;
  }
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
  if (surface == EGL_NO_SURFACE) {
    fail(EglError("create pbuffer"));
    return nullptr;
  }
  self->surface_ = surface;
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    fail(EglError("create GLES 3 context"));
    return nullptr;
  }
  self->context_ = context;
  if (!self->MakeCurrent()) {
    // MakeCurrent has already logged the failure and used up the error code, so `fail` is not
    // called here.
    if (why) *why = "Platform: EGL make current failed";
    return nullptr;
  }
  Log::Info("Platform: EGL " + std::to_string(major) + "." + std::to_string(minor) +
            " pbuffer context " + std::to_string(width) + "x" + std::to_string(height));
  return self;
}

EglPbufferContext::~EglPbufferContext() {
  if (!display_) return;
  // Released first because EGL puts off destroying a context or surface while it is current.
  eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display_, context_);
  if (surface_) eglDestroySurface(display_, surface_);
  eglTerminate(display_);
  eglReleaseThread();
}

bool EglPbufferContext::MakeCurrent() {
  if (!eglMakeCurrent(display_, surface_, surface_, context_)) {
    Log::Error(EglError("make current"));
    return false;
  }
  return true;
}

void EglPbufferContext::SwapBuffers() { eglSwapBuffers(display_, surface_); }

}  // namespace wr
