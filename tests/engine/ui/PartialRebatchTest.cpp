// A dashboard's moving parts (a turning needle, new digits, a bar's fill, a
// lamp's tint, a rolling digit under its window) re-batch only what they draw
// into, without a layout pass, and leave the very batches and tap areas a
// whole rebuild makes; changes a layout group reads, a moving clip window or
// a move that changes how parts merge still take the whole path.
#include <gtest/gtest.h>

#include <functional>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widgets.h"

namespace wr {
namespace {

using ui_test::UiScene;

// A column that counts its arrangements: the layout pass ran when it grows.
class CountingColumn : public VerticalLayoutGroup {
  WR_COMPONENT(CountingColumn)
 public:
  int arranged = 0;
  void Arrange() override {
    ++arranged;
    VerticalLayoutGroup::Arrange();
  }
};

class Dashboard : public UiScene {
 protected:
  void SetUp() override {
    UiScene::SetUp();
    TypeRegistry::Get().Register<CountingColumn, VerticalLayoutGroup>("CountingColumn");
    build = [this](GameObject& root) {
      // Drawn in this order: a plain backing, a dial with its needle and
      // readout, a bar, a lamp, a row of icon / label / icon, a digit
      // behind its window and a column laid out by a group.
      ui_build::CreateImage(root, "Backing", Color(0.1f, 0.1f, 0.1f, 1), Vec2(1800, 1000));
      face = ui_build::CreateImage(root, "Face", Color(0.2f, 0.2f, 0.2f, 1), Vec2(300));
      face->rectTransform()->SetAnchoredPosition(Vec2(-600, 200));
      // The dial is half see-through: its parts carry the group's alpha.
      face->gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.6f);
      needle = ui_build::CreateRect(face->gameObject(), "Needle", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f, 0.08f), Vec2(0),
                                    Vec2(12, 138));
      needle->gameObject().AddComponent<Image>()->SetColor(Color(1, 0.45f, 0.15f, 1));
      readout = ui_build::CreateText(face->gameObject(), "Readout", "88", 40, Vec2(180, 60));
      readout->rectTransform()->SetAnchoredPosition(Vec2(0, -70));
      readout->SetAlignment(TextAlign::MiddleCenter);

      Image* back = ui_build::CreateImage(root, "Bar", Color(0, 0, 0, 0.45f), Vec2(400, 30));
      back->rectTransform()->SetAnchoredPosition(Vec2(0, 300));
      RectTransform* area = ui_build::CreateRect(back->gameObject(), "Fill Area", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0),
                                                 Vec2(-8));
      RectTransform* fill = ui_build::CreateRect(area->gameObject(), "Fill", Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
      fill->gameObject().AddComponent<Image>()->SetColor(Color(0.84f, 0.58f, 0.18f, 1));
      bar = back->gameObject().AddComponent<Slider>();
      bar->SetFillRect(fill);
      bar->SetTransition(Transition::None);
      bar->SetValueWithoutNotify(1);

      lamp = ui_build::CreateImage(root, "Lamp", Color(1, 0.25f, 0.15f, 1), Vec2(40));
      lamp->rectTransform()->SetAnchoredPosition(Vec2(300, 300));

      left = ui_build::CreateImage(root, "Left", Color::White(), Vec2(100));
      left->rectTransform()->SetAnchoredPosition(Vec2(-300, -250));
      Text* middle = ui_build::CreateText(root, "Middle", "公里", 40, Vec2(100));
      middle->rectTransform()->SetAnchoredPosition(Vec2(0, -250));
      right = ui_build::CreateImage(root, "Right", Color::White(), Vec2(100));
      right->rectTransform()->SetAnchoredPosition(Vec2(300, -250));

      window = ui_build::CreateImage(root, "Window", Color(0.08f, 0.08f, 0.09f, 1), Vec2(40, 50));
      window->rectTransform()->SetAnchoredPosition(Vec2(600, -250));
      window->gameObject().AddComponent<RectMask2D>();
      digit = ui_build::CreateText(window->gameObject(), "Digit", "7", 36, Vec2(40, 50));
      digit->SetAlignment(TextAlign::MiddleCenter);

      columnBacking = ui_build::CreateImage(root, "Column", Color(0, 0, 0, 0.3f), Vec2(200, 300));
      RectTransform* list = columnBacking->rectTransform();
      list->SetAnchoredPosition(Vec2(600, 100));
      column = list->gameObject().AddComponent<CountingColumn>();
      column->SetChildControl(false, false);
      item = ui_build::CreateImage(list->gameObject(), "Item", Color(0.3f, 0.6f, 0.3f, 1), Vec2(150, 60));
      ui_build::CreateImage(list->gameObject(), "Item2", Color(0.3f, 0.3f, 0.6f, 1), Vec2(150, 60));

      sized = ui_build::CreateText(root, "Sized", "油量", 30, Vec2(100, 40));
      sized->rectTransform()->SetAnchoredPosition(Vec2(-600, -400));
      sized->gameObject().AddComponent<ContentSizeFitter>()->SetFit(FitMode::PreferredSize, FitMode::PreferredSize);
    };
    Load();
  }

  static void ExpectSameBatches(const std::vector<UiBatch>& quick, const std::vector<UiBatch>& full) {
    ASSERT_EQ(quick.size(), full.size());
    for (size_t b = 0; b < full.size(); ++b) {
      SCOPED_TRACE(testing::Message() << "batch " << b);
      EXPECT_EQ(quick[b].texture, full[b].texture);
      EXPECT_EQ(quick[b].coverageAlpha, full[b].coverageAlpha);
      EXPECT_EQ(quick[b].clip, full[b].clip);
      EXPECT_EQ(quick[b].clipRect, full[b].clipRect);
      EXPECT_EQ(quick[b].indices, full[b].indices);
      ASSERT_EQ(quick[b].vertices.size(), full[b].vertices.size());
      for (size_t v = 0; v < full[b].vertices.size(); ++v) {
        EXPECT_EQ(quick[b].vertices[v].pos, full[b].vertices[v].pos) << "vertex " << v;
        EXPECT_EQ(quick[b].vertices[v].uv, full[b].vertices[v].uv) << "vertex " << v;
        EXPECT_EQ(quick[b].vertices[v].rgba, full[b].vertices[v].rgba) << "vertex " << v;
      }
    }
  }

  Image* face = nullptr;
  RectTransform* needle = nullptr;
  Text* readout = nullptr;
  Slider* bar = nullptr;
  Image* lamp = nullptr;
  Image* left = nullptr;
  Image* right = nullptr;
  Image* window = nullptr;
  Text* digit = nullptr;
  CountingColumn* column = nullptr;
  Image* columnBacking = nullptr;
  Text* sized = nullptr;  // sized to its text by a fitter
  Image* item = nullptr;
};

// The same dashboard on an overlay canvas and on one drawn through a
// turned camera, where every vertex goes through the projection.
class DashboardView : public Dashboard, public testing::WithParamInterface<bool> {};

TEST_P(DashboardView, MovingPartsRebatchTheirOwnBatchesAndDrawWhatAWholeRebuildDraws) {
  if (GetParam()) {
    UiCamera cam;
    cam.position = Vec3(5, 2, -3);
    cam.rotation = AngleAxis(20, Vec3(0, 1, 0));
    canvas->SetRenderMode(CanvasRenderMode::ScreenSpaceCamera);
    canvas->SetPlaneDistance(10);
    canvas->SetWorldCamera(cam);
    ui->ForceLayoutNow();
  }
  enum class Path { Nothing, Own, Whole };
  struct Case {
    const char* what;
    std::function<void()> change;
    Path path;
    size_t batches;  // batches written on the partial path; 0 = not checked
  };
  auto turn = [&](float degrees) { needle->transform().SetLocalRotation(QuatFromEuler(Vec3(0, 0, degrees))); };
  const Case cases[] = {
      {"new digits in the readout's box", [&] { readout->SetText("89"); }, Path::Own, 1},
      {"one digit more", [&] { readout->SetText("100"); }, Path::Own, 1},
      {"the needle turns", [&] { turn(-40); }, Path::Own, 1},
      {"the needle turns back past upright", [&] { turn(95); }, Path::Own, 1},
      {"the needle set to where it already points", [&] { turn(95); }, Path::Nothing, 0},
      {"the bar drains to half", [&] { bar->SetValue(0.5f); }, Path::Own, 1},
      {"the bar drains by a fifth of a pixel", [&] { bar->SetValue(0.5f - 0.2f / 392); }, Path::Nothing, 0},
      {"the bar fills up", [&] { bar->SetValue(1); }, Path::Own, 1},
      // The fill area and the fill stretch with it without their Transforms moving.
      {"the bar's back widens", [&] { bar->rectTransform()->SetSizeDelta(Vec2(460, 30)); }, Path::Own, 1},
      {"the lamp's tint", [&] { lamp->SetTint(Color(0.5f, 0.5f, 0.5f, 1)); }, Path::Own, 1},
      {"the lamp's colour and new digits", [&] {
         lamp->SetColor(Color(0.2f, 0.1f, 0.1f, 1));
         readout->SetText("101");
       }, Path::Own, 0},
      {"the whole dial moves", [&] { face->rectTransform()->SetAnchoredPosition(Vec2(-620, 180)); }, Path::Own, 0},
      {"the needle's Transform moved by hand goes back to its pivot",
       [&] { needle->transform().SetLocalPosition(Vec3(40, 40, 0)); }, Path::Nothing, 0},
      {"the digit rolls up behind its window",
       [&] { digit->rectTransform()->SetAnchoredPosition(Vec2(0, 20)); }, Path::Own, 1},
      {"an icon moves without crossing the label", [&] { right->rectTransform()->SetAnchoredPosition(Vec2(300, -150)); },
       Path::Own, 1},
      // Drawn over the label now, it can no longer join the backing's batch
      // from before the label's.
      {"an icon slides under the label it was drawn before",
       [&] { left->rectTransform()->SetAnchoredPosition(Vec2(-40, -250)); }, Path::Own, 1},
      {"an icon slides over the label", [&] { right->rectTransform()->SetAnchoredPosition(Vec2(40, -250)); },
       Path::Whole, 0},
      {"the clip window moves", [&] { window->rectTransform()->SetAnchoredPosition(Vec2(620, -250)); }, Path::Whole, 0},
      // Lifted out of its window to sit right after it: the same objects in
      // the same order, but no longer clipped.
      {"the digit taken out of its window", [&] {
         GameObject& root = canvas->gameObject();
         digit->gameObject().SetParent(&root);
         int after = 0;
         for (size_t k = 0; k < root.Children().size(); ++k)
           if (root.Children()[k].get() == &window->gameObject()) after = static_cast<int>(k) + 1;
         digit->gameObject().SetSiblingIndex(after);
       }, Path::Whole, 0},
      {"the column slides along", [&] { column->rectTransform()->SetAnchoredPosition(Vec2(610, 90)); }, Path::Own, 1},
      // The column puts it back where it belongs.
      {"an item the column places is moved", [&] { item->rectTransform()->SetAnchoredPosition(Vec2(30, -30)); },
       Path::Whole, 0},
      // Its own group reads sizes, not colours.
      {"the column's backing darkens", [&] { columnBacking->SetColor(Color(0, 0, 0, 0.6f)); }, Path::Own, 1},
      {"new words in a label sized to its text", [&] { sized->SetText("油量不足"); }, Path::Whole, 0},
      {"an item the column places grows", [&] { item->rectTransform()->SetSizeDelta(Vec2(150, 90)); }, Path::Whole, 0},
      {"the column itself is resized", [&] { column->rectTransform()->SetSizeDelta(Vec2(220, 300)); }, Path::Whole, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int arranged = column->arranged;
    const uint64_t revision = ui->BatchRevision();
    c.change();
    EXPECT_EQ(ui->UpdateIfNeeded(), c.path != Path::Nothing);
    EXPECT_EQ(ui->BatchRevision() != revision, c.path != Path::Nothing);
    if (c.path != Path::Nothing) EXPECT_EQ(ui->LastUpdateWasFull(), c.path == Path::Whole);
    if (c.path == Path::Own && c.batches > 0) EXPECT_EQ(ui->LastRebatchedCount(), c.batches);
    // Only the whole path lays the canvas out.
    EXPECT_EQ(column->arranged != arranged, c.path == Path::Whole);

    const std::vector<UiBatch> quick = ui->Batches();
    const std::vector<UiHitEntry> quickHits = ui->HitEntries();
    ui->ForceLayoutNow();
    ExpectSameBatches(quick, ui->Batches());
    const std::vector<UiHitEntry>& fullHits = ui->HitEntries();
    ASSERT_EQ(quickHits.size(), fullHits.size());
    for (size_t h = 0; h < fullHits.size(); ++h) EXPECT_EQ(quickHits[h].corners, fullHits[h].corners) << "hit " << h;
  }
}

INSTANTIATE_TEST_SUITE_P(Canvases, DashboardView, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Camera" : "Overlay"; });

// Taps follow a turned or moved widget on the partial path, as they do
// after a whole rebuild.
TEST_F(Dashboard, TapsFindAWidgetWhereItWasMovedTo) {
  lamp->SetRaycastTarget(true);
  ui->UpdateIfNeeded();
  const Vec2 was = Screen(Vec2(300, 300)), now = Screen(Vec2(-200, 0));
  ASSERT_EQ(ui->Raycast(was), &lamp->gameObject());
  lamp->rectTransform()->SetAnchoredPosition(Vec2(-200, 0));
  ASSERT_TRUE(ui->UpdateIfNeeded());
  EXPECT_FALSE(ui->LastUpdateWasFull());
  EXPECT_EQ(ui->Raycast(now), &lamp->gameObject());
  EXPECT_NE(ui->Raycast(was), &lamp->gameObject());
}

}  // namespace
}  // namespace wr
