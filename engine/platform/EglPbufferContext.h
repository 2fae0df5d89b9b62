#pragma once
#include <memory>
#include <string>

namespace wr {

// A GLES 3 context on an EGL pbuffer with no window system at all (Mesa's
// surfaceless platform when present, else the default display), with an
// RGBA8 colour, 24-bit depth and 8-bit stencil default framebuffer. The one
// offscreen context: the offscreen platform's fallback when SDL's offscreen
// video driver cannot give it a context, and the context of the GL renderer's
// tests and benchmarks, so they exercise what the game runs.
class EglPbufferContext {
 public:
  // Null (with a log line, also put in `why` when given) when EGL or GLES 3
  // is unavailable. The context is current on the calling thread when this
  // returns.
  static std::unique_ptr<EglPbufferContext> Create(int width, int height, std::string* why = nullptr);
  ~EglPbufferContext();
  EglPbufferContext(const EglPbufferContext&) = delete;
  EglPbufferContext& operator=(const EglPbufferContext&) = delete;

  bool MakeCurrent();
  void SwapBuffers();
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  EglPbufferContext() = default;
  void* display_ = nullptr;  // EGLDisplay, EGLSurface, EGLContext: kept opaque so
  void* surface_ = nullptr;  // that including this header does not pull in EGL
  void* context_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace wr
