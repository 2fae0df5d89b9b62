#pragma once
#include "engine/platform/Platform.h"

namespace wr {

// No SDL video and no GL: tests and servers. The size is fixed
// (config.headlessWidth x headlessHeight); there are no OS events.
class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(const PlatformConfig& config = {});

  PlatformConfig::Mode ActiveMode() const override { return PlatformConfig::Headless; }
  void PumpEvents(Input& input, PlatformEvents& events) override;
  void SwapBuffers() override {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  PixelSize NativeDisplaySize() const override { return {width_, height_}; }
  bool HasGlContext() const override { return false; }

 private:
  int width_, height_;
};

}  // namespace wr
