#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/platform/PlatformConfig.h"

namespace wr {

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// Pixels, origin at the top-left of the drawable, y down.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Insets in pixels as seen in landscape (the game's orientation). In portrait
// the notch side (left) moves to the top and the right inset to the bottom.
struct SafeInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeInsets&) const = default;
};

// A phone's notch on the left and its rounded corners on the right.
constexpr SafeInsets kSimulatedNotch{80, 0, 40, 0};

// A phone or tablet simulated on the desktop (WR_SIMULATE_NOTCH=NAME): its
// screen size, the safe area its system would report, and the shapes that
// hide the picture (drawn over the frame so that screenshots show them).
struct DeviceProfile {
  const char* name = "";
  int width = 0, height = 0;  // landscape pixels
  SafeInsets insets;
  PixelRect cutout;           // the camera notch, landscape, top-left origin; empty when none
  int cornerRadius = 0;       // rounded screen corners, pixels
};
// "notch": 2400x1080 with a camera notch on the left; "rounded": 2340x1080
// with large rounded corners; "tablet": 2560x1600 with small rounded corners.
// "1" is the legacy 80/40 px insets on the screen's own size. Null when unknown.
const DeviceProfile* FindDeviceProfile(std::string_view name);

// What happened during one PumpEvents. Reset at the start of every pump.
struct PlatformEvents {
  bool quitRequested = false;
  bool paused = false;   // became paused: focus lost, minimised, sent to background
  bool resumed = false;  // stopped being paused
  bool resized = false;  // Width()/Height() changed
};

struct Resolution {
  int width = 0, height = 0;
  bool fullscreen = false;
  bool operator==(const Resolution&) const = default;
};

// The application's host: window or surface, event pump, clocks, display facts.
// The loop calls, once per frame: input.BeginFrame(); platform.PumpEvents(...);
// update and render; platform.SwapBuffers().
class Platform {
 public:
  static constexpr int kQualityLevels = 3;  // 0 low, 1 medium, 2 high

  explicit Platform(const PlatformConfig& config);
  virtual ~Platform() = default;
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // Window, Offscreen or Headless: never Auto.
  virtual PlatformConfig::Mode ActiveMode() const = 0;
  // Translates pending OS events into `input` calls, applies the input's
  // cursor-capture request and finally calls input.EndEventPump().
  virtual void PumpEvents(Input& input, PlatformEvents& events) = 0;
  virtual void SwapBuffers() = 0;
  // Drawable size in pixels (high-DPI aware).
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual PixelSize NativeDisplaySize() const = 0;
  // True when a GLES 3 context is current on the thread that created the platform.
  virtual bool HasGlContext() const = 0;
  virtual bool VsyncActive() const { return false; }
  // Relative mouse mode while playing, free pointer in menus.
  virtual void ApplyCursorCapture(bool captured) { cursorCaptured_ = captured; }
  bool CursorCaptured() const { return cursorCaptured_; }
  // Recorded and readable back; a desktop window also resizes.
  virtual void SetResolution(int width, int height, bool fullscreen);
  Resolution CurrentResolution() const { return resolution_; }

  PixelRect SafeArea() const;
  // Simulates a phone's cut-outs on desktop (also WR_SIMULATE_NOTCH=1).
  void SetSimulatedNotch(bool enabled, SafeInsets insets = kSimulatedNotch);
  // The simulated device (WR_SIMULATE_NOTCH=NAME or set here), null when none.
  const DeviceProfile* SimulatedDevice() const { return device_; }
  void SetSimulatedDevice(const DeviceProfile* device);
  // The cut-out insets the device's system reports (Android: the activity's
  // display cutout, read through the host). Used unless a notch is simulated.
  void SetDeviceInsets(SafeInsets insets) { deviceInsets_ = insets; }
  SafeInsets DeviceInsets() const { return deviceInsets_; }
  bool IsMobile() const;

  int QualityLevel() const { return quality_; }
  void SetQualityLevel(int level);  // clamped to [0, kQualityLevels)

  // Monotonic real seconds since the platform started; runs in the background too.
  double NowSeconds() const;

  // The next PumpEvents reports quitRequested (tools, the in-game quit button).
  void RequestQuit() { quitRequested_ = true; }
  bool Paused() const { return paused_; }

 protected:
  bool TakeQuitRequest();
  PlatformConfig config_;
  Resolution resolution_;
  bool cursorCaptured_ = false;
  bool paused_ = false;

 private:
  std::chrono::steady_clock::time_point start_;
  SafeInsets notch_{};
  bool notchEnabled_ = false;
  const DeviceProfile* device_ = nullptr;
  SafeInsets deviceInsets_{};
  int quality_;
  bool quitRequested_ = false;
};

// Whether DISPLAY or WAYLAND_DISPLAY is set (always true on Android).
bool DisplayEnvironmentPresent();

// Resolves Auto and builds the platform. Never null: a window or offscreen
// platform that cannot start falls back to headless with a log line.
std::unique_ptr<Platform> CreatePlatform(const PlatformConfig& config);

}  // namespace wr
