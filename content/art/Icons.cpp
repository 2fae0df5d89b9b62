/*
 * Draws small pictograms from distance formulas and hands them out as sprites by path. A glyph's
 * outline is a chain of unions and cuts over circles, boxes, segments and triangles, and painting
 * samples that chain once per texel to get the alpha. The sprite registry is the only shared
 * state: asking for a path looks there first and paints only on a miss, so the second request for
 * a glyph costs a lookup. Fetching a sprite goes through the path function, which makes sure it is
 * registered before it is looked up.
 */
#include "content/art/Icons.h"

#include <algorithm>
#include <functional>

#include "engine/render/Texture.h"

namespace content::art::icons {
namespace {
using wr::Vec2;

// Shapes as signed distances in icon units (0..1 square, y down), negative inside.
float Circle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }
// half is the full half-size including the rounded corners: the box is shrunk by round and the
// distance then pushed out by the same amount. On the right edge d.x equals round, so the result
// is round - round = 0. The min term gives the negative depth inside, where the length term is
// zero.
float Box(Vec2 p, Vec2 c, Vec2 half, float round = 0) {
  Vec2 d = glm::abs(p - c) - half + Vec2(round);
  return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.0f) - round;
}
// A capsule: h is the place along a-b nearest to p, clamped so the ends become round caps of
// radius r. a and b must differ, or the division is 0 / 0.
float Segment(Vec2 p, Vec2 a, Vec2 b, float r) {
  Vec2 pa = p - a, ba = b - a;
  float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
  return glm::length(pa - ba * h) - r;
}
float Union(float a, float b) { return std::min(a, b); }
// Keeps what is in a but outside b, so the argument order matters. Away from the outline the
// result may understate the true distance, which does no harm because painting uses only a band
// one texel wide around zero.
float Cut(float a, float b) { return std::max(a, -b); }
// Triangle by its three corners (either winding).
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Gives the vector from the nearest point of the edge to p. Its squared length is compared
  // below, so a single square root serves all three edges.
  auto edge = [&](Vec2 e0, Vec2 e1) {
    Vec2 e = e1 - e0, w = p - e0;
    Vec2 proj = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
    return proj;
  };
  Vec2 d0 = edge(a, b), d1 = edge(b, c), d2 = edge(c, a);
  float d = std::sqrt(std::min({glm::dot(d0, d0), glm::dot(d1, d1), glm::dot(d2, d2)}));
  auto side = [&](Vec2 e0, Vec2 e1) { return (e1.x - e0.x) * (p.y - e0.y) - (e1.y - e0.y) * (p.x - e0.x); };
  float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
  // p is inside when it lies on the same side of all three edges. Testing both signs is what makes
  // either winding work, and a zero counts as inside.
  bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
  return inside ? -d : d;
}

// Combines the primitives from top to bottom, and the order matters: a Cut removes only what has
// been united before it, and a later Union can fill the hole again. Coordinates have y down, so a
// smaller y is higher in the picture.
float Shape(Glyph g, Vec2 p) {
  switch (g) {
    case Glyph::Hand: {
      float d = Box(p, {0.5f, 0.64f}, {0.2f, 0.2f}, 0.08f);
      d = Union(d, Segment(p, {0.34f, 0.5f}, {0.34f, 0.2f}, 0.055f));
      d = Union(d, Segment(p, {0.45f, 0.48f}, {0.45f, 0.12f}, 0.055f));
      d = Union(d, Segment(p, {0.56f, 0.48f}, {0.56f, 0.14f}, 0.055f));
      d = Union(d, Segment(p, {0.67f, 0.52f}, {0.67f, 0.24f}, 0.05f));
      return Union(d, Segment(p, {0.3f, 0.7f}, {0.16f, 0.52f}, 0.06f));
    }
    case Glyph::Gear: {
      float d = Circle(p, {0.5f, 0.5f}, 0.26f);
      // Eight teeth, 45 degrees apart. They start at 0.2 from the centre, inside the 0.26 body, so
      // no gap shows. For i = 2 the direction is (0, 1) and the tooth runs down from y = 0.7 to
      // 0.86, plus its 0.06 cap.
      for (int i = 0; i < 8; ++i) {
        float a = i * 3.14159265f / 4;
        Vec2 dir(std::cos(a), std::sin(a));
        d = Union(d, Segment(p, Vec2(0.5f) + dir * 0.2f, Vec2(0.5f) + dir * 0.36f, 0.06f));
      }
      return Cut(d, Circle(p, {0.5f, 0.5f}, 0.11f));
    }
    case Glyph::Apple: {
      float d = Union(Circle(p, {0.4f, 0.58f}, 0.24f), Circle(p, {0.6f, 0.58f}, 0.24f));
      d = Cut(d, Circle(p, {0.5f, 0.3f}, 0.06f));
      d = Union(d, Segment(p, {0.5f, 0.36f}, {0.54f, 0.16f}, 0.03f));
      return Union(d, Segment(p, {0.58f, 0.22f}, {0.72f, 0.16f}, 0.045f));
    }
    case Glyph::Door: {
      // The outer box less one 0.07 smaller on each side leaves a frame; the panel and the knob
      // are added afterwards so that the cut does not remove them.
      float d = Cut(Box(p, {0.5f, 0.52f}, {0.24f, 0.36f}, 0.03f), Box(p, {0.5f, 0.52f}, {0.17f, 0.29f}));
      d = Union(d, Box(p, {0.5f, 0.35f}, {0.12f, 0.08f}, 0.02f));
      return Union(d, Circle(p, {0.62f, 0.58f}, 0.045f));
    }
    case Glyph::Key: {
      float d = Cut(Circle(p, {0.3f, 0.5f}, 0.18f), Circle(p, {0.3f, 0.5f}, 0.08f));
      // The shaft starts at x = 0.62 - 0.22 = 0.40, just past the hole's edge at 0.38, so the hole
      // in the ring stays open.
      d = Union(d, Box(p, {0.62f, 0.5f}, {0.22f, 0.05f}));
      d = Union(d, Box(p, {0.72f, 0.6f}, {0.04f, 0.08f}));
      return Union(d, Box(p, {0.82f, 0.6f}, {0.04f, 0.08f}));
    }
    case Glyph::Exit: {
      float d = Cut(Box(p, {0.36f, 0.5f}, {0.2f, 0.34f}, 0.03f), Box(p, {0.36f, 0.5f}, {0.13f, 0.27f}));
      d = Union(d, Box(p, {0.62f, 0.5f}, {0.18f, 0.06f}));
      return Union(d, Triangle(p, {0.78f, 0.32f}, {0.95f, 0.5f}, {0.78f, 0.68f}));
    }
    case Glyph::Camera: {
      float d = Box(p, {0.5f, 0.56f}, {0.36f, 0.24f}, 0.06f);
      d = Union(d, Box(p, {0.38f, 0.3f}, {0.12f, 0.06f}, 0.02f));
      // The 0.15 hole must come before the 0.08 disc. Together they leave a transparent ring 0.07
      // wide; in the other order the disc would be cut away as well.
      d = Cut(d, Circle(p, {0.5f, 0.56f}, 0.15f));
      return Union(d, Circle(p, {0.5f, 0.56f}, 0.08f));
    }
    case Glyph::FuelCan: {
      float d = Box(p, {0.46f, 0.58f}, {0.24f, 0.3f}, 0.05f);
      d = Union(d, Segment(p, {0.66f, 0.28f}, {0.8f, 0.14f}, 0.05f));
      d = Cut(d, Box(p, {0.38f, 0.36f}, {0.1f, 0.04f}, 0.02f));
      return Cut(d, Segment(p, {0.32f, 0.5f}, {0.6f, 0.76f}, 0.035f));
    }
    case Glyph::Heart: {
      float d = Union(Circle(p, {0.34f, 0.4f}, 0.19f), Circle(p, {0.66f, 0.4f}, 0.19f));
      return Union(d, Triangle(p, {0.16f, 0.47f}, {0.84f, 0.47f}, {0.5f, 0.86f}));
    }
    case Glyph::Drop:
      // At y = 0.54 the circle reaches about 0.226 to each side and the triangle's corners 0.22,
      // so the corners hide inside the circle and the outline has no step.
      return Union(Circle(p, {0.5f, 0.62f}, 0.24f), Triangle(p, {0.28f, 0.54f}, {0.72f, 0.54f}, {0.5f, 0.1f}));
    case Glyph::JumpUp: {
      float d = Triangle(p, {0.5f, 0.14f}, {0.2f, 0.5f}, {0.8f, 0.5f});
      d = Union(d, Box(p, {0.5f, 0.62f}, {0.1f, 0.14f}));
      return Union(d, Box(p, {0.5f, 0.86f}, {0.28f, 0.04f}));
    }
    case Glyph::Crouch: {
      float d = Triangle(p, {0.5f, 0.72f}, {0.2f, 0.4f}, {0.8f, 0.4f});
      d = Union(d, Box(p, {0.5f, 0.26f}, {0.1f, 0.14f}));
      return Union(d, Box(p, {0.5f, 0.86f}, {0.28f, 0.04f}));
    }
    case Glyph::Car: {
      float d = Box(p, {0.5f, 0.56f}, {0.38f, 0.12f}, 0.05f);
      d = Union(d, Box(p, {0.48f, 0.4f}, {0.2f, 0.1f}, 0.06f));
      d = Union(d, Circle(p, {0.3f, 0.7f}, 0.09f));
      return Union(d, Circle(p, {0.7f, 0.7f}, 0.09f));
    }
    case Glyph::Pause:
      return Union(Box(p, {0.36f, 0.5f}, {0.08f, 0.3f}, 0.03f), Box(p, {0.64f, 0.5f}, {0.08f, 0.3f}, 0.03f));
    case Glyph::Home: {
      float d = Triangle(p, {0.5f, 0.14f}, {0.12f, 0.48f}, {0.88f, 0.48f});
      d = Union(d, Box(p, {0.5f, 0.66f}, {0.26f, 0.2f}));
      // The doorway reaches y = 0.87, past the wall's bottom at 0.86, so no thin sill is left
      // under it.
      return Cut(d, Box(p, {0.5f, 0.74f}, {0.08f, 0.13f}));
    }
    case Glyph::Video: {
      // A rounded screen with a play triangle cut through it.
      float d = Box(p, {0.5f, 0.5f}, {0.42f, 0.3f}, 0.1f);
      return Cut(d, Triangle(p, {0.4f, 0.32f}, {0.4f, 0.68f}, {0.68f, 0.5f}));
    }
  }
  // A value outside the enum is a full icon width away from any shape, so it paints as fully
  // transparent.
  return 1;
}

// These strings are the last part of the sprite path. They must stay distinct: two glyphs with one
// name would share whichever picture was registered first.
const char* Name(Glyph g) {
  switch (g) {
    case Glyph::Hand: return "hand";
    case Glyph::Gear: return "gear";
    case Glyph::Apple: return "apple";
    case Glyph::Door: return "door";
    case Glyph::Key: return "key";
    case Glyph::Exit: return "exit";
    case Glyph::Camera: return "camera";
    case Glyph::FuelCan: return "fuelcan";
    case Glyph::Heart: return "heart";
    case Glyph::Drop: return "drop";
    case Glyph::JumpUp: return "jump";
    case Glyph::Crouch: return "crouch";
    case Glyph::Car: return "car";
    case Glyph::Pause: return "pause";
    case Glyph::Home: return "home";
    case Glyph::Video: return "video";
  }
  return "unknown";
}

std::shared_ptr<wr::Sprite> Paint(Glyph g) {
  constexpr int kSize = 96;
  auto tex = std::make_shared<wr::Texture>(kSize, kSize, wr::TextureFormat::RGBA8);
  const float texel = 1.0f / kSize;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Samples at the texel's centre, so the first column is x = 0.5 / 96 and the picture is not
      // shifted by half a texel.
      float d = Shape(g, Vec2((x + 0.5f) * texel, (y + 0.5f) * texel));
      // One texel of soft edge.
      float a = std::clamp(0.5f - d / texel, 0.0f, 1.0f);
      uint8_t* px = &tex->pixels[(static_cast<size_t>(y) * kSize + x) * 4];
      // Transparent texels are white too, so filtering across the edge does not blend in a dark
      // fringe.
      px[0] = px[1] = px[2] = 255;
      // Adding 0.5 rounds to nearest: a centre exactly on the outline has d = 0 and a = 0.5, which
      // is stored as 128.
      px[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  tex->MarkChanged();
  return wr::Sprite::FromTexture(tex);
}
}  // namespace

std::string Path(Glyph g) {
  std::string path = std::string("UI/Icons/") + Name(g);
  // A sprite already registered under this path wins, and nothing is painted then.
  if (!wr::FindSprite(path)) wr::RegisterSprite(path, Paint(g));
  return path;
}

std::shared_ptr<wr::Sprite> Get(Glyph g) { return wr::FindSprite(Path(g)); }

}  // namespace content::art::icons
