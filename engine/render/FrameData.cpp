/*
 * Converts between float colours and 32-bit words with red in the lowest byte; channels are
 * clamped, then rounded, so 0.5 packs as 128.
 */
#include "engine/render/FrameData.h"

#include <cmath>

namespace wr {

uint32_t PackRgba(const Color& c) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
  return PackRgba(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Color UnpackRgba(uint32_t v) {
  return Color::FromBytes(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, (v >> 24) & 0xff);
}

}  // namespace wr
