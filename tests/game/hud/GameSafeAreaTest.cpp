/*
 * Tests the pass that keeps the play HUD's controls clear of cut-outs and of strips reserved along
 * the screen edges. The arithmetic is checked alone first, then on a small HUD: Build loads the
 * play scene and installs the component, a frame lets it move the controls, and Box reads back
 * where they ended up. A test sets the screen before the frame that should react to it. Each
 * layout starts from the authored positions, so those have to be read before the first frame moves
 * anything.
 */
#include "game/hud/GameSafeArea.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/core/SceneNames.h"
#include "tests/game/hud/HudFixture.h"

namespace game {
namespace {
using wr::Vec2;

TEST(GameSafeAreaMath, ContentAndReservedAreasOfAWidePhone) {
  // A safe area is x, y, width and height from the bottom left, while the expected box holds
  // edges. On each side the deeper of cut-out and reserve wins. On 2400 x 1080 the reserves alone
  // give left 0.06 * 1080 = 64.8, bottom 0.17 * 1080 = 183.6, right 2400 - 64.8 = 2335.2 and top
  // 1080 - 43.2 = 1036.8. A 120 px notch beats 64.8, a 40 px one does not.
  struct Case {
    const char* name;
    wr::Vec4 safe;
    ScreenBox expect;
  } cases[] = {
      // No cut-outs: the reserves alone (0.06, 0.17, 0.06 and 0.04 of the 1080 px short edge).
      {"whole screen safe", {0, 0, 2400, 1080}, {64.8f, 183.6f, 2335.2f, 1036.8f}},
      // A notch deeper than the side reserve replaces it; a shallow one does not.
      {"120 px notch left", {120, 0, 2280, 1080}, {120, 183.6f, 2335.2f, 1036.8f}},
      {"40 px notch left", {40, 0, 2360, 1080}, {64.8f, 183.6f, 2335.2f, 1036.8f}},
      {"home bar above the bottom reserve", {0, 200, 2400, 880}, {64.8f, 200, 2335.2f, 1036.8f}},
      // A safe area reaching past the screen is clamped to it.
      {"safe area past the screen", {-50, -50, 2600, 1300}, {64.8f, 183.6f, 2335.2f, 1036.8f}},
  };
  for (const Case& c : cases) {
    ScreenBox a = GameSafeArea::ComputeContentArea(2400, 1080, c.safe);
    EXPECT_NEAR(a.xMin, c.expect.xMin, 1e-3) << c.name;
    EXPECT_NEAR(a.yMin, c.expect.yMin, 1e-3) << c.name;
    EXPECT_NEAR(a.xMax, c.expect.xMax, 1e-3) << c.name;
    EXPECT_NEAR(a.yMax, c.expect.yMax, 1e-3) << c.name;
  }
  // The reserved box is 324 by 108 px and lies 8.64 px from the right and top edges, which is 0.3,
  // 0.1 and 0.008 of 1080.
  ScreenBox r = GameSafeArea::ReservedArea(2400, 1080);
  EXPECT_NEAR(r.xMin, 2067.36f, 1e-3);
  EXPECT_NEAR(r.xMax, 2391.36f, 1e-3);
  EXPECT_NEAR(r.yMin, 963.36f, 1e-3);
  EXPECT_NEAR(r.yMax, 1071.36f, 1e-3);
}

TEST(GameSafeAreaMath, FittingOneAxis) {
  // FitAxis returns a shift, not a position. The content runs from 64.8 to 64.8 + 2270.4 = 2335.2.
  // A start of 10 needs 64.8 - 10 = 54.8; an end of 2300 + 100 = 2400 needs 2335.2 - 2400 = -64.8.
  // The element 3000 wide has its centre at 1500 and the content at 1200, so it moves by -300.
  struct Case {
    const char* name;
    float a, w, expect;
  } cases[] = {
      {"inside stays", 100, 50, 0},
      {"past the left edge moves right", 10, 50, 54.8f},
      {"past the right edge moves left", 2300, 100, -64.8f},
      // Wider than the 2270.4 px content range: centred on it, whatever side it stuck out of.
      {"wider than the content is centred", 0, 3000, 64.8f + 1135.2f - 1500},
      {"exactly as wide fits", 64.8f, 2270.4f, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(GameSafeArea::FitAxis(c.a, c.w, 64.8f, 2270.4f), c.expect, 1e-3) << c.name;
}

// A small play HUD with the managed paths, authored for a plain 16:9 screen:
// a jump button in the bottom-left corner, a crouch button well inside, the
// pedals with the ignition above them, the pause button in the top-right
// corner and a game-over button wider than any phone.
class SafeAreaScene : public test::HudFixture {
 protected:
  // Without targets the scene holds only its canvas, which is the case of missing paths. The
  // component is installed after the load because it is given the active scene.
  void Build(bool withTargets = true) {
    engine.Scenes().RegisterScene(scenes::kPlay, [this, withTargets](wr::Scene& s) {
      wr::Canvas* canvas = wr::ui_build::CreateCanvas(s, "Canvas");
      wr::GameObject& c = canvas->gameObject();
      if (!withTargets) return;
      // The panels stretch over the whole canvas, so the anchors of their children refer to the
      // screen's own corners and edges.
      wr::RectTransform* player = wr::ui_build::CreateRect(c, "PlayerPanel", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
      jump = wr::ui_build::CreateRect(player->gameObject(), "JumpButton", Vec2(0), Vec2(0), Vec2(0), Vec2(0), Vec2(150));
      sit = wr::ui_build::CreateRect(player->gameObject(), "SitButton", Vec2(0), Vec2(0), Vec2(0), Vec2(400, 600), Vec2(100));
      wr::RectTransform* car = wr::ui_build::CreateRect(c, "CarController", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
      arrows = wr::ui_build::CreateRect(car->gameObject(), "ArrowsVertical", Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-60, 50), Vec2(520, 320));
      // As authored this overlaps the pedals: they reach from 50 up to 50 + 320 = 370 and the
      // ignition begins at 300. The layout has to part them.
      ignition = wr::ui_build::CreateRect(car->gameObject(), "StartEngine", Vec2(1, 0), Vec2(1, 0), Vec2(1, 0), Vec2(-60, 300), Vec2(220, 110));
      exit = wr::ui_build::CreateRect(car->gameObject(), "Exit", Vec2(0), Vec2(0), Vec2(0), Vec2(0, 0), Vec2(220, 110));
      exit->gameObject().SetActive(false);
      pause = wr::ui_build::CreateRect(c, "Pause", Vec2(1), Vec2(1), Vec2(1), Vec2(0), Vec2(100));
      wr::RectTransform* dead = wr::ui_build::CreateRect(c, "Dead", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
      wide = wr::ui_build::CreateRect(dead->gameObject(), "Continue", Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0.5f, 0), Vec2(0, 300), Vec2(3000, 100));
    });
    ASSERT_TRUE(engine.Scenes().LoadSceneImmediate(scenes::kPlay));
    GameSafeArea::Install(*engine.Scenes().ActiveScene());
    area = engine.FindObjectOfType<GameSafeArea>(true);
    ASSERT_NE(area, nullptr);
  }
  // Finishes pending layout first, so the corners match the latest positions. The box starts
  // inside out, which lets the first corner set all four edges and the others widen it.
  ScreenBox Box(wr::RectTransform* r) {
    ui->ForceLayoutNow();
    ScreenBox b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const wr::Vec3& p : r->WorldCorners()) b.Grow(ScreenBox{p.x, p.y, p.x, p.y});
    return b;
  }

  GameSafeArea* area = nullptr;
  wr::RectTransform *jump = nullptr, *sit = nullptr, *arrows = nullptr, *ignition = nullptr, *exit = nullptr,
                    *pause = nullptr, *wide = nullptr;
};

TEST_F(SafeAreaScene, KeepsControlsInsideTheContentAreaOfANotchPhone) {
  // The safe area ends at 80 + 2280 = 2360, only 40 px from the right edge. So the notch decides
  // the left side and the 64.8 px reserve still decides the right.
  SetScreen(2400, 1080, wr::Vec4(80, 0, 2280, 1080));
  Build();
  Vec2 sitAuthored = sit->AnchoredPosition();
  Frame();
  const ScreenBox& content = area->ContentArea();
  EXPECT_NEAR(content.xMin, 80, 1e-3);

  ScreenBox j = Box(jump);
  EXPECT_NEAR(j.xMin, content.xMin, 0.01) << "moved right just clear of the notch";
  EXPECT_NEAR(j.yMin, content.yMin, 0.01) << "raised to the bottom reserve";

  EXPECT_EQ(sit->AnchoredPosition(), sitAuthored) << "an element inside the content area is never lowered or moved";

  ScreenBox w = Box(wide);
  EXPECT_NEAR((w.xMin + w.xMax) / 2, (content.xMin + content.xMax) / 2, 0.05) << "too wide: centred on the content";

  ScreenBox a = Box(arrows), i = Box(ignition);
  // The gap is a share of the 1080 px short edge; the 0.01 allows for rounding.
  EXPECT_GE(i.yMin, a.yMax + GameSafeArea::DrivingControlGap * 1080 - 0.01) << "ignition kept above the pedals";
  EXPECT_LE(a.xMax, content.xMax + 0.01);

  ScreenBox p = Box(pause), reserved = GameSafeArea::ReservedArea(2400, 1080);
  // The button is authored in the very corner that the reserved area covers, so it has to move
  // left past 2067.36 and the gap.
  EXPECT_LE(p.xMax, reserved.xMin - GameSafeArea::CornerGap * 1080 + 0.01) << "pause left of the reserved button area";
  EXPECT_LE(p.yMax, content.yMax + 0.01);
}

TEST_F(SafeAreaScene, ShowingAControlLaysOutOnTheNextFrameAndDisablingRestoresExactly) {
  SetScreen(2400, 1080);
  Build();
  Vec2 authoredExit = exit->AnchoredPosition();
  Vec2 authoredJump = jump->AnchoredPosition();
  Vec2 authoredPause = pause->AnchoredPosition();
  Frame();
  EXPECT_EQ(exit->AnchoredPosition(), authoredExit) << "hidden: not managed";
  // Stops here if the button never moved, as the restore checks below would then prove nothing.
  ASSERT_NE(jump->AnchoredPosition(), authoredJump);

  exit->gameObject().SetActive(true);
  Frame();
  ScreenBox e = Box(exit);
  EXPECT_NEAR(e.xMin, 64.8f, 0.01) << "laid out on the frame after it appeared";
  EXPECT_NEAR(e.yMin, 183.6f, 0.01);

  // Laying out again from the same screen changes nothing (every layout starts from the authored positions).
  Vec2 placed = jump->AnchoredPosition();
  area->Layout();
  EXPECT_EQ(jump->AnchoredPosition(), placed);

  // The authored positions are back at once, with no frame run, whereas enabling takes effect only
  // on the next frame.
  area->SetEnabled(false);
  EXPECT_EQ(jump->AnchoredPosition(), authoredJump);
  EXPECT_EQ(exit->AnchoredPosition(), authoredExit);
  EXPECT_EQ(pause->AnchoredPosition(), authoredPause);
  area->SetEnabled(true);
  Frame();
  EXPECT_EQ(jump->AnchoredPosition(), placed) << "enabled again: laid out on the next frame";
}

TEST_F(SafeAreaScene, AScreenChangeLaysOutAgainFromTheAuthoredPositions) {
  SetScreen(2400, 1080);
  Build();
  Frame();
  SetScreen(1920, 1080, wr::Vec4(150, 0, 1770, 1080));
  Frame();
  EXPECT_NEAR(Box(jump).xMin, 150, 0.01);
  // With the notch gone, a layout that started from the moved position would leave the button at
  // 150, since that already lies inside the content. Only a start from the authored corner gives
  // 64.8.
  SetScreen(1920, 1080);
  Frame();
  EXPECT_NEAR(Box(jump).xMin, 0.06f * 1080, 0.01) << "moves back, not further";
}

TEST_F(SafeAreaScene, TheHudKeepsItsDesignedWidthOnATabletAndItsHeightOnAWidePhone) {
  // The scale is the smaller of width / 1920 and height / 1080. For 2560 x 1600 that is 1.333
  // against 1.481, so the canvas is 1920 units wide and 1600 / 1.333 = 1200 high. For 2400 x 1080
  // it is 1 against 1.25, so the height stays 1080 and the width grows to 2400.
  struct Case {
    int w, h;
    Vec2 canvasUnits;
  } cases[] = {{2560, 1600, {1920, 1200}}, {2400, 1080, {2400, 1080}}, {1920, 1080, {1920, 1080}}};
  SetScreen(1920, 1080);
  Build();
  for (const Case& c : cases) {
    SetScreen(c.w, c.h);
    Frames(2);
    ui->ForceLayoutNow();
    wr::UiRect r = area->canvas->rectTransform()->Rect();
    EXPECT_NEAR(r.width, c.canvasUnits.x, 0.5) << c.w << "x" << c.h;
    EXPECT_NEAR(r.height, c.canvasUnits.y, 0.5) << c.w << "x" << c.h;
    // The reserve is measured in screen pixels, so on the tablet it is 0.06 * 1600 = 96 whatever
    // the canvas scale.
    EXPECT_NEAR(Box(jump).xMin, 0.06f * std::min(c.w, c.h), 0.05) << "laid out for the new scale too";
  }
}

TEST_F(SafeAreaScene, MissingPathsAreSkippedAndOtherScenesAreLeftAlone) {
  SetScreen(2400, 1080);
  Build(false);
  EXPECT_TRUE(area->bottomTargets.empty());
  EXPECT_TRUE(area->cornerTargets.empty());
  Frame();  // nothing to move, nothing to crash on

  // This scene has a canvas too, so it is not for want of one that Install adds nothing. The empty
  // search also shows that the play scene's component went away with its scene.
  engine.Scenes().RegisterScene("Other", [](wr::Scene& s) { wr::ui_build::CreateCanvas(s, "Canvas"); });
  ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("Other"));
  GameSafeArea::Install(*engine.Scenes().ActiveScene());
  EXPECT_EQ(engine.FindObjectOfType<GameSafeArea>(true), nullptr);
}

}  // namespace
}  // namespace game
