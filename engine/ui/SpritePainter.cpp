/*
 * Paints shapes into new textures by evaluating a signed distance at each pixel centre, negative
 * inside, and turning it into alpha. Most shapes supply only a distance function to Fill, while
 * RoundedRect shades through Paint directly because it blends two colours. Distances are in texels
 * with y pointing down, which makes the soft edge one texel wide at any sprite size.
 */
#include "engine/ui/SpritePainter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace wr::sprite_painter {
namespace {

using Sdf = std::function<float(Vec2)>;

// Paints colour with alpha = coverage of the distance field; pixel centres sample.
std::shared_ptr<Sprite> Paint(int w, int h, const std::function<Color(Vec2)>& shade) {
  // Sizes below 1 are raised to 1, so the texture is never empty.
  w = std::max(w, 1);
  h = std::max(h, 1);
  auto tex = std::make_shared<Texture>(w, h, TextureFormat::RGBA8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color c = shade(Vec2(x + 0.5f, y + 0.5f));
      uint8_t* px = &tex->pixels[(static_cast<size_t>(y) * w + x) * 4];
      px[0] = static_cast<uint8_t>(std::lround(glm::clamp(c.r, 0.0f, 1.0f) * 255));
      px[1] = static_cast<uint8_t>(std::lround(glm::clamp(c.g, 0.0f, 1.0f) * 255));
      px[2] = static_cast<uint8_t>(std::lround(glm::clamp(c.b, 0.0f, 1.0f) * 255));
      px[3] = static_cast<uint8_t>(std::lround(glm::clamp(c.a, 0.0f, 1.0f) * 255));
    }
  return Sprite::FromTexture(std::move(tex));
}

// Half a texel inside (-0.5) gives 1, on the edge (0) gives 0.5, and half a texel outside (0.5)
// gives 0.
float Coverage(float d) { return glm::clamp(0.5f - d, 0.0f, 1.0f); }

std::shared_ptr<Sprite> Fill(int w, int h, const Color& color, const Sdf& sdf) {
  return Paint(w, h, [&](Vec2 p) {
    Color c = color;
    c.a *= Coverage(sdf(p));
    return c;
  });
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  // Clamping t to the segment gives strokes round ends. The small floor keeps a zero-length
  // segment from dividing by zero, so it acts as a point.
  float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
  return glm::length(p - (a + ab * t));
}

// Convex polygon, counter-clockwise in texel space (y down): max of edge distances.
float ConvexDistance(Vec2 p, const std::vector<Vec2>& poly) {
  float d = -1e9f;
  for (size_t i = 0; i < poly.size(); ++i) {
    Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    Vec2 e = glm::normalize(b - a);
    Vec2 n(e.y, -e.x);
    d = std::max(d, glm::dot(p - a, n));
  }
  return d;
}

// With the winding that turns the normals inwards, a closed convex shape yields a positive
// distance everywhere. The minimum therefore stays negative exactly inside, whichever order the
// points come in.
float PolygonSigned(Vec2 p, const std::vector<Vec2>& poly) {
  // Orientation-independent: a point is inside when all edge distances agree.
  float d1 = ConvexDistance(p, poly);
  std::vector<Vec2> rev(poly.rbegin(), poly.rend());
  float d2 = ConvexDistance(p, rev);
  return std::min(d1, d2);
}

}  // namespace

float RoundedRectDistance(Vec2 p, Vec2 size, float radius) {
  Vec2 half = size * 0.5f;
  radius = std::min(radius, std::min(half.x, half.y));
  // q is the offset from the inner rectangle left after shrinking each side by the radius. For a
  // 20 x 20 box with radius 4, the point (10, 0) gives q = (-6, 4) and 4 + 0 - 4 = 0, on the edge;
  // the centre gives 0 - 6 - 4 = -10.
  Vec2 q = glm::abs(p - half) - (half - Vec2(radius));
  return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

std::shared_ptr<Sprite> RoundedRect(int width, int height, float radius, const Color& fill, float lineWidth,
                                    const Color& lineColor) {
  Vec2 size(static_cast<float>(width), static_cast<float>(height));
  auto s = Paint(width, height, [&](Vec2 p) {
    float d = RoundedRectDistance(p, size, radius);
    Color c = fill;
    // Shifting the distance by lineWidth moves the edge inwards. With a width of 2, d = -3 gives
    // coverage 1 and the fill colour, while d = -1 gives 0 and the line colour.
    if (lineWidth > 0) c = Lerp(lineColor, fill, Coverage(d + lineWidth));
    c.a *= Coverage(d);
    return c;
  });
  float b = std::min(std::ceil(radius + std::max(lineWidth, 0.0f)) + 1, std::floor(std::min(width, height) / 2.0f));
  s->border = Vec4(b);
  return s;
}

std::shared_ptr<Sprite> Circle(int diameter, const Color& color) {
  float r = diameter * 0.5f;
  // The radius is half a texel short so that the soft edge ends within the texture: for diameter
  // 16 the edge lies at 7.5 and alpha reaches 0 at 8.
  return Fill(diameter, diameter, color, [r](Vec2 p) { return glm::length(p - Vec2(r)) - (r - 0.5f); });
}

std::shared_ptr<Sprite> CornerMask(int size, const Color& color) {
  float r = static_cast<float>(size);
  // The circle's sign is reversed, so the area beyond the radius is what gets filled.
  return Fill(size, size, color, [r](Vec2 p) { return r - glm::length(p - Vec2(r)); });
}

std::shared_ptr<Sprite> Ring(int diameter, float thickness, const Color& color) {
  float r = diameter * 0.5f;
  // Middle radius of the band. Diameter 32 and thickness 4 give 13.5, so the ring runs from 11.5
  // to 15.5 and keeps half a texel for its soft edge.
  float mid = r - 0.5f - thickness * 0.5f;
  return Fill(diameter, diameter, color,
              [=](Vec2 p) { return std::fabs(glm::length(p - Vec2(r)) - mid) - thickness * 0.5f; });
}

std::shared_ptr<Sprite> Arrow(int size, ArrowDirection direction, const Color& color) {
  float s = static_cast<float>(size);
  // Pointing up in texel space (y down), then rotated.
  std::vector<Vec2> tri = {Vec2(0.5f, 0.15f), Vec2(0.9f, 0.8f), Vec2(0.1f, 0.8f)};
  for (Vec2& v : tri) {
    Vec2 c = v - Vec2(0.5f);
    // The tip starts at (0, -0.35) from the centre; Left takes it to (-0.35, 0) and Right to
    // (0.35, 0). Down and Left are mirrorings that reverse the winding, which PolygonSigned
    // tolerates.
    switch (direction) {
      case ArrowDirection::Up: break;
      case ArrowDirection::Down: c = Vec2(c.x, -c.y); break;
      case ArrowDirection::Left: c = Vec2(c.y, c.x); break;
      case ArrowDirection::Right: c = Vec2(-c.y, c.x); break;
    }
    v = (c + Vec2(0.5f)) * s;
  }
  return Fill(size, size, color, [tri](Vec2 p) { return PolygonSigned(p, tri); });
}

std::shared_ptr<Sprite> Icon(PainterIcon icon, int size, const Color& color, float strokeWidth) {
  float s = static_cast<float>(size);
  // Half the stroke width. A strokeWidth of 0 or less selects 12% of the size: 50 texels give a
  // stroke of 6 and hw = 3.
  float hw = (strokeWidth > 0 ? strokeWidth : s * 0.12f) * 0.5f;
  auto P = [s](float x, float y) { return Vec2(x * s, y * s); };
  Sdf sdf;
  // Line icons join their strokes by taking the smallest distance, then subtract the half width
  // once to thicken them all.
  switch (icon) {
    case PainterIcon::Plus:
      sdf = [=](Vec2 p) {
        return std::min(SegmentDistance(p, P(0.2f, 0.5f), P(0.8f, 0.5f)),
                        SegmentDistance(p, P(0.5f, 0.2f), P(0.5f, 0.8f))) - hw;
      };
      break;
    case PainterIcon::Minus:
      sdf = [=](Vec2 p) { return SegmentDistance(p, P(0.2f, 0.5f), P(0.8f, 0.5f)) - hw; };
      break;
    case PainterIcon::Cross:
      sdf = [=](Vec2 p) {
        return std::min(SegmentDistance(p, P(0.25f, 0.25f), P(0.75f, 0.75f)),
                        SegmentDistance(p, P(0.75f, 0.25f), P(0.25f, 0.75f))) - hw;
      };
      break;
    case PainterIcon::Check:
      sdf = [=](Vec2 p) {
        return std::min(SegmentDistance(p, P(0.2f, 0.55f), P(0.42f, 0.75f)),
                        SegmentDistance(p, P(0.42f, 0.75f), P(0.8f, 0.3f))) - hw;
      };
      break;
    case PainterIcon::Pause:
      sdf = [=](Vec2 p) {
        // The bars are 1.3 times as thick as ordinary strokes; at the default width each spans
        // about 0.29 to 0.45 or 0.55 to 0.71 of the size.
        return std::min(SegmentDistance(p, P(0.37f, 0.25f), P(0.37f, 0.75f)),
                        SegmentDistance(p, P(0.63f, 0.25f), P(0.63f, 0.75f))) - hw * 1.3f;
      };
      break;
    case PainterIcon::Play: {
      std::vector<Vec2> tri = {P(0.3f, 0.2f), P(0.8f, 0.5f), P(0.3f, 0.8f)};
      // tri is captured by value because it goes out of scope before Fill calls the function. This
      // icon is a solid shape, so strokeWidth has no effect on it.
      sdf = [tri](Vec2 p) { return PolygonSigned(p, tri); };
      break;
    }
    case PainterIcon::Menu:
      sdf = [=](Vec2 p) {
        float d = SegmentDistance(p, P(0.2f, 0.3f), P(0.8f, 0.3f));
        d = std::min(d, SegmentDistance(p, P(0.2f, 0.5f), P(0.8f, 0.5f)));
        return std::min(d, SegmentDistance(p, P(0.2f, 0.7f), P(0.8f, 0.7f))) - hw;
      };
      break;
  }
  return Fill(size, size, color, sdf);
}

}  // namespace wr::sprite_painter
