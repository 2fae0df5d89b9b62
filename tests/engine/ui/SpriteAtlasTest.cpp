// Small interface sprites share atlas pages so a HUD draws in few batches.
#include <gtest/gtest.h>

#include <cstring>

#include "UiTestScene.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/SpritePainter.h"

namespace wr {
namespace {

using ui_test::UiScene;

// A w x h sprite whose texels all differ, so a misplaced copy shows.
std::shared_ptr<Sprite> Gradient(int w, int h) {
  // Each texel is unique because red follows the column and green the row. In the 13 x 9 sprite
  // the largest values are 12 * 7 = 84 and 8 * 11 = 88, so neither byte wraps.
  auto tex = std::make_shared<Texture>(w, h, TextureFormat::RGBA8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &tex->pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 11);
      p[2] = static_cast<uint8_t>(x + y);
      p[3] = 200;
    }
  // Four different border values make a swapped component show up when the border is compared
  // after packing.
  return Sprite::FromTexture(tex, Vec4(2, 3, 4, 5));
}

const uint8_t* Texel(const Texture& t, int x, int y) { return &t.pixels[(static_cast<size_t>(y) * t.width + x) * 4]; }

class Atlas : public UiScene {};

TEST_F(Atlas, RegisteredSpritesMoveIntoOnePageWithTheirPixelsAndEdgeGutters) {
  Load();
  auto a = Gradient(13, 9);
  auto b = sprite_painter::Circle(40, Color(1, 0, 0, 1));
  // A full copy taken before registration, because RegisterSprite points a->texture at the page
  // and the source texels are needed for the comparison below.
  const Texture original = *a->texture;
  RegisterSprite("Test/A", a);
  RegisterSprite("Test/B", b);
  SpriteAtlas* atlas = SpriteAtlas::Current();
  ASSERT_NE(atlas, nullptr);
  ASSERT_TRUE(atlas->Owns(a->texture.get()));
  EXPECT_EQ(a->texture, b->texture) << "both in the same page";
  EXPECT_EQ(a->width, 13);
  EXPECT_EQ(a->height, 9);
  EXPECT_EQ(a->border, Vec4(2, 3, 4, 5));
  EXPECT_EQ(FindSprite("Test/A"), a);

  const Texture& page = *a->texture;
  for (int y = -SpriteAtlas::kGutter; y < 9 + SpriteAtlas::kGutter; ++y)
    for (int x = -SpriteAtlas::kGutter; x < 13 + SpriteAtlas::kGutter; ++x) {
      // A gutter texel must repeat the nearest edge texel, so the coordinates clamp into the
      // sprite: x = -1 is compared with column 0 and x = 13 with column 12.
      int sx = std::clamp(x, 0, 12), sy = std::clamp(y, 0, 8);
      ASSERT_EQ(std::memcmp(Texel(page, a->x + x, a->y + y), Texel(original, sx, sy), 4), 0)
          << "texel " << x << "," << y << " (negative or past the size: gutter)";
    }
  // The two cells do not overlap, gutters included.
  const int g = SpriteAtlas::kGutter;
  // Two rectangles are apart when one ends before the other starts on at least one axis. Each side
  // is widened by g, so a spans a->x - g to a->x + 13 + g, and touching edges still count as
  // apart.
  bool apart = a->x + 13 + g <= b->x - g || b->x + 40 + g <= a->x - g || a->y + 9 + g <= b->y - g ||
               b->y + 40 + g <= a->y - g;
  EXPECT_TRUE(apart);
  // The uv rectangle names the same texels in the page.
  Vec4 uv = a->Uv();
  // Uv() holds the left edge in x and the bottom edge in w, as fractions of the page, so
  // multiplying by the page size gives texel positions back.
  EXPECT_FLOAT_EQ(uv.x * SpriteAtlas::kPageSize, static_cast<float>(a->x));
  EXPECT_FLOAT_EQ(uv.w * SpriteAtlas::kPageSize, static_cast<float>(a->y + 9));
}

TEST_F(Atlas, SpritesThatCannotShareAPageKeepTheirOwnTexture) {
  Load();
  struct Case {
    const char* what;
    std::function<void(Sprite&)> change;
  };
  // Each case starts from the same 8 x 8 gradient and changes one property. The sheet case narrows
  // the sprite to 4 while its texture stays 8 wide; the large case is one texel over kMaxSide and
  // also updates width and height, so that size is its only difference.
  const Case cases[] = {
      {"tiled", [](Sprite& s) { s.texture->repeat = true; }},
      {"nearest filtered", [](Sprite& s) { s.texture->filter = TextureFilter::Nearest; }},
      {"a part of a sheet", [](Sprite& s) { s.width = 4; }},
      {"glyph coverage", [](Sprite& s) { s.texture = std::make_shared<Texture>(8, 8, TextureFormat::R8); }},
      {"too large", [](Sprite& s) {
         s.texture = std::make_shared<Texture>(SpriteAtlas::kMaxSide + 1, 8, TextureFormat::RGBA8);
         s.width = s.texture->width;
         s.height = 8;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Gradient(8, 8);
    c.change(*s);
    // Read after the change, since two of the cases replace the texture.
    const Texture* own = s->texture.get();
    RegisterSprite(std::string("Test/") + c.what, s);
    EXPECT_EQ(s->texture.get(), own);
  }
  // Registering a packed sprite again does not copy it a second time.
  auto s = Gradient(8, 8);
  RegisterSprite("Test/Once", s);
  int x = s->x, y = s->y;
  RegisterSprite("Test/Again", s);
  EXPECT_EQ(s->x, x);
  EXPECT_EQ(s->y, y);
}

TEST_F(Atlas, IconsFramesAndPlainPanelsThatOverlapInTurnAreOneBatch) {
  build = [&](GameObject& root) {
    auto frame = sprite_painter::RoundedRect(32, 32, 8, Color::White());
    auto icon = sprite_painter::Icon(PainterIcon::Plus, 48, Color::White());
    RegisterSprite("Test/Frame", frame);
    RegisterSprite("Test/Icon", icon);
    // Each one lies over the one before: tree order must be kept.
    for (int i = 0; i < 6; ++i) {
      Image* img = ui_build::CreateImage(root, "Part" + std::to_string(i), Color(1, 1, 1, 0.9f), Vec2(100, 100));
      // Parts are 100 wide and step by 40, so each covers 60 units of the one before and none can
      // be reordered to help batching.
      img->rectTransform()->Set({0, 1}, {0, 1}, {0, 1}, {i * 40.0f, 0}, {100, 100});
      if (i % 3 == 0) img->SetSprite(frame);
      if (i % 3 == 1) img->SetSprite(icon);
      // i % 3 == 2: a plain panel
    }
  };
  Load();
  ASSERT_EQ(ui->Batches().size(), 1u);
  const UiBatch& b = ui->Batches()[0];
  // One quad of four vertices for each of the six parts.
  EXPECT_EQ(b.vertices.size(), 6u * 4);
  SpriteAtlas* atlas = SpriteAtlas::Current();
  EXPECT_TRUE(atlas->Owns(b.texture));
  // In tree order: the plain panel (third part) samples the white block.
  for (int k = 8; k < 12; ++k) EXPECT_EQ(b.vertices[k].uv, atlas->WhiteUv());
  EXPECT_NE(b.vertices[0].uv, atlas->WhiteUv());
  // Scaling the uv by the page size and truncating gives the texel that contains it.
  const uint8_t* white = Texel(*atlas->Page(0), static_cast<int>(atlas->WhiteUv().x * SpriteAtlas::kPageSize),
                               static_cast<int>(atlas->WhiteUv().y * SpriteAtlas::kPageSize));
  // The sum reaches 1020 only when all four channels are 255.
  EXPECT_EQ(white[0] + white[1] + white[2] + white[3], 4 * 255);
}

}  // namespace
}  // namespace wr
