#include <gtest/gtest.h>

#include <algorithm>

#include "UiTestScene.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpritePainter.h"

namespace wr {
namespace {

using ui_test::UiScene;

class TextWidget : public UiScene {
 protected:
  Text* MakeLabel(GameObject& root, const std::string& s) {
    Text* t = ui_build::CreateText(root, "Label", s, 32, Vec2(600, 200));
    return t;
  }
};

TEST_F(TextWidget, PreferredSizeOfChineseAndMixedText) {
  Text* label = nullptr;
  build = [&](GameObject& root) { label = MakeLabel(root, "荒原公路"); };
  Load();
  ASSERT_NE(label->ResolvedFont(), nullptr);
  // CJK ideographs are one em wide in the Noto CJK faces.
  Vec2 chinese = label->PreferredSize("荒原公路", 0);
  EXPECT_NEAR(chinese.x, 4 * 32, 2.0f);
  EXPECT_NEAR(label->PreferredWidth(), chinese.x, 1e-3f);
  EXPECT_GT(chinese.y, 32 * 0.9f);

  Vec2 latin = label->PreferredSize("Road 66", 0);
  Vec2 mixed = label->PreferredSize("Road 66荒原", 0);
  EXPECT_GT(latin.x, 0);
  EXPECT_NEAR(mixed.x, latin.x + 2 * 32, 2.0f);

  // Wrapped at a width of two and a half ideographs: two lines of two.
  Vec2 wrapped = label->PreferredSize("荒原公路", 80);
  EXPECT_NEAR(wrapped.x, 64, 2.0f);
  EXPECT_GT(wrapped.y, chinese.y * 1.8f);
  // A hard line break makes two lines without wrapping.
  EXPECT_NEAR(label->PreferredSize("荒原\n公路", 0).y, wrapped.y, 1.0f);
  // Markup takes no room.
  EXPECT_NEAR(label->PreferredSize("<color=#FF0000>荒原</color>公路", 0).x, chinese.x, 1e-3f);
}

// The glyph vertices handed to the renderer sit where the text layout says,
// flipped to the top-left pixel origin and scaled by the canvas.
struct PlacementCase {
  int screenW, screenH;
  float scale;
};

TEST_F(TextWidget, GlyphVerticesMatchTheLayout) {
  Text* label = nullptr;
  build = [&](GameObject& root) {
    label = MakeLabel(root, "<color=#FF8000>燃油</color>不足 Fuel");
    label->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {100, -50}, {600, 200});
    label->SetAlignment(TextAlign::MiddleCenter);
  };
  Load();
  for (PlacementCase c : {PlacementCase{1920, 1080, 1.0f}, PlacementCase{960, 540, 0.5f}}) {
    SCOPED_TRACE(c.screenW);
    ui->SetScreenSize(c.screenW, c.screenH);
    ui->ForceLayoutNow();
    auto layout = label->CurrentLayout(ui);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->quads.size(), 8u);  // "Fuel" plus four ideographs; the space draws nothing
    const Vec2 boxTopLeft = Vec2(100, 50) * c.scale;

    std::vector<const UiVertex*> glyphVerts;
    for (const UiBatch& b : ui->Batches())
      if (b.coverageAlpha) {
        ASSERT_NE(b.texture, nullptr);
        EXPECT_EQ(b.texture->format, TextureFormat::R8);
        EXPECT_TRUE(b.texture->IsValid());
        for (const UiVertex& v : b.vertices) glyphVerts.push_back(&v);
      }
    ASSERT_EQ(glyphVerts.size(), layout->quads.size() * 4);
    for (size_t i = 0; i < layout->quads.size(); ++i) {
      const GlyphQuad& q = layout->quads[i];
      float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
      for (int k = 0; k < 4; ++k) {
        const UiVertex& v = *glyphVerts[i * 4 + k];
        minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
        minY = std::min(minY, v.pos.y), maxY = std::max(maxY, v.pos.y);
        // The vertex at the top-left of the glyph samples the top-left texel.
        if (v.pos.x == minX && v.pos.y == minY) {
          EXPECT_FLOAT_EQ(v.uv.x, q.u0);
        }
      }
      EXPECT_NEAR(minX, boxTopLeft.x + q.rect.x0 * c.scale, 1e-2f);
      EXPECT_NEAR(maxX, boxTopLeft.x + q.rect.x1 * c.scale, 1e-2f);
      EXPECT_NEAR(minY, boxTopLeft.y + q.rect.y0 * c.scale, 1e-2f);
      EXPECT_NEAR(maxY, boxTopLeft.y + q.rect.y1 * c.scale, 1e-2f);
    }
    // The first two glyphs carry the tag colour.
    EXPECT_EQ(glyphVerts[0]->rgba, PackRgba(255, 128, 0));
    EXPECT_EQ(glyphVerts[12]->rgba, PackRgba(255, 255, 255));
  }
}

TEST_F(TextWidget, RebuildsOnlyWhenSomethingChanged) {
  Text* label = nullptr;
  Image* a = nullptr;
  build = [&](GameObject& root) {
    a = ui_build::CreateImage(root, "A", Color::White());
    ui_build::CreateImage(root, "B", Color::White());
    label = MakeLabel(root, "速度 88");
  };
  Load();
  EXPECT_FALSE(ui->UpdateIfNeeded());
  uint64_t rev = ui->BatchRevision();
  Frame();
  EXPECT_EQ(ui->BatchRevision(), rev);

  struct Change {
    const char* name;
    std::function<void()> apply;
  };
  const Change changes[] = {
      {"text", [&] { label->SetText("速度 89"); }},
      {"colour", [&] { a->SetColor(Color(1, 0, 0, 1)); }},
      {"sibling order", [&] { a->gameObject().SetAsLastSibling(); }},
      {"activation", [&] { a->gameObject().SetActive(false); }},
      {"transform", [&] { label->gameObject().transform().SetLocalRotation(QuatFromEuler(Vec3(0, 0, 30))); }},
      {"screen size", [&] { ui->SetScreenSize(1280, 720); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.apply();
    EXPECT_TRUE(ui->UpdateIfNeeded());
    EXPECT_FALSE(ui->UpdateIfNeeded());
  }
  label->SetText("速度 89");  // same text: nothing to do
  EXPECT_FALSE(ui->UpdateIfNeeded());
}

// A label's new text re-batches only the batches holding it, and gives the
// very batches a full rebuild would; when it cannot know that, it rebuilds all.
TEST_F(TextWidget, NewTextRebatchesItsOwnBatchAndDrawsWhatAFullRebuildDraws) {
  Text* speed = nullptr;
  Text* listed = nullptr;
  Image* gauge = nullptr;
  build = [&](GameObject& root) {
    // A panel, the label over it, an icon over the label, and a list whose
    // layout reads its labels' sizes: several batches of both textures.
    Image* panel = ui_build::CreateImage(root, "Panel", Color(0.2f, 0.2f, 0.2f, 1), Vec2(700, 240));
    speed = MakeLabel(root, "速度 88");
    gauge = ui_build::CreateImage(root, "Gauge", Color(1, 0, 0, 1), Vec2(80, 80));
    (void)panel;
    RectTransform* list = ui_build::CreateRect(root, "List", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 300});
    list->gameObject().AddComponent<VerticalLayoutGroup>();
    listed = ui_build::CreateText(list->gameObject(), "Item", "水 1", 32, Vec2(300, 40));
    ui_build::CreateText(list->gameObject(), "Item2", "食物 2", 32, Vec2(300, 40));
  };
  Load();
  ASSERT_GE(ui->Batches().size(), 3u);

  struct Case {
    const char* what;
    std::function<void()> change;
    size_t rebatched;  // batches rebuilt on their own; 0 = the whole UI
  };
  const Case cases[] = {
      {"new digits", [&] { speed->SetText("速度 89"); }, 1},
      {"new words", [&] { speed->SetText("油量 12"); }, 1},
      {"text in a layout group", [&] { listed->SetText("水 100"); }, 0},
      {"emptied", [&] { speed->SetText(""); }, 0},
      {"back from empty", [&] { speed->SetText("速度 90"); }, 0},
      // A colour repaints the graphic's own vertices, like a ring pulsing.
      {"a colour", [&] { gauge->SetColor(Color(0, 0, 1, 0.5f)); }, 1},
      {"text and a colour", [&] {
         speed->SetText("速度 91");
         gauge->SetColor(Color(0, 1, 0, 1));
       }, 2},
      {"a tint", [&] { gauge->SetTint(Color(0.5f, 0.5f, 0.5f, 1)); }, 1},
      {"tinted out of sight", [&] { gauge->SetTint(Color(1, 1, 1, 0)); }, 0},
      {"tinted back", [&] { gauge->SetTint(Color(1, 1, 1, 1)); }, 0},
      {"wrapped inside its box", [&] { speed->SetText(std::string(60, 'W')); }, 1},
      // Past its box it overlaps what is drawn after it: the merging is
      // replayed, and still lands every part where it was.
      {"far past its box on one line", [&] {
         speed->SetText("速度 92");
         speed->SetWordWrap(false);
         ui->UpdateIfNeeded();
         speed->SetText(std::string(60, 'W'));
       }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ASSERT_TRUE(ui->UpdateIfNeeded());
    EXPECT_EQ(ui->LastUpdateWasFull(), c.rebatched == 0);
    if (c.rebatched > 0) {
      EXPECT_EQ(ui->LastRebatchedCount(), c.rebatched);
    }
    const std::vector<UiBatch> quick = ui->Batches();
    ui->ForceLayoutNow();
    const std::vector<UiBatch>& full = ui->Batches();
    ASSERT_EQ(quick.size(), full.size());
    for (size_t b = 0; b < full.size(); ++b) {
      SCOPED_TRACE(b);
      EXPECT_EQ(quick[b].texture, full[b].texture);
      EXPECT_EQ(quick[b].indices, full[b].indices);
      ASSERT_EQ(quick[b].vertices.size(), full[b].vertices.size());
      for (size_t v = 0; v < full[b].vertices.size(); ++v) {
        EXPECT_EQ(quick[b].vertices[v].pos, full[b].vertices[v].pos);
        EXPECT_EQ(quick[b].vertices[v].uv, full[b].vertices[v].uv);
        EXPECT_EQ(quick[b].vertices[v].rgba, full[b].vertices[v].rgba);
      }
    }
  }
}

TEST_F(TextWidget, SlicedImageKeepsBordersAndSiblingOrderIsDrawOrder) {
  Image* panel = nullptr;
  build = [&](GameObject& root) {
    panel = ui_build::CreateImage(root, "Panel", Color::White(), Vec2(300, 100));
    panel->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {0, 0}, {300, 100});
    auto sprite = sprite_painter::RoundedRect(32, 32, 8, Color::White());
    ASSERT_EQ(sprite->border, Vec4(9));
    panel->SetSprite(sprite);
    panel->SetType(ImageType::Sliced);
    Image* top = ui_build::CreateImage(root, "Top", Color(0, 0, 1, 1), Vec2(10, 10));
    top->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {0, 0}, {10, 10});
  };
  Load();
  const auto& batches = ui->Batches();
  ASSERT_EQ(batches.size(), 2u);  // textured panel, then the plain top image (from the atlas's white block)
  ASSERT_EQ(batches[0].vertices.size(), 9u * 4);
  std::vector<float> xs, ys;
  for (const UiVertex& v : batches[0].vertices) {
    xs.push_back(v.pos.x);
    ys.push_back(v.pos.y);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  EXPECT_EQ(xs, (std::vector<float>{0, 9, 291, 300}));
  EXPECT_EQ(ys, (std::vector<float>{0, 9, 91, 100}));
  EXPECT_EQ(batches[1].texture, SpriteAtlas::Current()->WhiteTexture());
  EXPECT_EQ(batches[1].vertices[0].rgba, PackRgba(0, 0, 255));

  panel->gameObject().SetAsLastSibling();
  ui->UpdateIfNeeded();
  ASSERT_EQ(ui->Batches().size(), 2u);
  EXPECT_EQ(ui->Batches()[0].texture, SpriteAtlas::Current()->WhiteTexture());
}

}  // namespace
}  // namespace wr

#include "engine/ui/ScrollRect.h"
#include "engine/ui/demo/UiDemo.h"

namespace wr {
namespace {

TEST(UiDemo, BuildsLaysOutAndBatchesHeadless) {
  RegisterUiLibrary();
  Engine engine;
  auto* input = engine.SetService(std::make_shared<Input>());
  UiSystem* ui = engine.AddSystem(std::make_unique<UiSystem>(ui_test::SharedFonts()));
  engine.Scenes().RegisterScene("Demo", BuildUiDemo);
  ASSERT_TRUE(engine.Scenes().LoadSceneImmediate("Demo"));
  input->BeginFrame();
  engine.RunFrame(1 / 60.0f);

  bool glyphs = false, clipped = false;
  for (const UiBatch& b : ui->Batches()) {
    glyphs |= b.coverageAlpha && !b.vertices.empty();
    clipped |= b.clip;
  }
  EXPECT_TRUE(glyphs);
  EXPECT_TRUE(clipped);  // the scroll list is masked by its viewport
  // The list's fitter sized it to 20 rows of 64, 19 gaps of 8 and 24 of padding.
  auto* scroll = engine.FindObjectOfType<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_NEAR(scroll->Content()->Height(), 20 * 64 + 19 * 8 + 24, 1e-3f);
  // Rows outside the viewport are clipped away from taps too.
  GameObject* row20 = scroll->Content()->gameObject().FindChild("Item20");
  ASSERT_NE(row20, nullptr);
  auto corners = row20->GetComponent<RectTransform>()->WorldCorners();
  Vec2 centre((corners[0].x + corners[2].x) / 2, 1080 - (corners[0].y + corners[2].y) / 2);
  EXPECT_NE(ui->Raycast(centre), row20);
}

}  // namespace
}  // namespace wr
