// The plain around the highway as the wheels and feet meet it: the terrain
// colliders sampled by downward rays over the whole stretch a player can
// reach between the wrap anchors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/art/Palette.h"
#include "content/scenes/World.h"
#include "engine/physics/Physics.h"
#include "tests/content/ContentTestWorld.h"

namespace content::test {
namespace {

constexpr float kSample = 10;  // metres between rays

class Terrain : public ::testing::Test {
 protected:
  void SetUp() override {
    world::BuildTerrain(*w.scene, art::Palette::Make());
    w.Frames(1);
  }
  // Height of the ground under (x, z); NaN where there is none.
  float Height(float x, float z) {
    wr::RaycastHit hit;
    if (!wr::Physics::Raycast(wr::Ray{{x, 500, z}, {0, -1, 0}}, 1000, hit)) return std::nanf("");
    return hit.point.y;
  }
  ContentTestWorld w;
};

// Walking or driving off the road, the ground never gets steeper than the
// weakest engine climbs, until the escarpment, whose face nobody gets up
// (over the 50 degree limit of a walker for tens of metres) and behind
// which the terrain still goes on: no edge to fall off.
TEST_F(Terrain, ThePlainIsDrivableAndClosedByAnEscarpmentOnBothSides) {
  const float xMin = world::kWrapStart - 50, xMax = world::kWrapEnd + 50;
  const float steepWalk = std::tan(50.0f / 57.2958f);
  float steepest = 0, steepestX = 0, steepestZ = 0;
  auto steeper = [&](float slope, float x, float z) {
    if (slope <= steepest) return;
    steepest = slope;
    steepestX = x;
    steepestZ = z;
  };
  for (float side : {1.0f, -1.0f}) {
    std::vector<float> lastColumn;  // heights one sample west, road outward
    for (float x = xMin; x <= xMax; x += kSample) {
      // Out from the road to the foot of the escarpment, against the
      // previous sample outward and the one to the west.
      std::vector<float> column;
      float reach = 0;
      float previous = Height(x, world::kRoadZ);
      ASSERT_FALSE(std::isnan(previous)) << "no ground at x " << x;
      column.push_back(previous);
      for (float d = kSample; d <= 340; d += kSample) {
        float z = world::kRoadZ + side * d;
        float h = Height(x, z);
        ASSERT_FALSE(std::isnan(h)) << "a hole at x " << x << ", " << d << " m from the road";
        steeper(std::fabs(h - previous) / kSample, x, z);
        if (!lastColumn.empty()) steeper(std::fabs(h - lastColumn[column.size()]) / kSample, x, z);
        column.push_back(h);
        previous = h;
        reach = d;
      }
      lastColumn = std::move(column);
      ASSERT_EQ(reach, 340.0f);
      // The escarpment: a face no walker climbs, a climb of 35 m or more,
      // and ground behind it to the end of the terrain.
      float foot = previous, face = 0, top = previous;
      for (float d = 350; d <= 390; d += kSample) {
        float h = Height(x, world::kRoadZ + side * d);
        ASSERT_FALSE(std::isnan(h)) << "the terrain ends at x " << x << ", " << d << " m from the road";
        face = std::max(face, (h - previous) / kSample);
        top = std::max(top, h);
        previous = h;
      }
      EXPECT_GT(face, steepWalk) << "x " << x << (side > 0 ? " north" : " south");
      EXPECT_GT(top - foot, 35.0f) << "x " << x << (side > 0 ? " north" : " south");
    }
  }
  std::printf("[terrain] steepest ground below the escarpment: %.1f %% at x %.0f, z %.0f\n", steepest * 100,
              steepestX, steepestZ);
  EXPECT_LT(steepest, 0.17f) << "at x " << steepestX << ", z " << steepestZ;
}

}  // namespace
}  // namespace content::test
