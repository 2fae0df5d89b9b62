/*
 * Checks the procedural mesh builders and the mesh type through properties that a wrong shape
 * would break: bounds, enclosed volume, triangle winding and sub-mesh counts. SignedVolume,
 * PolygonArea and ExpectFlatNormalsMatchWinding measure a mesh or an outline, and a table of
 * builder cases runs through one parameterised test that uses them. Separate tests cover
 * triangulation of concave outlines, merging with mirrored transforms, validation errors, flat
 * normals and what happens to a mesh's identity when it is copied or moved.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/MeshBuilder.h"

namespace wr {
namespace {

// Signed volume by the divergence theorem: only a closed surface whose faces
// all wind outwards gives the true (positive) volume.
double SignedVolume(const Mesh& m, int subMesh = -1) {
  double v = 0;
  int first = subMesh < 0 ? 0 : subMesh, last = subMesh < 0 ? m.SubMeshCount() - 1 : subMesh;
  for (int s = first; s <= last; ++s) {
    SubMesh sm = m.GetSubMesh(s);
    for (uint32_t i = sm.indexStart; i < sm.indexStart + sm.indexCount; i += 3) {
      Vec3 a = m.vertices[m.indices[i]].pos, b = m.vertices[m.indices[i + 1]].pos, c = m.vertices[m.indices[i + 2]].pos;
      // One sixth of the triple product is the signed volume of the tetrahedron from the origin to
      // the triangle. On a closed surface the parts outside the body cancel, so the origin may lie
      // anywhere; a flipped triangle counts with the wrong sign.
      v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
  }
  return v;
}

// Shoelace sum with the last point joined to the first. The absolute value makes it the same for
// either winding.
double PolygonArea(const std::vector<Vec2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
  return std::fabs(a) * 0.5;
}

// Regular n-gon area for radius r, the cross-section of our lathe shapes.
double NGonArea(int n, double r) { return 0.5 * n * r * r * std::sin(2 * kPi / n); }

// Takes the face normal from the corner order and requires each corner's stored normal to lie
// within about 2.5 degrees of it. A triangle without area fails as well: normalising a zero vector
// gives NaN, which is not greater than 0.999.
void ExpectFlatNormalsMatchWinding(const Mesh& m, const std::string& name) {
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
    Vec3 n = glm::normalize(glm::cross(b.pos - a.pos, c.pos - a.pos));
    for (const Vertex* v : {&a, &b, &c}) {
      ASSERT_GT(glm::dot(n, v->normal), 0.999f) << name << " triangle " << i / 3 << " normal disagrees with its winding";
    }
  }
}

const std::vector<Vec2> kCarSide = {{-2.0f, 0.0f}, {2.0f, 0.0f},  {2.0f, 0.6f},  {1.0f, 0.7f},
                                     {0.5f, 1.3f},  {-1.0f, 1.3f}, {-1.4f, 0.7f}, {-2.0f, 0.6f}};
// Counter-clockwise, a 3 by 3 square less a 1 by 2 slot: area 7.
const std::vector<Vec2> kUShape = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

struct BuilderCase {
  const char* name;
  std::function<Mesh()> build;
  Vec3 min, max;
  // Flat-sided shapes give the same number twice, curved ones a range, since inscribed facets hold
  // less than the true solid.
  double volumeLo, volumeHi;  // both 0: open surface, not checked
  int subMeshes;
};

class MeshBuilderTable : public ::testing::TestWithParam<BuilderCase> {};

TEST_P(MeshBuilderTable, ValidBoundedClosedAndOutward) {
  const BuilderCase& c = GetParam();
  Mesh m = c.build();
  std::string error;
  ASSERT_TRUE(m.Validate(&error)) << error;
  ASSERT_FALSE(m.indices.empty());
  EXPECT_EQ(m.SubMeshCount(), c.subMeshes);
  for (int s = 0; s < m.SubMeshCount(); ++s) EXPECT_GT(m.GetSubMesh(s).indexCount, 0u) << "sub-mesh " << s;
  ASSERT_TRUE(m.bounds.valid);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.bounds.min[k], c.min[k], 1e-4f) << "min axis " << k;
    EXPECT_NEAR(m.bounds.max[k], c.max[k], 1e-4f) << "max axis " << k;
  }
  ExpectFlatNormalsMatchWinding(m, c.name);
  if (c.volumeLo != 0 || c.volumeHi != 0) {
    double v = SignedVolume(m);
    EXPECT_GE(v, c.volumeLo * (1 - 1e-4));
    EXPECT_LE(v, c.volumeHi * (1 + 1e-4));
  }
}

// The radius of 5 on a unit cube has to be cut down to 0.5, which makes a sphere of at most 4/3 pi
// * 0.125 = 0.52. The clockwise U must still face outwards and hold 7 * 2 = 14, so Extrude cannot
// rely on the order of its outline.
INSTANTIATE_TEST_SUITE_P(
    Builders, MeshBuilderTable,
    ::testing::Values(
        BuilderCase{"box", [] { return meshes::Box({1, 2, 3}); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}, 6, 6, 1},
        BuilderCase{"rounded_box", [] { return meshes::RoundedBox({2, 1, 4}, 0.2f, 3); },
                    {-1, -0.5f, -2}, {1, 0.5f, 2}, 8 * 0.95, 8, 1},
        BuilderCase{"rounded_box_huge_radius", [] { return meshes::RoundedBox({1, 1, 1}, 5.0f, 4); },
                    {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 0.45, 4.0 / 3 * kPi * 0.125, 1},
        BuilderCase{"cylinder_y", [] { return meshes::Cylinder(1, 2, 12, meshes::Axis::Y); },
                    {-1, -1, -1}, {1, 1, 1}, NGonArea(12, 1) * 2, NGonArea(12, 1) * 2, 1},
        BuilderCase{"cylinder_x", [] { return meshes::Cylinder(0.5f, 3, 8, meshes::Axis::X); },
                    {-1.5f, -0.5f, -0.5f}, {1.5f, 0.5f, 0.5f}, NGonArea(8, 0.5) * 3, NGonArea(8, 0.5) * 3, 1},
        BuilderCase{"sphere", [] { return meshes::Sphere(2, 16); }, {-2, -2, -2}, {2, 2, 2},
                    0.85 * 4.0 / 3 * kPi * 8, 4.0 / 3 * kPi * 8, 1},
        BuilderCase{"capsule", [] { return meshes::Capsule(0.5f, 3, 12); }, {-0.5f, -1.5f, -0.5f},
                    {0.5f, 1.5f, 0.5f}, 0.8 * (kPi * 0.25 * 2 + 4.0 / 3 * kPi * 0.125),
                    kPi * 0.25 * 2 + 4.0 / 3 * kPi * 0.125, 1},
        BuilderCase{"plane", [] { return meshes::Plane({4, 2}, 3); }, {-2, 0, -1}, {2, 0, 1}, 0, 0, 1},
        BuilderCase{"extrude_car_side", [] { return meshes::Extrude(kCarSide, 1.6f); }, {-2, 0, -0.8f},
                    {2, 1.3f, 0.8f}, PolygonArea(kCarSide) * 1.6, PolygonArea(kCarSide) * 1.6, 1},
        BuilderCase{"extrude_clockwise_u",
                    [] { return meshes::Extrude(std::vector<Vec2>(kUShape.rbegin(), kUShape.rend()), 2); },
                    {0, 0, -1}, {3, 3, 1}, 14, 14, 1},
        BuilderCase{"wheel", [] { return meshes::Wheel(); }, {-0.125f, -0.35f, -0.35f},
                    {0.125f, 0.35f, 0.35f}, 0, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshBuilder, PlaneFacesUp) {
  Mesh m = meshes::Plane({1, 1}, 2);
  EXPECT_EQ(m.TriangleCount(), 8u);
  for (const Vertex& v : m.vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
}

TEST(MeshBuilder, WheelTyreIsAClosedRingAboutX) {
  meshes::WheelShape s;
  s.segments = 16;
  Mesh m = meshes::Wheel(s);
  double ring = NGonArea(16, s.radius) - NGonArea(16, s.rimRadius);
  // The tyre alone is closed: a 16-sided prism with a 16-sided hole, so its volume is the
  // difference of the two areas times the width.
  EXPECT_NEAR(SignedVolume(m, meshes::kWheelTyre), ring * s.width, 1e-4);
  // Rim faces look out along the axle, one each side.
  SubMesh rim = m.GetSubMesh(meshes::kWheelRim);
  int plus = 0, minus = 0;
  for (uint32_t i = rim.indexStart; i < rim.indexStart + rim.indexCount; ++i) {
    const Vec3& n = m.vertices[m.indices[i]].normal;
    if (n.x > 0.999f) ++plus;
    if (n.x < -0.999f) ++minus;
  }
  // These are counts of index entries. Together they must make up the whole sub-mesh, so no rim
  // corner faces elsewhere, and the two sides must have equally many.
  EXPECT_EQ(plus + minus, static_cast<int>(rim.indexCount));
  EXPECT_EQ(plus, minus);
}

TEST(MeshBuilder, VertexColourOption) {
  Color tint(0.2f, 0.4f, 0.6f, 1);
  for (const Mesh& m : {meshes::Box({1, 1, 1}, tint), meshes::Cylinder(1, 1, 6, meshes::Axis::Z, tint)})
    for (const Vertex& v : m.vertices) EXPECT_EQ(v.color, tint);
}

struct PolygonCase {
  const char* name;
  std::vector<Vec2> points;
  double area;
};

TEST(Triangulate, CoversConcaveAndDegenerateOutlinesExactly) {
  std::vector<PolygonCase> cases = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
      {"u_shape", kUShape, 7},
      {"u_shape_clockwise", std::vector<Vec2>(kUShape.rbegin(), kUShape.rend()), 7},
      {"car_side", kCarSide, PolygonArea(kCarSide)},
      {"collinear_and_closing_duplicate", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}, {0, 0}}, 4},
      // Two notches whose reflex corners sit inside the first candidate ears.
      {"comb", {{0, 0}, {4, 0}, {4, 2}, {3, 2}, {3, 1}, {2, 2}, {1, 1}, {1, 2}, {0, 2}}, 7},
  };
  for (const PolygonCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint32_t> tris = meshes::Triangulate(c.points);
    ASSERT_EQ(tris.size() % 3, 0u);
    double sum = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
      ASSERT_LT(tris[i + 2], c.points.size());
      Vec2 a = c.points[tris[i]], b = c.points[tris[i + 1]], d = c.points[tris[i + 2]];
      // Twice the signed area, positive for a counter-clockwise triangle. The clockwise outline
      // has to pass too, so Triangulate must settle the winding itself.
      double cross = (b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x);
      EXPECT_GT(cross, 0) << "triangle " << i / 3 << " is not counter-clockwise";
      sum += cross * 0.5;
    }
    // Overlapping or missing triangles would change the total.
    EXPECT_NEAR(sum, c.area, 1e-5);
  }
}

TEST(Triangulate, TooFewPointsGivesNothing) {
  EXPECT_TRUE(meshes::Triangulate({}).empty());
  EXPECT_TRUE(meshes::Triangulate({{0, 0}, {1, 1}}).empty());
  // Four points but only two places: with no area to cover, the repeated points must not yield
  // slivers.
  EXPECT_TRUE(meshes::Triangulate({{0, 0}, {1, 1}, {1, 1}, {0, 0}}).empty());
  EXPECT_TRUE(meshes::Extrude({{0, 0}, {1, 0}}, 1).indices.empty());
}

TEST(Merge, BakesTransformsSubMeshesAndMirrors) {
  Mesh box = meshes::Box({1, 1, 1});
  Mesh wheel = meshes::Wheel();
  Mat4 left = glm::translate(Mat4(1), Vec3(-2, 0, 0));
  // Scaling x by -1 turns the winding round, and Merge has to swap it back. Left as it is, the
  // copy would make the volume below 1 - 2 = -1. The scale applies before the shift, so the box
  // ends up between x = 1.5 and 2.5.
  Mat4 mirrored = glm::scale(glm::translate(Mat4(1), Vec3(2, 0, 0)), Vec3(-1, 2, 1));
  // Each part gives the source mesh, its transform, the sub-mesh to take (-1 for the whole mesh)
  // and the sub-mesh to fill. The part with a null mesh must be passed over.
  Mesh merged = meshes::Merge({{&box, left, -1, 0},
                               {&box, mirrored, -1, 0},
                               {&wheel, Mat4(1), meshes::kWheelHub, 1},
                               {nullptr, Mat4(1), -1, 0}});
  ASSERT_TRUE(merged.Validate());
  ASSERT_EQ(merged.SubMeshCount(), 2);
  EXPECT_EQ(merged.GetSubMesh(0).indexCount, 2 * box.indices.size());
  EXPECT_EQ(merged.GetSubMesh(1).indexCount, wheel.GetSubMesh(meshes::kWheelHub).indexCount);
  // The mirrored, stretched copy must still enclose positive volume: 1 + 2.
  EXPECT_NEAR(SignedVolume(merged, 0), 3.0, 1e-4);
  ExpectFlatNormalsMatchWinding(merged, "merged");
  EXPECT_NEAR(merged.bounds.min.x, -2.5f, 1e-5f);
  EXPECT_NEAR(merged.bounds.max.x, 2.5f, 1e-5f);
  EXPECT_NEAR(merged.bounds.max.y, 1.0f, 1e-5f);
}

TEST(Mesh, ValidateNamesTheFault) {
  struct Case {
    const char* name;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    const char* fragment;
  };
  // Each case breaks one rule. In the last, entries 1 to 3 lie within the six indices but start
  // inside a triangle.
  std::vector<Case> cases = {
      {"index_past_end", {0, 1, 3}, {}, "past vertex count"},
      {"partial_triangle", {0, 1, 2, 0}, {}, "multiple of 3"},
      {"sub_mesh_past_end", {0, 1, 2}, {{0, 6}}, "runs past"},
      {"sub_mesh_mid_triangle", {0, 1, 2, 0, 2, 1}, {{1, 3}}, "triangle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m;
    m.vertices.resize(3);
    m.indices = c.indices;
    m.subMeshes = c.subMeshes;
    std::string error;
    EXPECT_FALSE(m.Validate(&error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(Mesh, FlatNormalsSplitSharedCornersAndDropSlivers) {
  Mesh m;
  // Two faces of a tent sharing an edge, plus a zero-area sliver.
  m.vertices = {{{0, 0, 0}}, {{1, 0, 0}}, {{0, 1, 1}}, {{0, 1, -1}}, {{2, 0, 0}}};
  // The first two faces share the edge 0-1 but look along (0, -1, 1) and (0, -1, -1), so the
  // shared corners must be doubled: 2 triangles with 3 vertices of their own make 6. The third has
  // its corners on one line and goes.
  m.indices = {0, 1, 2, 0, 3, 1, 0, 1, 4};
  m.RecalculateFlatNormals(true);
  ASSERT_EQ(m.indices.size(), 6u);
  ASSERT_EQ(m.vertices.size(), 6u);
  ExpectFlatNormalsMatchWinding(m, "tent");
  EXPECT_NE(m.vertices[0].normal, m.vertices[3].normal);
}

TEST(Mesh, CopiesAreSeparateGpuResources) {
  Mesh a = meshes::Box({1, 1, 1});
  Mesh b = a;
  EXPECT_NE(a.Identity().Id(), b.Identity().Id());
  uint64_t before = b.Revision();
  b = meshes::Sphere(1, 8);
  EXPECT_NE(b.Revision(), before);
  auto token = b.Identity().Token();
  {
    // Moving hands over the contents but not the identity. c dies at the end of this scope, so a
    // token that had moved with it would have expired by the check below.
    Mesh c = std::move(b);
    EXPECT_NE(c.Identity().Id(), b.Identity().Id());
  }
  EXPECT_FALSE(token.expired());  // b still lives, only its contents moved
}

}  // namespace
}  // namespace wr
