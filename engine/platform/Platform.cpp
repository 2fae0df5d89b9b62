/*
 * Holds the state shared by the platform back ends and chooses which of them to start. A device
 * named in the environment is applied twice: CreatePlatform takes its screen size before a back
 * end exists, and the base constructor takes its insets. SafeArea then combines the current size
 * with either the simulated or the reported insets. Window and offscreen modes go through SDL,
 * with the headless platform as the fallback.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/SdlPlatform.h"

namespace wr {

const char* ModeName(PlatformConfig::Mode mode) {
  switch (mode) {
    case PlatformConfig::Auto: return "auto";
    case PlatformConfig::Window: return "window";
    case PlatformConfig::Offscreen: return "offscreen";
    case PlatformConfig::Headless: return "headless";
  }
  return "unknown";
}

Platform::Platform(const PlatformConfig& config)
    : config_(config),
      resolution_{config.width, config.height, false},
      start_(std::chrono::steady_clock::now()),
      quality_(IsMobile() ? 1 : 2) {
  const char* notch = std::getenv("WR_SIMULATE_NOTCH");
  // An empty variable counts as unset and gives no warning.
  if (notch && *notch) {
    if (const DeviceProfile* device = FindDeviceProfile(notch))
      SetSimulatedDevice(device);
    else
      Log::Warning(std::string("Platform: unknown WR_SIMULATE_NOTCH device '") + notch +
                   "'; known: 1, notch, rounded, tablet");
  }
}

namespace {
// The zero size makes CreatePlatform keep the configured resolution, so this entry simulates
// insets alone.
constexpr DeviceProfile kLegacyNotch{"1", 0, 0, kSimulatedNotch, {}, 0};
constexpr DeviceProfile kDevices[] = {
    // A camera notch on the left edge, 80 px deep, and modest corners.
    {"notch", 2400, 1080, {80, 0, 0, 0}, {0, 390, 80, 300}, 60},
    // No notch; corners so round that the system keeps 90 px of each side clear.
    {"rounded", 2340, 1080, {90, 0, 90, 0}, {}, 120},
    {"tablet", 2560, 1600, {0, 0, 0, 0}, {}, 40},
};
}  // namespace

const DeviceProfile* FindDeviceProfile(std::string_view name) {
  if (name == kLegacyNotch.name) return &kLegacyNotch;
  for (const DeviceProfile& d : kDevices)
    if (name == d.name) return &d;
  // Null means an unknown name; the constructor turns that into a warning and runs without a
  // simulated device.
  return nullptr;
}

void Platform::SetSimulatedDevice(const DeviceProfile* device) {
  device_ = device;
  if (device) SetSimulatedNotch(true, device->insets);
  else SetSimulatedNotch(false);
}

void Platform::SetResolution(int width, int height, bool fullscreen) {
  // A bad size leaves the earlier resolution and fullscreen flag untouched.
  if (width <= 0 || height <= 0) {
    Log::Warning("Platform: ignoring resolution " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  resolution_ = {width, height, fullscreen};
}

PixelRect Platform::SafeArea() const {
  int w = Width(), h = Height();
  SafeInsets in = notchEnabled_ ? notch_ : deviceInsets_;
  if (!notchEnabled_) {
    // The device reports its insets in its current orientation already.
    int left = std::clamp(in.left, 0, w), right = std::clamp(in.right, 0, w - left);
    // The second inset is limited to what the first leaves, so the area cannot turn negative: with
    // h = 100, top 80 and bottom 50, bottom becomes 20 and the height 0.
    int top = std::clamp(in.top, 0, h), bottom = std::clamp(in.bottom, 0, h - top);
    return {left, top, w - left - right, h - top - bottom};
  }
  // Simulated insets are written for landscape, so a portrait screen turns them by a quarter: on
  // 1080x2400 a left inset of 80 becomes the top one, giving the area {0, 80, 1080, 2320}.
  if (h > w) in = {notch_.bottom, notch_.left, notch_.top, notch_.right};  // rotated: notch on top
  int left = std::clamp(in.left, 0, w), right = std::clamp(in.right, 0, w - left);
  int top = std::clamp(in.top, 0, h), bottom = std::clamp(in.bottom, 0, h - top);
  return {left, top, w - left - right, h - top - bottom};
}

void Platform::SetSimulatedNotch(bool enabled, SafeInsets insets) {
  notchEnabled_ = enabled;
  notch_ = insets;
}

bool Platform::IsMobile() const {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

void Platform::SetQualityLevel(int level) {
  // An out-of-range level is still applied, moved to the nearest valid one; the warning just
  // reports it.
  int clamped = std::clamp(level, 0, kQualityLevels - 1);
  if (clamped != level) Log::Warning("Platform: quality level " + std::to_string(level) + " out of range");
  quality_ = clamped;
}

double Platform::NowSeconds() const {
  // Measured on the steady clock from construction, so changes to the system time do not move it.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool Platform::TakeQuitRequest() {
  // Reading clears the flag, so one request is reported to a single pump of events.
  bool q = quitRequested_;
  quitRequested_ = false;
  return q;
}

bool DisplayEnvironmentPresent() {
#ifdef __ANDROID__
  return true;
#else
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as no display.
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

std::unique_ptr<Platform> CreatePlatform(const PlatformConfig& requested) {
  PlatformConfig config = requested;
  // A simulated device brings its screen size unless one was asked for.
  const char* notch = std::getenv("WR_SIMULATE_NOTCH");
  const DeviceProfile* device = notch ? FindDeviceProfile(notch) : nullptr;
  // An explicitly requested size wins over the device's. Otherwise both pairs are filled, because
  // a window that fails to start falls back to headless, which reads the other pair.
  if (device && device->width > 0 && !config.explicitSize) {
    config.width = config.headlessWidth = device->width;
    config.height = config.headlessHeight = device->height;
  }
  PlatformConfig::Mode mode = config.mode;
  if (mode == PlatformConfig::Auto) {
    if (!DisplayEnvironmentPresent()) {
      Log::Info("Platform: no display (DISPLAY and WAYLAND_DISPLAY unset), running headless");
      // Auto goes straight to headless without a display; offscreen rendering has to be asked for
      // by mode.
      return std::make_unique<HeadlessPlatform>(config);
    }
    mode = PlatformConfig::Window;
  }
  if (mode == PlatformConfig::Window || mode == PlatformConfig::Offscreen) {
    if (auto sdl = SdlPlatform::Create(config, mode)) return sdl;
    Log::Warning(std::string("Platform: could not start the ") + ModeName(mode) +
                 " platform, running headless");
  }
  // Reached when headless was requested or when SDL could not start, so the caller gets a working
  // platform object in either case.
  return std::make_unique<HeadlessPlatform>(config);
}

}  // namespace wr
