#pragma once
#include <memory>
#include <vector>

#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"

struct SDL_Window;
union SDL_Event;

namespace wr {

class EglPbufferContext;

// SDL-backed platform.
// Window: a resizable, high-DPI aware window with an OpenGL ES 3.0 context.
// Offscreen: SDL's "offscreen" video driver over EGL (no display server), or
// when that cannot give a context, an EGL pbuffer with SDL running events only.
// SDL is process-wide: keep one SdlPlatform alive at a time.
class SdlPlatform final : public Platform {
 public:
  // Null (logged) when SDL cannot start in the requested mode. A Window
  // without a GL context is a failure; Offscreen carries on without GL
  // (HasGlContext() false) so that event handling still works.
  static std::unique_ptr<SdlPlatform> Create(const PlatformConfig& config, PlatformConfig::Mode mode);
  ~SdlPlatform() override;

  PlatformConfig::Mode ActiveMode() const override { return mode_; }
  void PumpEvents(Input& input, PlatformEvents& events) override;
  void SwapBuffers() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  PixelSize NativeDisplaySize() const override;
  bool HasGlContext() const override { return glContext_ != nullptr || egl_ != nullptr; }
  bool VsyncActive() const override { return vsync_; }
  void ApplyCursorCapture(bool captured) override;
  void SetResolution(int width, int height, bool fullscreen) override;

  // Which offscreen path is in use (for logs and tests).
  bool UsesEglPbuffer() const { return egl_ != nullptr; }

 private:
  SdlPlatform(const PlatformConfig& config, PlatformConfig::Mode mode);
  bool StartWindow(bool offscreenDriver);
  bool StartEglPbuffer();
  void StopVideo();
  void UpdateDrawableSize();
  void HandleEvent(const SDL_Event& e, Input& input, PlatformEvents& events);
  void CloseControllers();

  PlatformConfig::Mode mode_;
  unsigned subsystems_ = 0;
  SDL_Window* window_ = nullptr;
  void* glContext_ = nullptr;  // SDL_GLContext
  std::unique_ptr<EglPbufferContext> egl_;
  int width_ = 0, height_ = 0;
  float pixelScale_ = 1;  // drawable pixels per window coordinate
  bool vsync_ = false;
  FramePacer pacer_;
  bool focusLost_ = false, minimized_ = false, background_ = false;
  std::vector<void*> controllers_;  // SDL_GameController*, opaque to keep SDL out of this header
};

}  // namespace wr
