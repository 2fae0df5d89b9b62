#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/GpuIdentity.h"

namespace wr {

enum class TextureFormat { RGBA8, R8 };  // R8 holds glyph coverage
enum class TextureFilter { Linear, Nearest };

// Pixels are stored top row first. Call MarkChanged() after editing them.
class Texture {
 public:
  int width = 0;
  int height = 0;
  TextureFormat format = TextureFormat::RGBA8;
  TextureFilter filter = TextureFilter::Linear;
  bool repeat = false;  // wrap mode; clamp to edge otherwise
  std::vector<uint8_t> pixels;

  Texture() = default;
  Texture(int w, int h, TextureFormat f) : width(w), height(h), format(f), pixels(ByteSize(w, h, f), 0) {}

  static int BytesPerPixel(TextureFormat f) { return f == TextureFormat::RGBA8 ? 4 : 1; }
  static size_t ByteSize(int w, int h, TextureFormat f) {
    return w > 0 && h > 0 ? static_cast<size_t>(w) * h * BytesPerPixel(f) : 0;
  }
  bool IsValid() const { return width > 0 && height > 0 && pixels.size() == ByteSize(width, height, format); }

  void MarkChanged() { ++revision_; }
  uint64_t Revision() const { return revision_; }
  const GpuIdentity& Identity() const { return identity_; }

 private:
  uint64_t revision_ = 1;
  GpuIdentity identity_;
};

}  // namespace wr
