/*
 * Opens an OpenGL ES 3.0 context through EGL without a window and gives it a framebuffer object to
 * draw into. Create tries two kinds of display in turn, undoing a failed attempt before the next,
 * and then builds the framebuffer on the context it got. The handles live in State, which Create
 * makes and Destroy releases; Create begins with Destroy, so it can be called again for another
 * size. MakeCurrent works once Create has run to its successful end.
 */
#include "engine/render/gl/EglOffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

#include "engine/core/Log.h"

namespace wr {

// Handles start at their "none" values, so Destroy can tell from them how far Create got and
// release just that much.
struct EglOffscreenContext::State {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  GLuint fbo = 0, color = 0, depth = 0;
};

namespace {

// One extension name can be the start of another, so a hit counts when it is bounded by spaces or
// the ends of the list. Looking for "EGL_KHR_image" in "EGL_KHR_image_base EGL_KHR_image", the
// first hit is followed by '_' and rejected; the search goes on 13 characters later and accepts
// the second.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

EGLDisplay OpenDisplay(bool surfaceless) {
  if (surfaceless) {
    // Asked without a display, EGL lists its client extensions. An EGL that cannot do this returns
    // null, which HasExtension treats as an empty list.
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) return EGL_NO_DISPLAY;
    // The entry point belongs to an extension, so it is looked up at run time instead of being
    // linked.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

EglOffscreenContext::EglOffscreenContext() = default;
EglOffscreenContext::~EglOffscreenContext() { Destroy(); }

bool EglOffscreenContext::Create(int width, int height) {
  // Comes before the size check, so a call with a bad size also gives up the context held until
  // then.
  Destroy();
  if (width <= 0 || height <= 0) {
    error_ = "bad size " + std::to_string(width) + "x" + std::to_string(height);
    return false;
  }
  state_ = std::make_unique<State>();
  State& s = *state_;
  std::string why;
  for (bool surfaceless : {true, false}) {
    s.display = OpenDisplay(surfaceless);
    EGLint major = 0, minor = 0;
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
      why += std::string(surfaceless ? "surfaceless" : "default") + " display unavailable; ";
      s.display = EGL_NO_DISPLAY;
      continue;
    }
    // The binding is per thread and decides which API eglCreateContext makes a context for, so it
    // must come first.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,    EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
                                    EGL_RED_SIZE,        8,               EGL_GREEN_SIZE,      8,
                                    EGL_BLUE_SIZE,       8,               EGL_ALPHA_SIZE,      8,
                                    EGL_DEPTH_SIZE,      24,              EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(s.display, configAttribs, &config, 1, &count) || count == 0) {
      why += "no ES3 pbuffer config; ";
      eglTerminate(s.display);
      s.display = EGL_NO_DISPLAY;
      continue;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttribs);
    if (s.context == EGL_NO_CONTEXT) {
      why += "context creation failed; ";
      eglTerminate(s.display);
      s.display = EGL_NO_DISPLAY;
      continue;
    }
    // A tiny pbuffer only gives the context something to be current on; the
    // image goes to the framebuffer object below.
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    s.surface = eglCreatePbufferSurface(s.display, config, pbufferAttribs);
    if (!eglMakeCurrent(s.display, s.surface, s.surface, s.context)) {
      why += "make current failed; ";
      if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
      eglDestroyContext(s.display, s.context);
      eglTerminate(s.display);
      // Clears the context handle too: the check after the loop takes EGL_NO_CONTEXT to mean that
      // both displays failed.
      s = State{};
      continue;
    }
    break;
  }
  if (s.context == EGL_NO_CONTEXT) {
    error_ = "EGL: " + why;
    state_.reset();
    return false;
  }
  glGenFramebuffers(1, &s.fbo);
  glGenRenderbuffers(1, &s.color);
  glGenRenderbuffers(1, &s.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  // Depth and stencil share one packed renderbuffer, hence the combined attachment point below.
  glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error_ = "EGL: offscreen framebuffer incomplete";
    // Destroy leaves error_ alone, so the reason set above is still there for the caller.
    Destroy();
    return false;
  }
  glViewport(0, 0, width, height);
  width_ = width;
  height_ = height;
  // Set last, after the framebuffer proved complete, because MakeCurrent takes it as proof that
  // all the handles exist.
  valid_ = true;
  return true;
}

bool EglOffscreenContext::MakeCurrent() {
  if (!valid_) return false;
  State& s = *state_;
  if (!eglMakeCurrent(s.display, s.surface, s.surface, s.context)) return false;
  // The framebuffer binding belongs to the context and may have been changed by drawing code since
  // the last call.
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  return true;
}

void EglOffscreenContext::Destroy() {
  if (!state_) return;
  State& s = *state_;
  if (s.context != EGL_NO_CONTEXT) {
    // GL deletes act on the current context, so this one has to be current before its framebuffer
    // and renderbuffers go.
    eglMakeCurrent(s.display, s.surface, s.surface, s.context);
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.color) glDeleteRenderbuffers(1, &s.color);
    if (s.depth) glDeleteRenderbuffers(1, &s.depth);
    // EGL puts off destroying a context that is still current, so it is released first. The
    // calling thread has no current context afterwards.
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
    eglDestroyContext(s.display, s.context);
  }
  if (s.display != EGL_NO_DISPLAY) eglTerminate(s.display);
  state_.reset();
  valid_ = false;
  width_ = height_ = 0;
}

}  // namespace wr
