/*
 * Generates flat-shaded solids, triangulates and extrudes 2D outlines, and merges meshes into one.
 * The shape functions feed a FlatBuilder, which gives each triangle three vertices of its own with
 * the face normal; round shapes reach it through Lathe, which works out the outward hint from the
 * direction of a profile polyline. Extrude takes its caps from Triangulate. Merge works on
 * finished meshes instead, keeping their shared vertices and regrouping their indices by target
 * sub-mesh.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace wr::meshes {

namespace {

// Collects flat triangles. Each triangle is turned so that its winding agrees
// with an outward hint, which keeps the builders free of winding bookkeeping.
class FlatBuilder {
 public:
  explicit FlatBuilder(const Color& color) : color_(color) {}

  void Tri(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, const Vec3& outward) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Zero-area triangles vanish here. Callers lean on this: a quad with two corners on the lathe
    // axis ends up as a single triangle.
    if (len < 1e-10f) return;
    // Only the sign of the dot product counts, so the hint need not be unit length or exact, just
    // on the outer side. The texture coordinates swap along with their corners.
    if (glm::dot(n, outward) < 0) {
      std::swap(b, c);
      std::swap(ub, uc);
      n = -n;
    }
    n /= len;
    for (auto [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
      mesh_.indices.push_back(static_cast<uint32_t>(mesh_.vertices.size()));
      mesh_.vertices.push_back({p, n, uv, color_});
    }
  }
  void Tri(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) { Tri(a, b, c, {}, {}, {}, outward); }
  // Corners in order around the quad.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward, Vec2 ua = {0, 0},
            Vec2 ub = {1, 0}, Vec2 uc = {1, 1}, Vec2 ud = {0, 1}) {
    // Split along the a-c diagonal; each half is checked for area and winding by itself.
    Tri(a, b, c, ua, ub, uc, outward);
    Tri(a, c, d, ua, uc, ud, outward);
  }
  // Ends the current sub-mesh (the first one starts at 0).
  void EndSubMesh() {
    // Each range starts where the last one ended: after a first sub-mesh of 36 indices the next
    // starts at 36. With nothing added in between, the range is empty but still takes a number.
    uint32_t start = mesh_.subMeshes.empty() ? 0 : mesh_.subMeshes.back().indexStart + mesh_.subMeshes.back().indexCount;
    mesh_.subMeshes.push_back({start, static_cast<uint32_t>(mesh_.indices.size()) - start});
  }
  // Call last and once, since it moves the mesh out. A builder that never called EndSubMesh
  // returns no sub-meshes, so all its indices read as sub-mesh 0.
  Mesh Finish() {
    mesh_.RecalculateBounds();
    mesh_.MarkChanged();
    return std::move(mesh_);
  }

 private:
  Color color_;
  Mesh mesh_;
};

struct AxisFrame {
  Vec3 axis, u, v;
};
// In each frame u x v equals the axis, so angles turn the same way about whichever axis is chosen.
AxisFrame FrameFor(Axis axis) {
  switch (axis) {
    case Axis::X: return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    case Axis::Z: return {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    case Axis::Y: break;
  }
  return {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
}

// Revolves a polyline of (radius, along-axis) points about the axis. The
// polyline must run so that the surface's outside is on its right-hand side
// when radius is drawn to the right and the axis upwards (a cylinder goes
// top centre, top rim, bottom rim, bottom centre).
void Lathe(FlatBuilder& b, const std::vector<Vec2>& profile, int segments, const AxisFrame& f) {
  auto at = [&](const Vec2& p, float angle) {
    return f.axis * p.y + (f.u * std::cos(angle) + f.v * std::sin(angle)) * p.x;
  };
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    Vec2 p0 = profile[i], p1 = profile[i + 1];
    // The profile step turned a quarter turn, as (radial, axial). A cylinder wall from (r, hh) to
    // (r, -hh) steps by (0, -2hh) and gives (2hh, 0), straight away from the axis. Running a
    // profile backwards turns the surface inside out.
    Vec2 n2{-(p1.y - p0.y), p1.x - p0.x};
    float v0 = static_cast<float>(i) / (profile.size() - 1), v1 = static_cast<float>(i + 1) / (profile.size() - 1);
    for (int s = 0; s < segments; ++s) {
      // The hint is taken at the middle of the segment, where it matches the facing of the flat
      // quad.
      float a0 = 2 * kPi * s / segments, a1 = 2 * kPi * (s + 1) / segments, mid = (a0 + a1) * 0.5f;
      Vec3 radial = f.u * std::cos(mid) + f.v * std::sin(mid);
      Vec3 outward = radial * n2.x + f.axis * n2.y;
      float u0 = static_cast<float>(s) / segments, u1 = static_cast<float>(s + 1) / segments;
      b.Quad(at(p0, a0), at(p0, a1), at(p1, a1), at(p1, a0), outward, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
    }
  }
}

float Cross2(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum over the ring, whose entries are indices into pts. Counter-clockwise rings come out
// positive.
float SignedArea(const std::vector<Vec2>& pts, const std::vector<uint32_t>& ring) {
  float area = 0;
  for (size_t i = 0; i < ring.size(); ++i) area += Cross2(pts[ring[i]], pts[ring[(i + 1) % ring.size()]]);
  return area * 0.5f;
}

// Expects a, b, c counter-clockwise: the point must lie on or to the left of all three edges.
bool InTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
  // Inclusive, so a reflex vertex touching the ear's edge blocks it.
  return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

}  // namespace

Mesh Box(const Vec3& size, const Color& color) {
  FlatBuilder b(color);
  Vec3 h = glm::abs(size) * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      Vec3 n(0);
      n[axis] = side;
      Vec3 t(0), s(0);
      t[(axis + 1) % 3] = 1;
      s[(axis + 2) % 3] = 1;
      // c is the face centre, tu and sv its half extents. For size (2, 4, 6), axis 0 and side 1
      // they are (1, 0, 0), (0, 2, 0) and (0, 0, 3).
      Vec3 c = n * h;
      Vec3 tu = t * h, sv = s * h;
      b.Quad(c - tu - sv, c + tu - sv, c + tu + sv, c - tu + sv, n);
    }
  }
  return b.Finish();
}

Mesh RoundedBox(const Vec3& size, float radius, int segments, const Color& color) {
  Vec3 h = glm::abs(size) * 0.5f;
  // The radius cannot exceed the smallest half extent, which keeps inner from going negative and
  // the clamp in project valid. A cube of side 2 with radius 5 gets radius 1 and becomes a ball.
  radius = std::min(radius, std::min(h.x, std::min(h.y, h.z)));
  if (radius <= 1e-6f || segments < 1) return Box(size, color);
  Vec3 inner = h - Vec3(radius);
  // Grid coordinates along one face axis: the rounded band, then the flat
  // middle, then the other band. Points are projected onto the rounded shape.
  auto ticks = [&](float half, float innerHalf) {
    // With half 1, innerHalf 0.75 and two segments this gives -1, -0.875, -0.75, 0.75, 0.875, 1.
    std::vector<float> t;
    for (int i = 0; i <= segments; ++i) t.push_back(-half + (half - innerHalf) * i / segments);
    for (int i = segments; i >= 0; --i) t.push_back(half - (half - innerHalf) * i / segments);
    // When innerHalf is 0 the two bands meet in the middle and would leave a cell of zero width.
    t.erase(std::unique(t.begin(), t.end(), [](float a, float c) { return std::fabs(a - c) < 1e-7f; }), t.end());
    return t;
  };
  auto project = [&](Vec3 p) {
    // The nearest point of the inner box, from which the surface lies one radius away. With half 1
    // and radius 0.25 the corner (1, 1, 1) has its core at 0.75 on each axis and lands at about
    // 0.894, while points over the flat middle stay put.
    Vec3 core = glm::clamp(p, -inner, inner);
    Vec3 d = p - core;
    float len = glm::length(d);
    return len > 1e-9f ? core + d / len * radius : p;
  };
  FlatBuilder b(color);
  for (int axis = 0; axis < 3; ++axis) {
    int ia = (axis + 1) % 3, ib = (axis + 2) % 3;
    std::vector<float> ta = ticks(h[ia], inner[ia]), tb = ticks(h[ib], inner[ib]);
    for (float side : {-1.0f, 1.0f}) {
      for (size_t i = 0; i + 1 < ta.size(); ++i) {
        for (size_t j = 0; j + 1 < tb.size(); ++j) {
          auto corner = [&](size_t ii, size_t jj) {
            Vec3 p(0);
            p[axis] = side * h[axis];
            p[ia] = ta[ii];
            p[ib] = tb[jj];
            return project(p);
          };
          Vec3 p00 = corner(i, j), p10 = corner(i + 1, j), p11 = corner(i + 1, j + 1), p01 = corner(i, j + 1);
          Vec3 outward = (p00 + p10 + p11 + p01) * 0.25f;  // convex about the origin
          b.Quad(p00, p10, p11, p01, outward);
        }
      }
    }
  }
  return b.Finish();
}

Mesh Cylinder(float radius, float height, int segments, Axis axis, const Color& color) {
  segments = std::max(segments, 3);
  // Negative sizes are made positive because they would reverse the profile and with it the
  // outward side.
  float r = std::fabs(radius), hh = std::fabs(height) * 0.5f;
  FlatBuilder b(color);
  // The three profile steps make the top cap, the wall and the bottom cap.
  Lathe(b, {{0, hh}, {r, hh}, {r, -hh}, {0, -hh}}, segments, FrameFor(axis));
  return b.Finish();
}

Mesh Sphere(float radius, int segments, const Color& color) {
  segments = std::max(segments, 4);
  // Half as many rings as segments, because the profile covers only half a turn, from the top pole
  // to the bottom one.
  int rings = std::max(segments / 2, 2);
  float r = std::fabs(radius);
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    float theta = kPi * i / rings;
    profile.push_back({r * std::sin(theta), r * std::cos(theta)});
  }
  // The float sine of pi is not exactly 0. Pinning both poles to the axis makes their spare
  // triangles collapse fully, so that Tri drops them.
  profile.front().x = profile.back().x = 0;
  FlatBuilder b(color);
  Lathe(b, profile, segments, FrameFor(Axis::Y));
  return b.Finish();
}

Mesh Capsule(float radius, float height, int segments, const Color& color) {
  segments = std::max(segments, 4);
  float r = std::fabs(radius);
  // The height includes both caps: radius 0.5 and height 2 give half 0.5, with the tips at 1 and
  // -1. A height below twice the radius gives a plain sphere.
  float half = std::max(std::fabs(height) * 0.5f - r, 0.0f);
  int capRings = std::max(segments / 4, 1);
  std::vector<Vec2> profile;
  for (int i = 0; i <= capRings; ++i) {
    float theta = 0.5f * kPi * i / capRings;
    profile.push_back({r * std::sin(theta), half + r * std::cos(theta)});
  }
  // Starts at the equator again, but shifted to -half; the step between the two equator points
  // forms the straight wall.
  for (int i = 0; i <= capRings; ++i) {
    float theta = 0.5f * kPi + 0.5f * kPi * i / capRings;
    profile.push_back({r * std::sin(theta), -half + r * std::cos(theta)});
  }
  profile.front().x = profile.back().x = 0;
  FlatBuilder b(color);
  Lathe(b, profile, segments, FrameFor(Axis::Y));
  return b.Finish();
}

Mesh Plane(const Vec2& size, int subdivisions, const Color& color) {
  subdivisions = std::max(subdivisions, 1);
  Vec2 h = glm::abs(size) * 0.5f;
  FlatBuilder b(color);
  for (int i = 0; i < subdivisions; ++i) {
    for (int j = 0; j < subdivisions; ++j) {
      float u0 = static_cast<float>(i) / subdivisions, u1 = static_cast<float>(i + 1) / subdivisions;
      float v0 = static_cast<float>(j) / subdivisions, v1 = static_cast<float>(j + 1) / subdivisions;
      // Maps 0..1 onto the XZ plane, centred on the origin, so the texture spans the whole plane
      // whatever the subdivision.
      auto p = [&](float u, float v) { return Vec3(-h.x + 2 * h.x * u, 0, -h.y + 2 * h.y * v); };
      b.Quad(p(u0, v0), p(u1, v0), p(u1, v1), p(u0, v1), {0, 1, 0}, {u0, v0}, {u1, v0}, {u1, v1}, {u0, v1});
    }
  }
  return b.Finish();
}

Mesh Wheel(const WheelShape& s, const Color& color) {
  int seg = std::max(s.segments, 6);
  float r = std::fabs(s.radius);
  // Clamping in this order keeps hub <= rim <= r, so the three parts nest.
  float rim = std::clamp(s.rimRadius, 0.0f, r);
  float hub = std::clamp(s.hubRadius, 0.0f, rim);
  float hw = std::fabs(s.width) * 0.5f;
  float face = std::max(hw - std::clamp(s.rimInset, 0.0f, hw), 0.0f);
  // The hub reaches 60% of the way out of the recess, plus 0.01. Width 0.3 and inset 0.05 give hw
  // 0.15, face 0.1 and hubHalf 0.14.
  float hubHalf = std::min(face + (hw - face) * 0.6f + 0.01f, hw + 0.02f);
  AxisFrame f = FrameFor(Axis::X);
  FlatBuilder b(color);
  // Tyre cross-section: outer wall, tread, inner wall, then the bead facing
  // the axle (seen in the recess in front of the rim).
  Lathe(b, {{rim, hw}, {r, hw}, {r, -hw}, {rim, -hw}, {rim, hw}}, seg, f);
  // The order of these calls fixes the numbering: 0 is the tyre, 1 the rim discs, 2 the hub.
  b.EndSubMesh();
  Lathe(b, {{hub, face}, {rim, face}}, seg, f);
  // Runs from rim to hub, opposite to the disc above, so that it faces the other way along the
  // axle.
  Lathe(b, {{rim, -face}, {hub, -face}}, seg, f);
  b.EndSubMesh();
  Lathe(b, {{0, hubHalf}, {hub, hubHalf}, {hub, -hubHalf}, {0, -hubHalf}}, seg, f);
  b.EndSubMesh();
  return b.Finish();
}

// Ear clipping: cuts off one convex corner at a time until three points remain. The result indexes
// into `polygon` and is wound counter-clockwise whichever way the outline runs. The unit square
// from (0, 0) counter-clockwise gives {3, 0, 1}, then {1, 2, 3}.
std::vector<uint32_t> Triangulate(const std::vector<Vec2>& polygon) {
  std::vector<uint32_t> ring;
  // Points that repeat their predecessor are left out, since an edge without length has no
  // direction to test.
  for (uint32_t i = 0; i < polygon.size(); ++i)
    if (ring.empty() || glm::distance2(polygon[ring.back()], polygon[i]) > 1e-12f) ring.push_back(i);
  while (ring.size() > 1 && glm::distance2(polygon[ring.front()], polygon[ring.back()]) <= 1e-12f) ring.pop_back();
  std::vector<uint32_t> out;
  if (ring.size() < 3) return out;
  if (SignedArea(polygon, ring) < 0) std::reverse(ring.begin(), ring.end());

  // Positive at a convex corner, negative at a reflex one; this holds because the ring was made
  // counter-clockwise above.
  auto cornerCross = [&](size_t i) {
    size_t n = ring.size();
    const Vec2& a = polygon[ring[(i + n - 1) % n]];
    const Vec2& b = polygon[ring[i]];
    const Vec2& c = polygon[ring[(i + 1) % n]];
    return Cross2(b - a, c - b);
  };
  while (ring.size() > 3) {
    size_t n = ring.size();
    bool clipped = false;
    for (size_t i = 0; i < n && !clipped; ++i) {
      float cross = cornerCross(i);
      if (std::fabs(cross) <= 1e-12f) {
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));  // straight corner: no triangle needed
        clipped = true;
        break;
      }
      if (cross < 0) continue;  // reflex
      uint32_t ia = ring[(i + n - 1) % n], ib = ring[i], ic = ring[(i + 1) % n];
      const Vec2 &a = polygon[ia], &b = polygon[ib], &c = polygon[ic];
      bool blocked = false;
      for (size_t k = 0; k < n && !blocked; ++k) {
        uint32_t ik = ring[k];
        if (ik == ia || ik == ib || ik == ic) continue;
        const Vec2& p = polygon[ik];
        // An outline may touch itself and visit one position twice. The inclusive test would let
        // that twin block the ear, so it is ignored.
        if (p == a || p == b || p == c) continue;
        blocked = InTriangle(p, a, b, c);
      }
      if (blocked) continue;
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    // A whole round found neither an ear nor a straight corner, so another would find none either.
    // The triangles cut so far are returned.
    if (!clipped) {
      Log::Warning("Render: polygon with " + std::to_string(polygon.size()) +
                   " points crosses itself; its triangulation is incomplete");
      return out;
    }
  }
  if (std::fabs(cornerCross(1)) > 1e-12f) out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

Mesh Extrude(const std::vector<Vec2>& profile, float depth, const Color& color) {
  FlatBuilder b(color);
  std::vector<uint32_t> tris = Triangulate(profile);
  if (tris.empty()) return b.Finish();
  float hd = std::fabs(depth) * 0.5f;
  Bounds flat;
  for (const Vec2& p : profile) flat.Encapsulate(Vec3(p, 0));
  // Caps map the outline's bounding box to 0..1; the lower limit on span avoids dividing by zero.
  Vec2 lo(flat.min), span = glm::max(Vec2(flat.Size()), Vec2(1e-6f));
  auto uv = [&](const Vec2& p) { return (p - lo) / span; };
  for (size_t i = 0; i < tris.size(); i += 3) {
    const Vec2 &p0 = profile[tris[i]], &p1 = profile[tris[i + 1]], &p2 = profile[tris[i + 2]];
    // Both caps use the same triangles, and Tri turns whichever faces the wrong way.
    for (float side : {-1.0f, 1.0f})
      b.Tri(Vec3(p0, side * hd), Vec3(p1, side * hd), Vec3(p2, side * hd), uv(p0), uv(p1), uv(p2), {0, 0, side});
  }
  // Side walls; the outward side of each edge follows the outline's winding.
  double area = 0;
  for (size_t i = 0; i < profile.size(); ++i) area += Cross2(profile[i], profile[(i + 1) % profile.size()]);
  float turn = area >= 0 ? 1.0f : -1.0f;
  for (size_t i = 0; i < profile.size(); ++i) {
    const Vec2& a = profile[i];
    const Vec2& c = profile[(i + 1) % profile.size()];
    Vec2 e = c - a;
    if (glm::length2(e) < 1e-12f) continue;
    // The edge turned a quarter turn clockwise: on a counter-clockwise square the bottom edge (1,
    // 0) gives (0, -1), pointing out. For clockwise outlines turn is -1 and flips it.
    Vec3 outward = Vec3(e.y, -e.x, 0) * turn;
    b.Quad(Vec3(a, -hd), Vec3(c, -hd), Vec3(c, hd), Vec3(a, hd), outward);
  }
  return b.Finish();
}

// Produces one sub-mesh per target number up to the highest one named. Targets 0 and 2 alone give
// three sub-meshes with the middle one empty, so the numbers stay as the caller chose them.
Mesh Merge(const std::vector<MergePart>& parts) {
  int targets = 0;
  for (const MergePart& p : parts)
    if (p.mesh) targets = std::max(targets, p.targetSubMesh + 1);
  Mesh out;
  std::vector<std::vector<uint32_t>> grouped(static_cast<size_t>(std::max(targets, 0)));
  for (const MergePart& p : parts) {
    if (!p.mesh || p.targetSubMesh < 0) continue;
    const Mesh& m = *p.mesh;
    // Checked first because the loops below use the part's indices without bounds tests.
    if (!m.Validate()) {
      Log::Warning("Render: merge skipped an invalid mesh part");
      continue;
    }
    auto base = static_cast<uint32_t>(out.vertices.size());
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // turns (1, 1, 0) into (0.5, 1, 0) before normalising.
    Mat3 normalMatrix = glm::transpose(glm::inverse(Mat3(p.transform)));
    bool mirrored = glm::determinant(Mat3(p.transform)) < 0;
    for (Vertex v : m.vertices) {
      v.pos = Vec3(p.transform * Vec4(v.pos, 1.0f));
      Vec3 n = normalMatrix * v.normal;
      v.normal = glm::length2(n) > 1e-20f ? glm::normalize(n) : v.normal;
      out.vertices.push_back(v);
    }
    int first = p.subMesh < 0 ? 0 : p.subMesh;
    // A negative subMesh takes them all. One past the end leaves last below first, so the loop
    // adds nothing.
    int last = p.subMesh < 0 ? m.SubMeshCount() - 1 : std::min(p.subMesh, m.SubMeshCount() - 1);
    std::vector<uint32_t>& dst = grouped[p.targetSubMesh];
    for (int s = first; s <= last; ++s) {
      SubMesh sm = m.GetSubMesh(s);
      for (uint32_t i = sm.indexStart; i + 2 < sm.indexStart + sm.indexCount; i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // A mirroring transform reverses the winding; swapping two corners makes the front face
        // outwards again.
        if (mirrored) std::swap(b, c);
        dst.insert(dst.end(), {base + a, base + b, base + c});
      }
    }
  }
  // Groups are laid end to end so that each sub-mesh is one unbroken range: sizes 6, 0 and 12 give
  // starts 0, 6 and 6.
  for (const auto& g : grouped) {
    out.subMeshes.push_back({static_cast<uint32_t>(out.indices.size()), static_cast<uint32_t>(g.size())});
    out.indices.insert(out.indices.end(), g.begin(), g.end());
  }
  out.RecalculateBounds();
  out.MarkChanged();
  return out;
}

}  // namespace wr::meshes
