#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"

namespace wr {
namespace {

using ui_test::UiScene;

class Widgets : public UiScene {};

TEST_F(Widgets, SliderClampsNotifiesAndSetsWithoutNotification) {
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  build = [&](GameObject& root) {
    RectTransform* rt = ui_build::CreateRect(root, "Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    rt->gameObject().AddComponent<Image>();
    RectTransform* area = ui_build::CreateRect(rt->gameObject(), "Fill Area");
    area->Stretch();
    fill = ui_build::CreateImage(area->gameObject(), "Fill", Color::White())->rectTransform();
    fill->Stretch();
    slider = rt->gameObject().AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
  };
  Load();
  std::vector<float> seen;
  slider->onValueChanged.Add([&](float v) { seen.push_back(v); });

  slider->SetValueWithoutNotify(25);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  EXPECT_TRUE(seen.empty());
  EXPECT_FLOAT_EQ(fill->AnchorMax().x, 1.0f);  // visuals follow even without notification

  slider->SetValue(2.5f);
  slider->SetValue(2.5f);  // unchanged: no second event
  EXPECT_EQ(seen, std::vector<float>{2.5f});
  EXPECT_NEAR(fill->WorldCorners()[2].x - fill->WorldCorners()[0].x, 100, 1e-3f);

  slider->SetWholeNumbers(true);
  EXPECT_FLOAT_EQ(slider->Value(), 3);  // 2.5 rounds away from zero
  EXPECT_EQ(seen.back(), 3);

  // Pressing three quarters along the track sets the value there.
  Frame([&] { input->OnTouch(1, TouchPhase::Began, Screen(Vec2(100, 0))); });
  EXPECT_FLOAT_EQ(slider->Value(), 8);  // 7.5 rounded
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(-200, 0))); });
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, Screen(Vec2(-200, 0))); });
  EXPECT_EQ(seen.back(), 0);
}

// A bar that drains a little every frame must not re-batch the canvas for a
// change nobody can see: the fill follows the value only once it is half a
// pixel or more from where it is drawn, and always at the two ends.
TEST_F(Widgets, SliderFillMovesOnlyByHalfAPixelOrMoreAndAlwaysToItsEnds) {
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
  build = [&](GameObject& root) {
    // 400 px of travel for values 0..10: one unit is 40 px.
    RectTransform* rt = ui_build::CreateRect(root, "Thirst", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40});
    RectTransform* area = ui_build::CreateRect(rt->gameObject(), "Fill Area");
    area->Stretch();
    fill = ui_build::CreateImage(area->gameObject(), "Fill", Color::White())->rectTransform();
    fill->Stretch();
    slider = rt->gameObject().AddComponent<Slider>();
    slider->SetFillRect(fill);
    slider->SetMinValue(0);
    slider->SetMaxValue(10);
  };
  Load();
  auto fillWidth = [&] { return fill->WorldCorners()[2].x - fill->WorldCorners()[0].x; };
  struct Step {
    float value;
    float width;  // drawn fill, px
    bool rebatched;
  };
  const Step steps[] = {
      {5.0f, 200.0f, true},    // a real move
      {5.01f, 200.0f, false},  // 0.4 px: stays
      {5.02f, 200.8f, true},   // 0.8 px from the drawn fill: follows the value
      {5.03f, 200.8f, false},  // 0.4 px from the new place
      {5.0f, 200.0f, true},    // back 0.8 px
      {9.995f, 399.8f, true},
      {10.0f, 400.0f, true},  // full: 0.2 px, but the end is always shown
      {0.005f, 0.2f, true},
      {0.0f, 0.0f, true},  // empty is always shown
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(::testing::Message() << "value " << st.value);
    const uint64_t revision = ui->BatchRevision();
    slider->SetValue(st.value);
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), st.value) << "the value itself is always exact";
    EXPECT_NEAR(fillWidth(), st.width, 1e-2f);
    EXPECT_EQ(ui->BatchRevision() != revision, st.rebatched);
  }
}

TEST_F(Widgets, ToggleSetsWithoutNotificationAndFlipsOnClick) {
  Toggle* toggle = nullptr;
  Image* check = nullptr;
  build = [&](GameObject& root) {
    Image* box = ui_build::CreateImage(root, "Box", Color::White(), Vec2(80, 80));
    check = ui_build::CreateImage(box->gameObject(), "Check", Color::White(), Vec2(60, 60));
    check->SetRaycastTarget(false);
    toggle = box->gameObject().AddComponent<Toggle>();
    toggle->SetCheckGraphic(check);
  };
  Load();
  std::vector<bool> seen;
  toggle->onValueChanged.Add([&](bool on) { seen.push_back(on); });
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_FALSE(check->Enabled());
  EXPECT_TRUE(seen.empty());

  Frame([&] { input->OnTouch(1, TouchPhase::Began, Screen(Vec2(0, 0))); });
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, Screen(Vec2(0, 0))); });
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_TRUE(check->Enabled());
  EXPECT_EQ(seen, std::vector<bool>{true});
  toggle->SetIsOn(true);
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(Widgets, LayoutGroupsPlaceChildrenInOrder) {
  RectTransform *row = nullptr, *grid = nullptr;
  build = [&](GameObject& root) {
    row = ui_build::CreateRect(root, "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 100});
    auto* h = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    h->SetPadding({10, 10, 5, 5});
    h->SetSpacing(20);
    h->SetChildForceExpand(false, true);
    for (float w : {100.f, 50.f}) {
      auto* le = ui_build::CreateRect(row->gameObject(), "c")->gameObject().AddComponent<LayoutElement>();
      le->preferredWidth = w;
    }
    grid = ui_build::CreateRect(root, "Grid", {0, 1}, {0, 1}, {0, 1}, {0, 0}, {330, 10});
    auto* g = grid->gameObject().AddComponent<GridLayoutGroup>();
    g->SetCellSize(Vec2(100, 50));
    g->SetSpacing(Vec2(10, 5));
    grid->gameObject().AddComponent<ContentSizeFitter>()->SetFit(FitMode::Unconstrained, FitMode::PreferredSize);
    for (int i = 0; i < 7; ++i) ui_build::CreateRect(grid->gameObject(), "cell");
  };
  Load();
  auto corner = [](RectTransform* r, int i) { return Vec2(r->WorldCorners()[i]); };
  RectTransform* c0 = row->gameObject().Child(0)->GetComponent<RectTransform>();
  RectTransform* c1 = row->gameObject().Child(1)->GetComponent<RectTransform>();
  Vec2 rowTopLeft = corner(row, 1);
  EXPECT_NEAR(corner(c0, 1).x - rowTopLeft.x, 10, 1e-3f);
  EXPECT_NEAR(corner(c0, 1).y - rowTopLeft.y, -5, 1e-3f);
  EXPECT_NEAR(c0->Width(), 100, 1e-3f);
  EXPECT_NEAR(c0->Height(), 90, 1e-3f);  // force-expanded to the padded height
  EXPECT_NEAR(corner(c1, 1).x - rowTopLeft.x, 130, 1e-3f);
  EXPECT_NEAR(c1->Width(), 50, 1e-3f);

  // Flexible columns: 330 wide fits three 100-wide cells with 10 spacing.
  int cols = 0, rows = 0;
  grid->GetComponent<GridLayoutGroup>()->GridShape(7, cols, rows);
  EXPECT_EQ(cols, 3);
  EXPECT_EQ(rows, 3);
  EXPECT_NEAR(grid->Height(), 3 * 50 + 2 * 5, 1e-3f);
  RectTransform* last = grid->gameObject().Child(6)->GetComponent<RectTransform>();
  EXPECT_NEAR(corner(last, 1).x - corner(grid, 1).x, 0, 1e-3f);
  EXPECT_NEAR(corner(last, 1).y - corner(grid, 1).y, -110, 1e-3f);

  // Deactivating a child closes its gap on the next layout.
  c0->gameObject().SetActive(false);
  Frame();
  EXPECT_NEAR(corner(c1, 1).x - corner(row, 1).x, 10, 1e-3f);
}

TEST_F(Widgets, ScrollViewDragsWithinItsContent) {
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  build = [&](GameObject& root) {
    Image* view = ui_build::CreateImage(root, "View", Color::White(), Vec2(300, 400));
    view->gameObject().AddComponent<RectMask2D>();
    content = ui_build::CreateRect(view->gameObject(), "Content", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetInertia(false);
  };
  Load();
  EXPECT_NEAR(scroll->NormalizedPosition().y, 1, 1e-4f);  // top shown
  Frame([&] { input->OnTouch(1, TouchPhase::Began, Screen(Vec2(0, 0))); });
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(0, 150))); });  // past the threshold
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(0, 250))); });
  EXPECT_NEAR(content->AnchoredPosition().y, 100, 1e-3f);  // moved with the finger after the drag began
  Frame([&] { input->OnTouch(1, TouchPhase::Moved, Screen(Vec2(0, 1500))); });
  EXPECT_NEAR(content->AnchoredPosition().y, 600, 1e-3f);  // clamped: bottom edge at the viewport's
  Frame([&] { input->OnTouch(1, TouchPhase::Ended, Screen(Vec2(0, 1500))); });
  EXPECT_NEAR(scroll->NormalizedPosition().y, 0, 1e-4f);
  scroll->SetNormalizedPosition(Vec2(0, 0.5f));
  EXPECT_NEAR(content->AnchoredPosition().y, 300, 1e-3f);
}

}  // namespace
}  // namespace wr
