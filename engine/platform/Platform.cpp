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
  if (notch && std::string(notch) == "1") SetSimulatedNotch(true);
}

void Platform::SetResolution(int width, int height, bool fullscreen) {
  if (width <= 0 || height <= 0) {
    Log::Warning("Platform: ignoring resolution " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  resolution_ = {width, height, fullscreen};
}

PixelRect Platform::SafeArea() const {
  int w = Width(), h = Height();
  if (!notchEnabled_) return {0, 0, w, h};
  SafeInsets in = notch_;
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
  int clamped = std::clamp(level, 0, kQualityLevels - 1);
  if (clamped != level) Log::Warning("Platform: quality level " + std::to_string(level) + " out of range");
  quality_ = clamped;
}

double Platform::NowSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

bool Platform::TakeQuitRequest() {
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
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY");
#endif
}

std::unique_ptr<Platform> CreatePlatform(const PlatformConfig& config) {
  PlatformConfig::Mode mode = config.mode;
  if (mode == PlatformConfig::Auto) {
    if (!DisplayEnvironmentPresent()) {
      Log::Info("Platform: no display (DISPLAY and WAYLAND_DISPLAY unset), running headless");
      return std::make_unique<HeadlessPlatform>(config);
    }
    mode = PlatformConfig::Window;
  }
  if (mode == PlatformConfig::Window || mode == PlatformConfig::Offscreen) {
    if (auto sdl = SdlPlatform::Create(config, mode)) return sdl;
    Log::Warning(std::string("Platform: could not start the ") + ModeName(mode) +
                 " platform, running headless");
  }
  return std::make_unique<HeadlessPlatform>(config);
}

}  // namespace wr
