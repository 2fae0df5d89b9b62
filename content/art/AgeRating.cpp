/*
 * Paints age-rating badges pixel by pixel and registers them as sprites under a path that ends in
 * the age. For each pixel the painter asks the shape helpers for a signed distance in pixels,
 * negative inside the shape, and joins shapes by taking the smallest. Those distances then become
 * alpha at the rim and a blend from the plate colour to white for frame, digits and plus sign.
 */
#include "content/art/AgeRating.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"

namespace content::art {
namespace {
using wr::Vec2;

constexpr int kWidth = 128, kHeight = 160;

// The half size includes the rounding, so r must not exceed either half side. With half (10, 5)
// and r 2, a point 13 to the right of the centre gives d = (5, -3) and 5 - 2 = 3 outside; the
// centre itself gives -5.
float RoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
  Vec2 d = glm::abs(p - c) - half + Vec2(r);
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - r;
}

// Seven-segment digits: segments a..g as bits 0..6.
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Distance to a digit drawn in the box at (x, y) of size w × h (y down).
float Digit(Vec2 p, int digit, float x, float y, float w, float h) {
  const float t = w * 0.1f;  // half the stroke
  const float mx = x + w / 2, my = y + h / 2;
  const Vec2 hor(w / 2 - t, t), ver(t, h / 4 - t / 2);
  const Vec2 centres[7] = {{mx, y + t},     {x + w - t, y + h / 4}, {x + w - t, y + 3 * h / 4},
                           {mx, y + h - t}, {x + t, y + 3 * h / 4}, {x + t, y + h / 4},
                           {mx, my}};
  float d = 1e9f;
  for (int s = 0; s < 7; ++s) {
    // The shift binds tighter than the &, so this tests bit s. The centres above must keep the bit
    // order of kSegments, and digit must be 0 to 9.
    if (!(kSegments[digit] >> s & 1)) continue;
    bool horizontal = s == 0 || s == 3 || s == 6;
    d = std::min(d, RoundBox(p, centres[s], horizontal ? hor : ver, t * 0.6f));
  }
  return d;
}

float Plus(Vec2 p, Vec2 c, float r, float t) {
  return std::min(RoundBox(p, c, Vec2(r, t), t * 0.5f), RoundBox(p, c, Vec2(t, r), t * 0.5f));
}

wr::Color RatingColor(int age) {
  switch (age) {
    case 8:
      return wr::Color(0.25f, 0.66f, 0.33f, 1);  // green
    case 12:
      return wr::Color(0.18f, 0.48f, 0.80f, 1);  // blue
    case 16:
      return wr::Color(0.93f, 0.62f, 0.16f, 1);  // amber
    default:
      return wr::Color(0.82f, 0.22f, 0.20f, 1);  // red
  }
}

std::shared_ptr<wr::Sprite> Paint(int age) {
  auto tex = std::make_shared<wr::Texture>(kWidth, kHeight, wr::TextureFormat::RGBA8);
  const std::string digits = std::to_string(age);
  const wr::Color plate = RatingColor(age);
  const float digitW = digits.size() > 1 ? 34 : 44, digitH = 70, gap = 6, plusR = 13;
  // Width of digits, gaps and plus sign together, used to centre the row. Two digits take 68 + 6 +
  // 6 + 26 = 106 of the 128 pixels, so x0 is 11, just inside the frame's inner edge at 9.
  float total = digits.size() * digitW + (digits.size() - 1) * gap + gap + 2 * plusR;
  float x0 = (kWidth - total) / 2, y0 = 34;
  for (int py = 0; py < kHeight; ++py)
    for (int px = 0; px < kWidth; ++px) {
      Vec2 p(px + 0.5f, py + 0.5f);
      float outer =
          RoundBox(p, Vec2(kWidth / 2.0f, kHeight / 2.0f), Vec2(kWidth / 2.0f - 2, kHeight / 2.0f - 2), 18);
      float inner =
          RoundBox(p, Vec2(kWidth / 2.0f, kHeight / 2.0f), Vec2(kWidth / 2.0f - 9, kHeight / 2.0f - 9), 12);
      float glyph = 1e9f;
      float x = x0;
      for (char ch : digits) {
        glyph = std::min(glyph, Digit(p, ch - '0', x, y0, digitW, digitH));
        x += digitW + gap;
      }
      glyph = std::min(glyph, Plus(p, Vec2(x + plusR, y0 + digitH / 2), plusR, 3.5f));
      // The band along the bottom reads as the rating's strip.
      bool band = py > 118 && py < 140 && inner < 0;
      // The edge is a ramp one pixel wide: a pixel centre right on the outline gets alpha 0.5, and
      // half a pixel further in it is opaque.
      float a = std::clamp(0.5f - outer, 0.0f, 1.0f);
      wr::Color c = plate;
      // The frame wins over the glyphs, and the band overrides both weights, which is why it is
      // limited to inner < 0.
      if (inner > 0 || glyph < 0.5f || band) {
        float w = inner > 0 ? std::clamp(inner, 0.0f, 1.0f) : std::clamp(0.5f - glyph, 0.0f, 1.0f);
        if (band) w = 0.85f;
        c = wr::Color(c.r + (1 - c.r) * w, c.g + (1 - c.g) * w, c.b + (1 - c.b) * w, 1);
      }
      uint8_t* o = &tex->pixels[(static_cast<size_t>(py) * kWidth + px) * 4];
      o[0] = static_cast<uint8_t>(c.r * 255 + 0.5f);
      o[1] = static_cast<uint8_t>(c.g * 255 + 0.5f);
      o[2] = static_cast<uint8_t>(c.b * 255 + 0.5f);
      o[3] = static_cast<uint8_t>(a * 255 + 0.5f);
    }
  tex->MarkChanged();
  return wr::Sprite::FromTexture(tex);
}
}  // namespace

void RegisterAgeRatingPictures() {
  for (int age : kAgeRatings) {
    std::string path = "My/Textrues/" + std::to_string(age);
    // A sprite already found under the path is kept, so a second call paints nothing again.
    if (!wr::FindSprite(path)) wr::RegisterSprite(path, Paint(age));
  }
}

}  // namespace content::art
