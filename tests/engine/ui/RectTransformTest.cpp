/*
 * Checks how anchors, pivot, position and size place a rectangle, how a canvas scales to the
 * screen, and how screen points map to local points and back. Expected values are worked out by
 * hand and compared within a tolerance. WorldCorners() is read in the order bottom-left, top-left,
 * top-right, bottom-right. Local y runs up from the pivot while screen y runs down from the top,
 * so vertical signs flip between the two. Tests on the UiScene fixture call Load() before they use
 * the scene or the canvas.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/RectTransform.h"

namespace wr {
namespace {

// Absolute tolerance in the units compared, wide enough for float rounding; the perspective test
// passes a wider one.
constexpr float kEps = 1e-3f;

void ExpectVec(Vec2 actual, Vec2 expected, const char* what, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps) << what;
  EXPECT_NEAR(actual.y, expected.y, eps) << what;
}

// The size is the anchor span times the parent's size, plus sizeDelta. Each offset is the distance
// from an anchor corner to the matching corner of the rectangle: offsetMin for the lower left,
// offsetMax for the upper right.
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  // Expected, worked out by hand in a 400 x 200 parent centred on its pivot.
  Vec2 size, pivotInParent, offsetMin, offsetMax, bottomLeft, topRight;
};

// Worked through for "bottom bar": the width is 400 - 100 = 300 and the height 0 + 80 = 80. The
// pivot lands at x = 0 and y = -100 + 10 = -90, so the left edge is at -150. Measured from the
// parent's lower-left corner (-200, -100), offsetMin is (50, 10); measured from its lower-right
// corner (200, -100), offsetMax is (-50, 90).
const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50},
     {100, 50}, {10, 20}, {-40, -5}, {60, 45}, {-40, -5}, {60, 45}},
    {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40},
     {380, 160}, {0, 0}, {10, 20}, {-10, -20}, {-190, -80}, {190, 80}},
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {100, 60},
     {100, 60}, {-170, 60}, {30, -100}, {130, -40}, {-170, 0}, {-70, 60}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 80},
     {300, 80}, {0, -90}, {50, 10}, {-50, 90}, {-150, -90}, {150, -10}},
    {"right edge, pivot bottom-right", {1, 0.5f}, {1, 0.5f}, {1, 0}, {-5, 0}, {50, 50},
     {50, 50}, {195, 0}, {-55, 0}, {-5, 50}, {145, 0}, {195, 50}},
    {"stretched, pivot lower-left", {0, 0}, {1, 1}, {0, 0}, {5, 5}, {0, 0},
     {400, 200}, {-195, -95}, {5, 5}, {5, 5}, {-195, -95}, {205, 105}},
};

class RectTable : public ui_test::UiScene {};

TEST_F(RectTable, MatchesReferenceRectangleSemantics) {
  Load();
  Scene& scene = *engine.Scenes().ActiveScene();
  // The parent is given no position, so world corners can be compared directly with coordinates
  // inside the parent.
  GameObject* parentObj = scene.CreateObject("Parent");
  RectTransform* parent = parentObj->AddComponent<RectTransform>();
  parent->SetSizeDelta(Vec2(400, 200));
  for (const RectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    RectTransform* r = ui_build::CreateRect(*parentObj, c.name, c.anchorMin, c.anchorMax, c.pivot,
                                            c.anchoredPosition, c.sizeDelta);
    ExpectVec(r->Rect().Size(), c.size, "size");
    ExpectVec(Vec2(r->gameObject().transform().LocalPosition()), c.pivotInParent, "pivot position");
    ExpectVec(r->OffsetMin(), c.offsetMin, "offsetMin");
    ExpectVec(r->OffsetMax(), c.offsetMax, "offsetMax");
    auto corners = r->WorldCorners();
    ExpectVec(Vec2(corners[0]), c.bottomLeft, "bottom-left");
    ExpectVec(Vec2(corners[1]), Vec2(c.bottomLeft.x, c.topRight.y), "top-left");
    ExpectVec(Vec2(corners[2]), c.topRight, "top-right");
    ExpectVec(Vec2(corners[3]), Vec2(c.topRight.x, c.bottomLeft.y), "bottom-right");

    // The same rectangle described by its offsets lands in the same place.
    RectTransform* viaOffsets = ui_build::CreateRect(*parentObj, "offsets", c.anchorMin, c.anchorMax, c.pivot);
    viaOffsets->SetOffsetMin(c.offsetMin);
    viaOffsets->SetOffsetMax(c.offsetMax);
    // Two opposite corners are enough to fix an unrotated rectangle.
    ExpectVec(Vec2(viaOffsets->WorldCorners()[0]), c.bottomLeft, "offsets bottom-left");
    ExpectVec(Vec2(viaOffsets->WorldCorners()[2]), c.topRight, "offsets top-right");
  }
}

TEST_F(RectTable, SizeDeltaKeepsPivotAndOffsetsMoveOneCorner) {
  Load();
  GameObject* parentObj = engine.Scenes().ActiveScene()->CreateObject("Parent");
  parentObj->AddComponent<RectTransform>()->SetSizeDelta(Vec2(400, 200));
  RectTransform* r = ui_build::CreateRect(*parentObj, "r", {0, 1}, {0, 1}, {0, 1}, {30, -40}, {100, 60});
  // The pivot is the top-left corner at (-170, 60), so growth goes right and down: -170 + 200 = 30
  // and 60 - 80 = -20.
  r->SetSizeDelta(Vec2(200, 80));
  ExpectVec(Vec2(r->WorldCorners()[1]), Vec2(-170, 60), "top-left stays at the pivot");
  ExpectVec(Vec2(r->WorldCorners()[3]), Vec2(30, -20), "bottom-right moved");

  // Moving offsetMin changes size and position together: the lower-left corner goes from (-170,
  // -20) to (-180, -30), and the rectangle becomes 210 x 90.
  r->SetOffsetMin(r->OffsetMin() - Vec2(10, 10));
  ExpectVec(Vec2(r->WorldCorners()[0]), Vec2(-180, -30), "lower-left moved");
  ExpectVec(Vec2(r->WorldCorners()[2]), Vec2(30, 60), "upper-right kept");

  // A child follows a parent resize once placement is read again.
  RectTransform* child = ui_build::CreateRect(r->gameObject(), "child", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  // The child was placed before this resize. Its anchors and pivot are all at the upper right with
  // no offset, so its corner must coincide with the parent's new one.
  r->SetSizeDelta(r->SizeDelta() + Vec2(50, 0));
  ExpectVec(Vec2(child->WorldCorners()[2]), Vec2(r->WorldCorners()[2]), "child pinned to the parent's corner");

  // Scale shows in the world corners but not in Width(): the width stays 260 while the top edge
  // measures 520.
  r->SetLocalScale(Vec3(2, 2, 1));
  auto corners = r->WorldCorners();
  EXPECT_NEAR(corners[2].x - corners[1].x, 2 * r->Width(), kEps);
}

struct ScaleCase {
  Vec2 screen;
  float expected;
};

// The result is the square root of the width ratio times the height ratio, against 1920 x 1080.
// For 3840 x 1080 the ratios are 2 and 1, giving 1.41421; for 2400 x 1080 they are 1.25 and 1,
// giving 1.11803.
TEST(CanvasScale, BlendsWidthAndHeightInLogSpace) {
  const ScaleCase cases[] = {
      {{1920, 1080}, 1.0f}, {{960, 540}, 0.5f}, {{3840, 1080}, 1.41421f}, {{1920, 2160}, 1.41421f},
      {{2400, 1080}, 1.11803f}};
  // This test has no scene fixture, so it registers the UI types and loads an empty scene itself
  // before creating a canvas.
  Engine engine;
  RegisterUiLibrary();
  engine.Scenes().RegisterScene("S", [](Scene&) {});
  engine.Scenes().LoadSceneImmediate("S");
  Canvas* c = ui_build::CreateCanvas(*engine.Scenes().ActiveScene(), "C");
  for (const ScaleCase& s : cases) EXPECT_NEAR(c->ComputeScaleFactor(s.screen), s.expected, 1e-4f) << s.screen.x;
  // A match of 0 follows the width alone: 3840 / 1920 = 2.
  c->SetMatchWidthOrHeight(0);
  EXPECT_NEAR(c->ComputeScaleFactor({3840, 1080}), 2.0f, 1e-4f);
}

class ScreenPoints : public ui_test::UiScene {};

TEST_F(ScreenPoints, ScreenToLocalAndBackOnAScaledOverlay) {
  RectTransform* widget = nullptr;
  build = [&](GameObject& root) {
    widget = ui_build::CreateRect(root, "W", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 100});
  };
  // Set before Load() so that the canvas is built for this size; at half scale it still measures
  // 1920 x 1080 units.
  ui->SetScreenSize(960, 540);  // scale factor 0.5
  Load();
  EXPECT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-5f);
  ExpectVec(canvas->rectTransform()->Rect().Size(), Vec2(1920, 1080), "canvas rect");

  Vec2 local;
  // The widget's pivot is 100 canvas units right of the centre: 50 pixels.
  ASSERT_TRUE(rect_utility::ScreenPointToLocalPointInRectangle(*widget, Vec2(530, 270), nullptr, local));
  ExpectVec(local, Vec2(0, 0), "pivot");
  // 25 pixels right is 50 units, and 10 pixels less in screen y is 20 units up.
  ASSERT_TRUE(rect_utility::ScreenPointToLocalPointInRectangle(*widget, Vec2(530 + 25, 270 - 10), nullptr, local));
  ExpectVec(local, Vec2(50, 20), "up and right");
  // Half the width is 100 units or 50 pixels, so the right edge is at pixel 580: 49 falls inside
  // and 51 outside.
  EXPECT_TRUE(rect_utility::RectangleContainsScreenPoint(*widget, Vec2(530 + 49, 270), nullptr));
  EXPECT_FALSE(rect_utility::RectangleContainsScreenPoint(*widget, Vec2(530 + 51, 270), nullptr));

  // The corner is at (0, 50) units from the canvas centre, which is 25 pixels above the screen
  // centre (480, 270), hence y = 245.
  Vec3 screen = rect_utility::WorldToScreenPoint(nullptr, widget->WorldCorners()[1], canvas->ScreenSize().y);
  ExpectVec(Vec2(screen), Vec2(480, 245), "top-left corner on screen");
}

TEST_F(ScreenPoints, CameraCanvasFillsTheViewAndMapsPointsBack) {
  RectTransform* widget = nullptr;
  build = [&](GameObject& root) {
    widget = ui_build::CreateRect(root, "W", {1, 1}, {1, 1}, {1, 1}, {0, 0}, {300, 200});
  };
  Load();
  UiCamera cam;
  // The camera is both moved and turned, so a mapping that ignored either would miss the expected
  // points.
  cam.position = Vec3(5, 2, -3);
  cam.rotation = AngleAxis(30, Vec3(0, 1, 0));
  canvas->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
  canvas->SetPlaneDistance(10);
  canvas->SetWorldCamera(cam);
  // The render mode and camera changed after Load(), so the canvas is laid out again before its
  // corners are read.
  ui->ForceLayoutNow();
  // The top-right widget's top-right corner is the screen's top-right corner.
  Vec3 s = rect_utility::WorldToScreenPoint(&cam, widget->WorldCorners()[2], 1080);
  EXPECT_NEAR(s.x, 1920, 0.05f);
  EXPECT_NEAR(s.y, 0, 0.05f);
  // z is the depth in front of the camera, equal to the plane distance.
  EXPECT_NEAR(s.z, 10, 1e-3f);
  Vec2 local;
  // The scale is 1 here and the widget's origin is its top-right pivot, so 150 pixels left and 100
  // down is local (-150, -100).
  ASSERT_TRUE(rect_utility::ScreenPointToLocalPointInRectangle(*widget, Vec2(1920 - 150, 100), &cam, local));
  // Through a perspective projection 10 m away: a hundredth of a unit.
  ExpectVec(local, Vec2(-150, -100), "centre of the widget", 0.01f);
}

}  // namespace
}  // namespace wr
