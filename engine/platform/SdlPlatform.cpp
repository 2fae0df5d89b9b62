/*
 * Runs the game on SDL, either in a visible window or offscreen, and feeds SDL's events to Input.
 * Create starts the event subsystem first, then a window with a GLES context; offscreen mode can
 * fall back to an EGL pbuffer or to no GL at all. Each frame PumpEvents applies the cursor
 * request, drains the queue through HandleEvent and derives the pause state, and SwapBuffers
 * presents and paces. The subsystems_ bits record what was started, so that teardown undoes just
 * that. Sizes and pointer positions are kept in drawable pixels, with pixelScale_ converting SDL's
 * window coordinates.
 */
#include "engine/platform/SdlPlatform.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/EglPbufferContext.h"
#include "engine/platform/SdlKeys.h"

namespace wr {
namespace {

// SDL keeps just its latest error text, so call this right after the failing call, before another
// SDL call can replace the message.
std::string SdlError(const char* what) { return std::string("Platform: ") + what + ": " + SDL_GetError(); }

}  // namespace

SdlPlatform::SdlPlatform(const PlatformConfig& config, PlatformConfig::Mode mode)
    : Platform(config), mode_(mode), pacer_(config.targetFps) {}

// An early return destroys `self`, and its destructor undoes whatever has started by then. That is
// why each subsystem's bit is set as soon as its init succeeds.
std::unique_ptr<SdlPlatform> SdlPlatform::Create(const PlatformConfig& config, PlatformConfig::Mode mode) {
  if (mode != PlatformConfig::Window && mode != PlatformConfig::Offscreen) {
    Log::Error(std::string("Platform: SDL cannot run in ") + ModeName(mode) + " mode");
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot be used here.
  std::unique_ptr<SdlPlatform> self(new SdlPlatform(config, mode));
  // Touches stay touches and the mouse stays the mouse; Input decides whether
  // the mouse also acts as a touch.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    Log::Error(SdlError("SDL events init failed"));
    return nullptr;
  }
  self->subsystems_ |= SDL_INIT_EVENTS;

  if (mode == PlatformConfig::Window) {
    if (!self->StartWindow(false)) return nullptr;
    // Gamepads are optional: a failure is logged and the window still starts. Offscreen mode does
    // not ask for them.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      self->subsystems_ |= SDL_INIT_GAMECONTROLLER;
    else
      Log::Warning(SdlError("gamepads unavailable"));
  } else if (!self->StartWindow(true)) {
    // StartWindow may have failed halfway, for instance with a window but no context. Clearing
    // that first leaves SDL running events alone beside the pbuffer.
    self->StopVideo();
    Log::Info("Platform: SDL offscreen driver gave no GLES 3 context, trying an EGL pbuffer");
    if (!self->StartEglPbuffer()) {
      Log::Error("Platform: offscreen mode has no GL context; rendering is unavailable");
      // With no drawable to measure, the configured size stands in, so Width() and Height() still
      // report something useful.
      self->width_ = config.width;
      self->height_ = config.height;
    }
  }
  std::string pacing = self->vsync_ ? "vsync"
                       : mode == PlatformConfig::Offscreen
                           ? "unpaced"
                           : "paced to " + std::to_string(static_cast<int>(config.targetFps)) + " fps";
  Log::Info(std::string("Platform: ") + ModeName(mode) + " " + std::to_string(self->width_) + "x" +
            std::to_string(self->height_) + ", " + pacing);
  return self;
}

// On failure this leaves partly started state behind. Create cleans it up, by dropping the object
// in window mode or by calling StopVideo in offscreen mode.
bool SdlPlatform::StartWindow(bool offscreenDriver) {
  // Override priority makes this choice win over an SDL_VIDEODRIVER environment variable.
  if (offscreenDriver) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  // The driver choice must not leak into a later window platform in this process.
  if (offscreenDriver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (rc != 0) {
    Log::Warning(SdlError("SDL video init failed"));
    return false;
  }
  // Recorded before the driver check below, so that a rejected driver is still shut down.
  subsystems_ |= SDL_INIT_VIDEO;
  // SDL falls back to its offscreen or dummy driver when no display server
  // answers; that is not a window the player can see.
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!offscreenDriver && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    Log::Warning("Platform: no display server answered (SDL chose the " + driver + " driver)");
    return false;
  }

  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both. The reset drops values left by an earlier window in the process.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!offscreenDriver) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
#ifdef __ANDROID__
  flags |= SDL_WINDOW_FULLSCREEN;
#endif
  window_ = SDL_CreateWindow(config_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, config_.width), std::max(1, config_.height), flags);
  if (!window_) {
    Log::Warning(SdlError("cannot create window"));
    return false;
  }
  // Creating the context also makes it current on this thread, which the swap interval calls below
  // rely on.
  glContext_ = SDL_GL_CreateContext(window_);
  if (!glContext_) {
    Log::Warning(SdlError("cannot create an OpenGL ES 3.0 context"));
    return false;
  }
  if (config_.vsync && !offscreenDriver) {
    // Adaptive vsync first (tears instead of halving the rate when late).
    vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    if (!vsync_) Log::Info("Platform: vsync unavailable, pacing frames instead");
  } else {
    // vsync_ stays false here, so in window mode SwapBuffers uses the pacer to hold the frame
    // rate.
    SDL_GL_SetSwapInterval(0);
  }
  UpdateDrawableSize();
  return true;
}

bool SdlPlatform::StartEglPbuffer() {
  egl_ = EglPbufferContext::Create(std::max(1, config_.width), std::max(1, config_.height));
  if (!egl_) return false;
  width_ = egl_->Width();
  height_ = egl_->Height();
  return true;
}

// The context goes before its window, and the window before the video subsystem. Pointers and the
// bit are cleared, so the destructor can call this again after Create's fallback already did.
void SdlPlatform::StopVideo() {
  if (glContext_) SDL_GL_DeleteContext(glContext_);
  glContext_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (subsystems_ & SDL_INIT_VIDEO) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  subsystems_ &= ~SDL_INIT_VIDEO;
}

// Controllers are closed while their subsystem is still running. StopVideo clears the video bit,
// so the last line quits just what remains and does not release video twice.
SdlPlatform::~SdlPlatform() {
  CloseControllers();
  if (window_ && cursorCaptured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  egl_.reset();
  StopVideo();
  if (subsystems_) SDL_QuitSubSystem(subsystems_);
}

void SdlPlatform::CloseControllers() {
  for (void* c : controllers_) SDL_GameControllerClose(static_cast<SDL_GameController*>(c));
  controllers_.clear();
}

// Without an SDL window the stored size is kept, as the pbuffer path needs. On a high-DPI screen a
// 1280 wide window may have a 2560 wide drawable: pixelScale_ becomes 2 and a mouse x of 100
// becomes pixel 200.
void SdlPlatform::UpdateDrawableSize() {
  if (!window_) return;
  int w = 0, h = 0, ww = 0, wh = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  SDL_GetWindowSize(window_, &ww, &wh);
  // At least one pixel, so that dividing by the width or height stays defined.
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  pixelScale_ = ww > 0 ? static_cast<float>(width_) / static_cast<float>(ww) : 1.0f;
}

PixelSize SdlPlatform::NativeDisplaySize() const {
  SDL_DisplayMode dm;
  // SDL returns a negative index on failure; the clamp then picks the first display.
  int index = window_ ? std::max(0, SDL_GetWindowDisplayIndex(window_)) : 0;
  if ((subsystems_ & SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(index, &dm) == 0) return {dm.w, dm.h};
  return {width_, height_};
}

// The base class records the request before SDL is asked. PumpEvents compares against that record,
// so an unsupported relative mode is not retried and logged each frame.
void SdlPlatform::ApplyCursorCapture(bool captured) {
  Platform::ApplyCursorCapture(captured);
  if (mode_ != PlatformConfig::Window || !window_) return;
  if (SDL_SetRelativeMouseMode(captured ? SDL_TRUE : SDL_FALSE) != 0)
    Log::Warning(SdlError("relative mouse mode unavailable"));
}

void SdlPlatform::SetResolution(int width, int height, bool fullscreen) {
  Platform::SetResolution(width, height, fullscreen);
  if (mode_ != PlatformConfig::Window || !window_ || width <= 0 || height <= 0) return;
  // Desktop fullscreen keeps the desktop's own mode, so width and height are then recorded but not
  // applied. Leaving fullscreen comes before resizing, since the size applies to the windowed
  // state.
  SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!fullscreen) SDL_SetWindowSize(window_, width, height);
  // Updates the size at once instead of waiting for the event. A later size event with the same
  // values then does not set `resized`.
  UpdateDrawableSize();
}

void SdlPlatform::SwapBuffers() {
  // Nobody presents an offscreen surface, so nothing ever waits for the GL
  // queue: without a finish per frame the driver keeps queueing command
  // buffers (hundreds of MB within a few hundred frames) and frame times
  // measure only how fast commands are recorded, not drawn.
  if (mode_ == PlatformConfig::Offscreen && (glContext_ || egl_)) glFinish();
  if (window_ && glContext_)
    SDL_GL_SwapWindow(window_);
  else if (egl_)
    egl_->SwapBuffers();
  // Offscreen renders as fast as it can (tests, screenshots).
  if (mode_ == PlatformConfig::Window && !vsync_) pacer_.Wait();
}

void SdlPlatform::PumpEvents(Input& input, PlatformEvents& events) {
  events = {};
  // Done before polling, so a capture change requested during the last update is in force for this
  // pump.
  if (input.CursorCaptured() != cursorCaptured_) ApplyCursorCapture(input.CursorCaptured());
  SDL_Event e;
  while (SDL_PollEvent(&e)) HandleEvent(e, input, events);
  // The three causes are combined before comparing, so focus loss plus minimising reports one
  // pause. Focus lost and regained within one pump reports neither pause nor resume.
  bool pausedNow = focusLost_ || minimized_ || background_;
  if (pausedNow != paused_) {
    paused_ = pausedNow;
    (pausedNow ? events.paused : events.resumed) = true;
  }
  if (TakeQuitRequest()) events.quitRequested = true;
  // Must stay last, after the queue has been drained into `input`.
  input.EndEventPump();
}

// Pause causes are only noted here; PumpEvents turns them into paused or resumed once the queue is
// empty.
void SdlPlatform::HandleEvent(const SDL_Event& e, Input& input, PlatformEvents& events) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      events.quitRequested = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      background_ = true;
      input.OnFocusLost();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focusLost_ = true;
          input.OnFocusLost();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focusLost_ = false;
          minimized_ = false;  // a focused window is not minimised
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized_ = true;
          input.OnFocusLost();
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimized_ = false;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
          // One resize can bring both event types. The second finds the size already updated and
          // changes nothing.
          int w = width_, h = height_;
          UpdateDrawableSize();
          if (w != width_ || h != height_) events.resized = true;
          break;
        }
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key makes SDL repeat its key-down; dropping repeats leaves Input one press and one
      // release.
      if (e.key.repeat) break;
      if (Key key = KeyFromScancode(e.key.keysym.scancode); key != Key::None)
        input.OnKey(key, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION:
      // Mouse events synthesised from a touch are dropped, because the finger events below already
      // deliver it.
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      input.OnMouseMove(Vec2(e.motion.x, e.motion.y) * pixelScale_,
                        Vec2(e.motion.xrel, e.motion.yrel) * pixelScale_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = MouseButtonFromSdl(e.button.button);
      if (button < 0) break;
      Vec2 pos = Vec2(e.button.x, e.button.y) * pixelScale_;
      // A click can arrive without a motion event before it; the mouse's
      // touch must begin where the click is.
      if (!input.CursorCaptured() && pos != input.MousePosition()) input.OnMouseMove(pos, Vec2(0));
      input.OnMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float amount = e.wheel.preciseY;
      // Undoes the system's reversed scrolling: a flipped 1.5 becomes -1.5.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
      input.OnMouseWheel(amount);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions are normalised to the window.
      Vec2 pos(e.tfinger.x * static_cast<float>(width_), e.tfinger.y * static_cast<float>(height_));
      TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
      input.OnTouch(static_cast<int64_t>(e.tfinger.fingerId), phase, pos);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // On arrival `which` is a device index, but on removal it is an instance id, hence the
      // search below. The pad must stay open, since SDL reports controller input for opened pads.
      if (auto* c = SDL_GameControllerOpen(e.cdevice.which)) {
        controllers_.push_back(c);
        const char* name = SDL_GameControllerName(c);
        Log::Info(std::string("Platform: gamepad connected: ") + (name ? name : "unknown"));
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = std::find_if(controllers_.begin(), controllers_.end(), [&](void* c) {
        auto* pad = static_cast<SDL_GameController*>(c);
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which;
      });
      // A pad that could not be opened is not in the list, so there may be nothing to close.
      if (it != controllers_.end()) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(*it));
        controllers_.erase(it);
      }
      // Nothing held on a pad that is gone may stay held.
      for (int a = 0; a < static_cast<int>(GamepadAxis::Count); ++a)
        input.OnGamepadAxis(static_cast<GamepadAxis>(a), 0);
      for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        input.OnGamepadButton(static_cast<GamepadButton>(b), false);
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      // Raw values run from -32768 to 32767, so the lowest divides to slightly below -1 and is
      // clamped. No pad id is passed on: several pads drive the same axes and buttons.
      if (GamepadAxis axis = GamepadAxisFromSdl(e.caxis.axis); axis != GamepadAxis::Count)
        input.OnGamepadAxis(axis, std::max(-1.0f, e.caxis.value / 32767.0f));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (GamepadButton b = GamepadButtonFromSdl(e.cbutton.button); b != GamepadButton::Count)
        input.OnGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default: break;
  }
}

}  // namespace wr
