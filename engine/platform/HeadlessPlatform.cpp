/*
 * Stands in for a real window, with a size taken from the configuration and raised to at least
 * 1x1.
 */
#include "engine/platform/HeadlessPlatform.h"

#include <algorithm>

namespace wr {

HeadlessPlatform::HeadlessPlatform(const PlatformConfig& config)
    : Platform(config),
      width_(std::max(1, config.headlessWidth)),
      height_(std::max(1, config.headlessHeight)) {}

void HeadlessPlatform::PumpEvents(Input& input, PlatformEvents& events) {
  // Clears the caller's struct first, so nothing stays set from an earlier pump.
  events = {};
  if (input.CursorCaptured() != cursorCaptured_) ApplyCursorCapture(input.CursorCaptured());
  events.quitRequested = TakeQuitRequest();
  input.EndEventPump();
}

}  // namespace wr
